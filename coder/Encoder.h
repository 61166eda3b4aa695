// Bounded field writer over a caller's buffer. A field that does not fit clears the ok flag and
// every later field of the pass does nothing, so a caller writes all its fields in a row and
// asks once, at Finish, whether the pass succeeded. One byte always stays free behind the
// written fields for the NUL that Finish stores.
#pragma once

#include <cstdint>

class Encoder {
public:
    Encoder() = default;
    virtual ~Encoder() = default;
    // Client messages write their body fields here.
    virtual void EncodeBody() {}

    // Starts a pass at position 0 with the ok flag set; the byte order stays as it was.
    void Attach(uint8_t* buffer, int32_t capacity);
    // Non-zero: numbers and counts high byte first.
    void SetBigEndian(bool flag) { bigEndian_ = flag; }

    void PutU8(uint8_t value);
    void PutU16(uint16_t value);
    void PutU24(uint32_t value);
    void PutU32(uint32_t value);
    // A count, then the UTF-16 code units as they lie in memory. count -1 runs up to the NUL;
    // a count the field cannot hold (over 255, over 65535) fails the pass.
    void PutWString8(const char16_t* text, int32_t count = -1);
    void PutWString16(const char16_t* text, int32_t count = -1);
    // The first min(count, length) units as code-page text of at most 255 / 65535 bytes (a
    // longer conversion is cut there), after its byte length; no NUL.
    void PutString8(const char16_t* text, uint32_t count = 0xFFFFFFFFu);
    void PutString16(const char16_t* text, uint32_t count = 0xFFFFFFFFu);
    // Code-page text followed by a NUL byte; no length.
    void PutCString(const char16_t* text, int32_t count = -1);
    void PutBytes(const void* data, uint32_t n);
    // zlib block after a 2-byte compressed length.
    void PutCompressed(const void* data, uint32_t n);
    // Passes over n bytes, which keep what the buffer held.
    void Skip(uint32_t n);

    // Returns the ok flag of the pass, stores the bytes written in *length, stores the closing
    // NUL, detaches and sets the ok flag again.
    bool Finish(uint32_t* length = nullptr);

    // Fails the pass, for a caller whose field cannot be written.
    void Fail() { ok_ = false; }
    bool IsOk() const { return ok_; }
    uint32_t GetPosition() const { return position_; }
    uint8_t* GetBuffer() const { return buffer_; }

private:
    // True when k more bytes fit with the NUL byte behind them; otherwise the pass fails.
    bool Reserve(uint64_t k);
    void PutNumber(uint32_t value, int width);
    void PutWString(const char16_t* text, int32_t count, int countWidth);
    void PutString(const char16_t* text, uint32_t count, int lengthWidth);

    uint8_t* buffer_ = nullptr;
    int32_t capacity_ = 0;
    uint32_t position_ = 0;
    bool bigEndian_ = true;
    bool ok_ = true;
};
