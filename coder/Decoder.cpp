/*
 * Reads numbers, texts, raw bytes and zlib data one after another from a buffer it does not copy,
 * so the buffer must outlive the reading. Attach starts a pass, each getter checks its length
 * against what is left and moves the shared position, and Finish ends the pass. The first failure
 * clears a flag that makes later reads yield zero or nothing, so a caller can read a whole message
 * and ask Finish once whether it held.
 */
#include "coder/Decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/UniAPI.h"

void Decoder::Attach(const uint8_t* buffer, int32_t size) {
    buffer_ = buffer;
    size_ = size;
    position_ = 0;
    ok_ = true;
}

// Besides answering, a failed check clears ok_ for the rest of the pass. The sum is taken in 64
// bits so that a large k cannot wrap: with size 10 and position 8, k = 2 passes and k = 3 fails.
bool Decoder::Has(uint64_t k) {
    if (!ok_) return false;
    if (!buffer_ || size_ < 0 || uint64_t(position_) + k > uint64_t(size_)) {
        ok_ = false;
        return false;
    }
    return true;
}

uint32_t Decoder::GetRemaining() const {
    if (!ok_ || !buffer_ || size_ < 0 || position_ > uint32_t(size_)) return 0;
    return uint32_t(size_) - position_;
}

// Bytes 12 34 (hex) give 0x1234 when bigEndian_ is set and 0x3412 otherwise. A failed read returns
// 0 and leaves the position alone, so only ok_ tells it from a real zero.
uint32_t Decoder::GetNumber(int width) {
    if (!Has(width)) return 0;
    const uint8_t* in = buffer_ + position_;
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int shift = bigEndian_ ? 8 * (width - 1 - i) : 8 * i;
        value |= uint32_t(in[i]) << shift;
    }
    position_ += width;
    return value;
}

uint8_t Decoder::GetU8() { return static_cast<uint8_t>(GetNumber(1)); }
uint16_t Decoder::GetU16() { return static_cast<uint16_t>(GetNumber(2)); }
uint32_t Decoder::GetU24() { return GetNumber(3); }
uint32_t Decoder::GetU32() { return GetNumber(4); }

// Empties the text and the count first, so that a read failing later still leaves a terminated
// string. The destination needs limit + 1 units, since the terminator is not part of the limit.
bool Decoder::StartText(char16_t* dest, int32_t limit, uint32_t* count) {
    if (count) *count = 0;
    if (!dest || limit < 0) {
        ok_ = false;
        return false;
    }
    dest[0] = 0;
    return ok_;
}

void Decoder::GetWString(char16_t* dest, int32_t limit, uint32_t* count, int countWidth) {
    if (!StartText(dest, limit, count)) return;
    const uint32_t n = GetNumber(countWidth);
    if (!ok_) return;
    // n counts 16-bit units, so twice as many bytes must be present. Both tests come before the
    // copy, and n equal to limit is still allowed.
    if (n > uint32_t(limit) || !Has(2 * uint64_t(n))) {
        ok_ = false;
        return;
    }
    std::memcpy(dest, buffer_ + position_, 2 * size_t(n));
    dest[n] = 0;
    position_ += 2 * n;
    if (count) *count = n;
}

void Decoder::GetWString8(char16_t* dest, int32_t limit, uint32_t* count) { GetWString(dest, limit, count, 1); }
void Decoder::GetWString16(char16_t* dest, int32_t limit, uint32_t* count) { GetWString(dest, limit, count, 2); }

std::u16string Decoder::ConvertText(const uint8_t* bytes, uint32_t n, int32_t limit) {
    std::u16string text = UniAPI::FromCodePage(std::string_view(reinterpret_cast<const char*>(bytes), n));
    // The limit holds for the converted UTF-16 units, not for the bytes: in a two-byte code page,
    // 6 bytes may become 3 units and fit a limit of 3.
    if (text.size() > size_t(limit)) {
        ok_ = false;
        return {};
    }
    return text;
}

void Decoder::CopyText(const std::u16string& text, char16_t* dest, uint32_t* count) const {
    // The conversion may just have failed; the destination then keeps the empty string that
    // StartText put there.
    if (!ok_) return;
    std::memcpy(dest, text.data(), 2 * text.size());
    dest[text.size()] = 0;
    if (count) *count = static_cast<uint32_t>(text.size());
}

std::u16string Decoder::GetCountedText(int countWidth, int32_t limit) {
    // A negative limit has to fail here, because ConvertText casts it to size_t, where it would
    // become a huge bound.
    if (limit < 0) ok_ = false;
    if (!ok_) return {};
    const uint32_t n = GetNumber(countWidth);
    // This also catches a count that could not be read, as Has is false once ok_ is cleared.
    if (!Has(n)) return {};
    const uint8_t* bytes = buffer_ + position_;
    position_ += n;
    return ConvertText(bytes, n, limit);
}

