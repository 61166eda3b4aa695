// The test server's own field readers and writers: each keeps the message's one-line
// description (the client's Describe form) beside the bytes, so that what the server reads or
// sends is logged exactly as it travelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coder/Decoder.h"
#include "coder/Encoder.h"
#include "net/DescribeLine.h"

namespace testserver {

// Reads a client message's body; the first failed field names the reason.
class WireIn {
public:
    // Over [type][body]; reading starts behind the type byte.
    WireIn(const uint8_t* payload, size_t n);

    uint32_t U8(const char* field);
    uint32_t U16(const char* field);
    uint32_t U32(const char* field);
    // A code-page text with a u8 or u16 length; a secret is described as ***.
    std::u16string Str8(const char* field, bool secret = false);
    std::u16string Str16(const char* field, bool secret = false);
    // Every byte that is left, as a raw block.
    std::vector<uint8_t> Rest();
    // n raw bytes, described in hex.
    std::vector<uint8_t> Bytes(size_t n, const char* field);
    // Passes over n filler bytes, which are not described.
    void Skip(size_t n, const char* field);
    // Bytes not read yet.
    size_t Left() const { return in_.GetRemaining(); }
    void Refuse(const std::string& why);

    bool Ok() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    // Bytes read so far, the type byte included.
    size_t Consumed() const { return 1 + in_.GetPosition(); }
    const std::string& Line() const { return line_.Str(); }

private:
    bool Check(const char* field);
    std::u16string Text(const char* field, bool secret, int lengthWidth);

    Decoder in_;
    size_t size_;
    DescribeLine line_;
    std::string reason_;
};

// One step of a written message: a logged message is written again step by step with the
// values of its log line (see EmitLine.h). Filler is never logged and is written as it was; a
// raw block of no bytes logs nothing.
struct WireStep {
    enum Kind : uint8_t { kU8, kU16, kU32, kStr8, kStr16, kCStr, kBytes, kRawText, kFiller, kBeginZip, kEndZip };
    Kind kind = kU8;
    // A raw block's or filler's byte count.
    size_t count = 0;
    // The filler's byte.
    uint8_t value = 0;
};

// Writes a server message; compressed blocks nest.
class WireOut {
public:
    explicit WireOut(uint8_t type);

    void U8(uint32_t value);
    void U16(uint32_t value);
    void U32(uint32_t value);
    void Str8(const std::u16string& text);
    void Str16(const std::u16string& text);
    void CStr(const std::u16string& text);
    // A raw block (described in hex); with a count of its own written before it when asked.
    void Bytes(const std::vector<uint8_t>& bytes);
    void Bytes16(const std::vector<uint8_t>& bytes);
    // Raw bytes described by their count alone, for blocks too long for a log line.
    void Counted(const std::vector<uint8_t>& bytes);
    // n filler bytes of the given value, not described.
    void Filler(size_t n, uint8_t value = 0);
    // Code-page text without a length or NUL (described as a text).
    void RawText(const std::u16string& text);
    // Fields written between the two go into a zlib block with a u16 length.
    void BeginZip();
    void EndZip();

    const std::vector<uint8_t>& Payload() const { return out_; }
    // The bytes of the last compressed block before compression.
    const std::vector<uint8_t>& LastZipContents() const { return zipContents_; }
    std::string Line() const { return line_.Str(); }
    const std::vector<WireStep>& Steps() const { return steps_; }

private:
    std::vector<uint8_t>& Target() { return zipDepth_ ? zip_ : out_; }
    void Append(const uint8_t* data, size_t n);
    void Number(uint32_t value, int width);
    void Text(const std::u16string& text, int lengthWidth, bool nul);

    std::vector<uint8_t> out_;
    std::vector<uint8_t> zip_;
    std::vector<uint8_t> zipContents_;
    int zipDepth_ = 0;
    DescribeLine line_;
    std::vector<WireStep> steps_;
};

}  // namespace testserver
