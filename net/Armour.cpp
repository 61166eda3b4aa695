/*
 * Turns payload bytes into armoured lines and collected characters back into bytes. Writing cuts
 * the payload into lines of up to 30 bytes, with a digit that runs on from line to line and from
 * message to message. Reading buffers characters across calls until a '.', then decodes the
 * message in one pass, checking its digits against a counter of its own. Writer and reader
 * therefore have to start from the same digit, which Reset sets to 0.
 */
#include "net/Armour.h"

#include <algorithm>
#include <cstring>

namespace {

// Data characters run from ';' (59) to 'z' (122), above the digits, ':' and the line marks, so
// none of them looks like a header or an end.
constexpr uint8_t kFirst = 59;  // ';'

// Missing bytes of a short last group count as 0: the single byte FF gives the sextets 63, 48, 0,
// 0 and is read back as FF 00 00.
void EncodeGroup(const uint8_t* bytes, size_t n, char* out) {
    const uint8_t b0 = bytes[0];
    const uint8_t b1 = n > 1 ? bytes[1] : 0;
    const uint8_t b2 = n > 2 ? bytes[2] : 0;
    out[0] = static_cast<char>(kFirst + (b0 >> 2));
    out[1] = static_cast<char>(kFirst + (((b0 & 3) << 4) | (b1 >> 4)));
    out[2] = static_cast<char>(kFirst + (((b1 & 15) << 2) | (b2 >> 6)));
    out[3] = static_cast<char>(kFirst + (b2 & 63));
}

uint8_t Sextet(uint8_t c) { return static_cast<uint8_t>(c - kFirst) & 63; }

}  // namespace

// Five characters a line (mark, digit, count, end, LF) and four a group: 31 bytes need 2 lines and
// 11 groups, 54 characters.
size_t ArmourWriter::LinesSize(size_t n) {
    const size_t lines = (n + kBytesPerLine - 1) / kBytesPerLine;
    const size_t groups = (n + 2) / 3;
    return lines * 5 + groups * 4;
}

size_t ArmourWriter::WriteLine(const uint8_t* payload, size_t n, size_t* offset, char* line) {
    size_t pos = 0;
    line[pos++] = *offset == 0 ? '*' : '+';
    line[pos++] = static_cast<char>('0' + digit_);
    digit_ = static_cast<uint8_t>((digit_ + 1) % 10);
    const size_t take = std::min(kBytesPerLine, n - *offset);
    const size_t groups = (take + 2) / 3;
    line[pos++] = static_cast<char>('0' + groups);
    for (size_t g = 0; g < groups; ++g) {
        const size_t start = *offset + 3 * g;
        EncodeGroup(payload + start, std::min<size_t>(3, n - start), line + pos);
        pos += 4;
    }
    *offset += take;
    line[pos++] = *offset < n ? ',' : '.';
    line[pos++] = '\n';
    return pos;
}

size_t ArmourWriter::Write(const uint8_t* payload, size_t n, char* out) {
    size_t offset = 0;
    size_t size = 0;
    while (offset < n) size += WriteLine(payload, n, &offset, out + size);
    return size;
}

void ArmourReader::Reset() {
    count_ = 0;
    length_ = 0;
    digit_ = 0;
}

size_t ArmourReader::Feed(const uint8_t* data, size_t n, bool* done) {
    *done = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = data[i];
        if (c == '*') {
            count_ = 0;
        } else if (c == '.') {
            collected_[count_++] = c;
            const bool ok = Decode();
            count_ = 0;
            if (ok) {
                *done = true;
                return i + 1;
            }
        } else if (count_ < kMaxCollected) {
            collected_[count_++] = c;
        } else {
            // Once full, further characters overwrite the last slot, so count_ stays put and the
            // '.' still fits in the buffer.
            collected_[kMaxCollected - 1] = c;
        }
    }
    return n;
}

bool ArmourReader::Decode() {
    const uint8_t* c = collected_.data();
    const size_t end = count_ - 1;  // the final '.'
    if (end == 0) return false;
    bool ok = true;
    size_t expected = 0;
    size_t groups = 0;
    size_t out = 0;
    size_t i = 0;
    while (i < end) {
        const uint8_t ch = c[i];
        if (ch >= '0' && ch <= '9') {
            if (i + 1 < end && c[i + 1] >= '1' && c[i + 1] <= ':') {
                if (ch - '0' != digit_) ok = false;
                digit_ = static_cast<uint8_t>((digit_ + 1) % 10);
                expected += static_cast<size_t>(c[i + 1] - '0');
                i += 2;
            } else {
                ok = false;
                ++i;
            }
        } else if (ch >= kFirst && ch <= 127) {
            if (i + 4 > end) {
                ok = false;
                break;
            }
            const uint8_t v0 = Sextet(c[i]), v1 = Sextet(c[i + 1]), v2 = Sextet(c[i + 2]), v3 = Sextet(c[i + 3]);
            decoded_[out++] = static_cast<uint8_t>(v0 << 2 | v1 >> 4);
            decoded_[out++] = static_cast<uint8_t>(v1 << 4 | v2 >> 2);
            decoded_[out++] = static_cast<uint8_t>(v2 << 6 | v3);
            ++groups;
            i += 4;
        } else {
            ++i;
        }
    }
    // Group counts are summed over the lines and compared once. The length is a multiple of 3,
    // padding included: 31 bytes come back as 33.
    if (!ok || groups != expected || out == 0) return false;
    decoded_[out] = 0;
    length_ = out;
    return true;
}