std::u16string Decoder::GetText8(int32_t limit) { return GetCountedText(1, limit); }
std::u16string Decoder::GetText16(int32_t limit) { return GetCountedText(2, limit); }

void Decoder::GetString8(char16_t* dest, int32_t limit, uint32_t* count) {
    if (StartText(dest, limit, count)) CopyText(GetText8(limit), dest, count);
}

void Decoder::GetString16(char16_t* dest, int32_t limit, uint32_t* count) {
    if (StartText(dest, limit, count)) CopyText(GetText16(limit), dest, count);
}

void Decoder::GetCString(char16_t* dest, int32_t limit, uint32_t* count) {
    if (!StartText(dest, limit, count)) return;
    const uint32_t remaining = GetRemaining();
    const uint8_t* bytes = buffer_ ? buffer_ + position_ : nullptr;
    // The search is bounded by the bytes left, so a text without its NUL fails instead of running
    // past the buffer.
    const void* nul = bytes ? std::memchr(bytes, 0, remaining) : nullptr;
    if (!nul) {
        ok_ = false;
        return;
    }
    const uint32_t n = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - bytes);
    // Steps over the NUL as well: for "ab" and its NUL, n is 2 and the position moves by 3.
    position_ += n + 1;
    CopyText(ConvertText(bytes, n, limit), dest, count);
}

void Decoder::GetBytes(void* dest, uint32_t n) {
    if (!Has(n)) return;
    if (n) std::memcpy(dest, buffer_ + position_, n);
    position_ += n;
}

void Decoder::GetBytes16(void* dest, uint32_t limit, uint32_t* length) {
    if (length) *length = 0;
    const uint32_t n = GetNumber(2);
    if (!ok_) return;
    if (n > limit || !Has(n)) {
        ok_ = false;
        return;
    }
    if (n) std::memcpy(dest, buffer_ + position_, n);
    position_ += n;
    if (length) *length = n;
}

void Decoder::GetCompressed(void* dest, uint32_t limit, uint32_t* length) {
    if (length) *length = 0;
    const uint32_t n = GetNumber(2);
    // The stated length must lie inside the data before zlib may read it.
    if (!Has(n)) return;
    // uncompress takes the room in the destination through this variable and hands back the size
    // it produced.
    uLongf inflated = limit;
    const int result = uncompress(static_cast<Bytef*>(dest), &inflated, buffer_ + position_, n);
    position_ += n;
    if (result != Z_OK) {
        ok_ = false;
        return;
    }
    if (length) *length = static_cast<uint32_t>(inflated);
}

// Inflates into a vector that grows as needed up to limit. On failure the vector is left empty.
void Decoder::GetCompressed(std::vector<uint8_t>& out, uint32_t limit) {
    out.clear();
    const uint32_t n = GetNumber(2);
    if (!Has(n)) return;
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(buffer_ + position_);
    stream.avail_in = n;
    position_ += n;
    if (inflateInit(&stream) != Z_OK) {
        ok_ = false;
        return;
    }
    // Text deflates to about a third; the buffer doubles when that was not enough.
    size_t room = std::min<size_t>(limit, std::max<size_t>(size_t{n} * 4, 256));
    int result = Z_OK;
    for (;;) {
        out.resize(room);
        // resize may move the storage, so the output pointer is worked out again each round from
        // total_out, which zlib keeps across calls. With n = 100 and a limit of 10000, room goes
        // 400, 800, 1600.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(room - stream.total_out);
        result = inflate(&stream, Z_FINISH);
        // Anything but a full buffer before the end is damaged or cut short.
        if (result == Z_STREAM_END || stream.avail_out != 0 || room == limit) break;
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        room = std::min<size_t>(limit, room * 2);
    }
    const size_t inflated = stream.total_out;
    inflateEnd(&stream);
    // Data that would inflate past limit ends here too, since the loop stops at room == limit
    // without reaching the stream's end.
    if (result != Z_STREAM_END) {
        out.clear();
        ok_ = false;
        return;
    }
    out.resize(inflated);
}

void Decoder::Skip(uint32_t n) {
    // One byte must remain behind the skipped ones; callers skip to a field that follows.
    if (!Has(uint64_t(n) + 1)) return;
    position_ += n;
}

// Returns the pass's result and detaches the buffer. The flag is set again, but without a buffer
// the next read fails until Attach is called.
bool Decoder::Finish() {
    const bool ok = ok_;
    buffer_ = nullptr;
    size_ = 0;
    position_ = 0;
    ok_ = true;
    return ok;
}
