/*
 * Reads and builds the bodies of wire messages field by field, while a log line grows alongside
 * with the values. The reading side starts after the type byte and keeps the first failure as its
 * reason; from then on reads add nothing more to the line. The writing side puts down the type
 * byte first, then appends fields high byte first, noting most of them as steps in call order.
 * Fields written between BeginZip and EndZip are gathered apart and enter the message as one
 * length-prefixed zlib block.
 */
#include "tools/testserver/lib/Wire.h"

#include <zlib.h>

#include "platform/UniAPI.h"

namespace testserver {

// The first byte is the message type, so reading starts behind it; an empty payload gives a size
// of 0 instead of wrapping around.
WireIn::WireIn(const uint8_t* payload, size_t n) : size_(n > 0 ? n - 1 : 0) {
    in_.Attach(n > 0 ? payload + 1 : payload, static_cast<int32_t>(size_));
}

// The first failing field names the reason and later ones leave it alone. The result also stays
// false after Refuse, even when the read itself went well.
bool WireIn::Check(const char* field) {
    if (!in_.IsOk() && reason_.empty()) reason_ = std::string("cut short or over its limit at ") + field;
    return reason_.empty();
}

// The value is returned even after a failure, so a caller must look at the reason before relying
// on it.
uint32_t WireIn::U8(const char* field) {
    const uint32_t v = in_.GetU8();
    if (Check(field)) line_.Number(v);
    return v;
}

uint32_t WireIn::U16(const char* field) {
    const uint32_t v = in_.GetU16();
    if (Check(field)) line_.Number(v);
    return v;
}

uint32_t WireIn::U32(const char* field) {
    const uint32_t v = in_.GetU32();
    if (Check(field)) line_.Number(v);
    return v;
}

std::u16string WireIn::Text(const char* field, bool secret, int lengthWidth) {
    const int32_t limit = lengthWidth == 1 ? 255 : 65535;
    // One unit more than the limit leaves room for a terminator: 256 for a one-byte length.
    std::vector<char16_t> text(static_cast<size_t>(limit) + 1);
    uint32_t count = 0;
    if (lengthWidth == 1) {
        in_.GetString8(text.data(), limit, &count);
    } else {
        in_.GetString16(text.data(), limit, &count);
    }
    if (!Check(field)) return {};
    std::u16string value(text.data(), count);
    // A secret text still reaches the caller; the log line just gets a mark in its place.
    if (secret) {
        line_.Secret();
    } else {
        line_.Text(value);
    }
    return value;
}

std::u16string WireIn::Str8(const char* field, bool secret) { return Text(field, secret, 1); }
std::u16string WireIn::Str16(const char* field, bool secret) { return Text(field, secret, 2); }

std::vector<uint8_t> WireIn::Rest() {
    std::vector<uint8_t> bytes(in_.GetRemaining());
    in_.GetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (Check("the rest")) line_.Bytes(bytes.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> WireIn::Bytes(size_t n, const char* field) {
    std::vector<uint8_t> bytes(n);
    in_.GetBytes(bytes.data(), static_cast<uint32_t>(n));
    // A failed read gives an empty vector, not n bytes of zeros.
    if (!Check(field)) return {};
    line_.Bytes(bytes.data(), bytes.size());
    return bytes;
}

void WireIn::Skip(size_t n, const char* field) {
    // Filler may end the message, so it is read byte by byte rather than skipped.
    for (size_t i = 0; i < n; ++i) in_.GetU8();
    Check(field);
}

void WireIn::Refuse(const std::string& why) {
    if (reason_.empty()) reason_ = why;
}

WireOut::WireOut(uint8_t type) { out_.push_back(type); }

void WireOut::Append(const uint8_t* data, size_t n) {
    std::vector<uint8_t>& target = Target();
    target.insert(target.end(), data, data + n);
}

void WireOut::Number(uint32_t value, int width) {
    uint8_t bytes[4];
    // High byte first: 0x1234 with width 2 becomes 0x12, 0x34. The width may be at most 4, the
    // size of the buffer.
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    Append(bytes, static_cast<size_t>(width));
}

void WireOut::U8(uint32_t value) {
    steps_.push_back({WireStep::kU8});
    Number(value, 1);
    // Masked so that the line shows what was sent: 300 goes out, and is logged, as 44.
    line_.Number(value & 0xFF);
}

void WireOut::U16(uint32_t value) {
    steps_.push_back({WireStep::kU16});
    Number(value, 2);
    line_.Number(value & 0xFFFF);
}

void WireOut::U32(uint32_t value) {
    steps_.push_back({WireStep::kU32});
    Number(value, 4);
    line_.Number(value);
}

void WireOut::Text(const std::u16string& text, int lengthWidth, bool nul) {
    std::string bytes = UniAPI::ToCodePage(text);
    // The limit counts code-page bytes, not characters, and the cut comes before the length is
    // written so that both agree.
    if (lengthWidth == 1 && bytes.size() > 255) bytes.resize(255);
    if (lengthWidth == 2 && bytes.size() > 65535) bytes.resize(65535);
    if (lengthWidth) Number(static_cast<uint32_t>(bytes.size()), lengthWidth);
    Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (nul) Append(reinterpret_cast<const uint8_t*>(""), 1);
    // Converted back from the bytes, so the line shows the text as cut and encoded.
    line_.Text(UniAPI::FromCodePage(bytes));
}

void WireOut::Str8(const std::u16string& text) {
    steps_.push_back({WireStep::kStr8});
    Text(text, 1, false);
}

void WireOut::Str16(const std::u16string& text) {
    steps_.push_back({WireStep::kStr16});
    Text(text, 2, false);
}

void WireOut::CStr(const std::u16string& text) {
    steps_.push_back({WireStep::kCStr});
    Text(text, 0, true);
}

void WireOut::Bytes(const std::vector<uint8_t>& bytes) {
    steps_.push_back({WireStep::kBytes, bytes.size()});
    Append(bytes.data(), bytes.size());
    line_.Bytes(bytes.data(), bytes.size());
}

void WireOut::Bytes16(const std::vector<uint8_t>& bytes) {
    U16(static_cast<uint32_t>(bytes.size()));
    Bytes(bytes);
}

// The count goes into the log line alone: the message gets just the bytes, and no step is noted.
void WireOut::Counted(const std::vector<uint8_t>& bytes) {
    Append(bytes.data(), bytes.size());
    line_.Number(static_cast<uint32_t>(bytes.size()));
}

void WireOut::Filler(size_t n, uint8_t value) {
    steps_.push_back({WireStep::kFiller, n, value});
    const std::vector<uint8_t> bytes(n, value);
    Append(bytes.data(), bytes.size());
}

void WireOut::RawText(const std::u16string& text) {
    steps_.push_back({WireStep::kRawText});
    const std::string bytes = UniAPI::ToCodePage(text);
    Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    line_.Text(UniAPI::FromCodePage(bytes));
}

void WireOut::BeginZip() {
    steps_.push_back({WireStep::kBeginZip});
    zipDepth_ = 1;
    zip_.clear();
    line_.BeginBlock();
}

void WireOut::EndZip() {
    steps_.push_back({WireStep::kEndZip});
    // Reset before the length and packed bytes are appended, so that they land in the message and
    // not in the block being closed.
    zipDepth_ = 0;
    zipContents_ = zip_;
    // compressBound gives the worst-case size; compress then sets size to the bytes really used,
    // and the buffer is trimmed to it.
    uLongf size = compressBound(zip_.size());
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, zip_.data(), zip_.size());
    packed.resize(size);
    Number(static_cast<uint32_t>(packed.size()), 2);
    Append(packed.data(), packed.size());
    line_.EndBlock();
}

}  // namespace testserver
