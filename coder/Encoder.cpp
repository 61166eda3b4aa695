#include "coder/Encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UniAPI.h"

namespace {

size_t TextLength(const char16_t* text) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code-page form of the first `count` units of a text, cut to `maxBytes` between two
// characters: a cut inside a double-byte character would leave a lead byte that swallows the
// next field's first byte on the reader's side. Every unit gives at least half a byte, so
// converting 2 x maxBytes + 2 units always yields the full cut.
std::string CodePageText(const char16_t* text, uint64_t count, size_t maxBytes) {
    const size_t length = TextLength(text);
    const size_t units = static_cast<size_t>(std::min<uint64_t>({count, length, 2 * uint64_t(maxBytes) + 2}));
    const std::u16string_view whole(text ? text : u"", units);
    std::string bytes = UniAPI::ToCodePage(whole);
    if (bytes.size() <= maxBytes) return bytes;
    // The longest prefix whose form fits: a prefix of units converts to a prefix of the bytes.
    size_t fits = 0;
    size_t over = units;
    while (over - fits > 1) {
        const size_t middle = fits + (over - fits) / 2;
        if (UniAPI::ToCodePage(whole.substr(0, middle)).size() <= maxBytes)
            fits = middle;
        else
            over = middle;
    }
    // Both halves of a surrogate pair stay together.
    if (fits > 0 && fits < units && IsHighSurrogate(whole[fits - 1]) && IsLowSurrogate(whole[fits])) --fits;
    return UniAPI::ToCodePage(whole.substr(0, fits));
}

}  // namespace

void Encoder::Attach(uint8_t* buffer, int32_t capacity) {
    buffer_ = buffer;
    capacity_ = capacity;
    position_ = 0;
    ok_ = true;
}

bool Encoder::Reserve(uint64_t k) {
    if (!ok_) return false;
    // 64-bit sums: no count, however large, can wrap past the capacity.
    if (!buffer_ || capacity_ <= 0 || uint64_t(position_) + k + 1 > uint64_t(capacity_)) {
        ok_ = false;
        return false;
    }
    return true;
}

void Encoder::PutNumber(uint32_t value, int width) {
    if (!Reserve(width)) return;
    uint8_t* out = buffer_ + position_;
    for (int i = 0; i < width; ++i) {
        const int shift = bigEndian_ ? 8 * (width - 1 - i) : 8 * i;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
    position_ += width;
}

void Encoder::PutU8(uint8_t value) { PutNumber(value, 1); }
void Encoder::PutU16(uint16_t value) { PutNumber(value, 2); }
void Encoder::PutU24(uint32_t value) { PutNumber(value, 3); }
void Encoder::PutU32(uint32_t value) { PutNumber(value, 4); }

void Encoder::PutWString(const char16_t* text, int32_t count, int countWidth) {
    if (!ok_) return;
    const uint64_t units = count < 0 ? TextLength(text) : uint64_t(count);
    const uint64_t maxUnits = countWidth == 1 ? 0xFF : 0xFFFF;
    // A count the field cannot hold would be written cut and misframe everything after it.
    if (units > maxUnits || (units > 0 && !text)) {
        ok_ = false;
        return;
    }
    if (!Reserve(countWidth + 2 * units)) return;
    PutNumber(static_cast<uint32_t>(units), countWidth);
    std::memcpy(buffer_ + position_, text, 2 * units);
    position_ += static_cast<uint32_t>(2 * units);
}

void Encoder::PutWString8(const char16_t* text, int32_t count) { PutWString(text, count, 1); }
void Encoder::PutWString16(const char16_t* text, int32_t count) { PutWString(text, count, 2); }

void Encoder::PutString(const char16_t* text, uint32_t count, int lengthWidth) {
    if (!ok_) return;
    const std::string bytes = CodePageText(text, count, lengthWidth == 1 ? 0xFF : 0xFFFF);
    if (!Reserve(lengthWidth + bytes.size())) return;
    PutNumber(static_cast<uint32_t>(bytes.size()), lengthWidth);
    std::memcpy(buffer_ + position_, bytes.data(), bytes.size());
    position_ += static_cast<uint32_t>(bytes.size());
}

void Encoder::PutString8(const char16_t* text, uint32_t count) { PutString(text, count, 1); }
void Encoder::PutString16(const char16_t* text, uint32_t count) { PutString(text, count, 2); }

void Encoder::PutCString(const char16_t* text, int32_t count) {
    if (!ok_) return;
    const size_t length = TextLength(text);
    const size_t units = count < 0 ? length : std::min<size_t>(length, size_t(count));
    const std::string bytes = UniAPI::ToCodePage(std::u16string_view(text ? text : u"", units));
    if (!Reserve(bytes.size() + 1)) return;
    std::memcpy(buffer_ + position_, bytes.data(), bytes.size());
    position_ += static_cast<uint32_t>(bytes.size());
    buffer_[position_++] = 0;
}

void Encoder::PutBytes(const void* data, uint32_t n) {
    if (!Reserve(n)) return;
    if (n) std::memcpy(buffer_ + position_, data, n);
    position_ += n;
}

void Encoder::PutCompressed(const void* data, uint32_t n) {
    if (!ok_) return;
    uLongf packed = static_cast<uLongf>((11 * uint64_t(n) + 132) / 10);
    std::vector<uint8_t> scratch(packed);
    // A block whose packed length does not fit its 2-byte length field cannot be framed.
    if (compress(scratch.data(), &packed, static_cast<const Bytef*>(data), n) != Z_OK || packed > 0xFFFF) {
        ok_ = false;
        return;
    }
    if (!Reserve(2 + uint64_t(packed))) return;
    PutNumber(static_cast<uint32_t>(packed), 2);
    std::memcpy(buffer_ + position_, scratch.data(), packed);
    position_ += static_cast<uint32_t>(packed);
}

void Encoder::Skip(uint32_t n) {
    if (!Reserve(n)) return;
    position_ += n;
}

bool Encoder::Finish(uint32_t* length) {
    const bool ok = ok_;
    if (length) *length = position_;
    if (buffer_ && capacity_ > 0 && uint64_t(position_) < uint64_t(capacity_)) buffer_[position_] = 0;
    buffer_ = nullptr;
    capacity_ = 0;
    position_ = 0;
    ok_ = true;
    return ok;
}
