/*
 * XORs packet bodies with a repeating key and CRC-32 table words. Encipher and Decipher place the
 * type and sequence bytes and leave the body to ScrambleFast, which reads the key set by SetKeyNow
 * and the table filled by BuildTable. Encipher takes the sequence byte from this object and
 * advances it; Decipher takes it from the payload and changes no state.
 */
#include "net/Cipher.h"

#include <zlib.h>

#include <cstring>

const uint32_t kBadGuyCheckValue = 0x7E3A91C4;

// w must not be 0, as the period is a divisor. With one word, byte 5 has k = 1 and takes bits 8 to
// 15.
void Cipher::XorWords(const uint8_t* src, uint8_t* dest, size_t n, const uint32_t* words, size_t w) {
    const size_t period = 4 * w;
    for (size_t j = 0; j < n; ++j) {
        const size_t k = j % period;
        dest[j] = static_cast<uint8_t>(src[j] ^ (words[k / 4] >> (8 * (k % 4))));
    }
}

uint32_t Cipher::TableWord(uint32_t mode, uint32_t index) {
    const Bytef bytes[2] = {static_cast<Bytef>(mode), static_cast<Bytef>(index)};
    return static_cast<uint32_t>(crc32(0, bytes, 2));
}

Cipher::Cipher() {
    SetKeyNow(kDefaultKey);
    BuildTable(0);
}

bool Cipher::SetKeyNow(const uint8_t* key, size_t n) {
    if (!key || n == 0 || n > kMaxKeyLength) return false;
    keyLength_ = n;
    for (size_t i = 0; i < 4; ++i) std::memcpy(keyArea_.data() + i * n, key, n);
    return true;
}

bool Cipher::SetKeyNow(const char* key) {
    if (!key) return false;
    return SetKeyNow(reinterpret_cast<const uint8_t*>(key), std::strlen(key));
}

bool Cipher::BuildTable(uint32_t mode) {
    if (mode >= kModeCount) return false;
    mode_ = mode;
    for (uint32_t i = 0; i < 256; ++i) table_[i] = TableWord(mode, i);
    return true;
}

void Cipher::Scramble(uint8_t q, const uint8_t* src, uint8_t* dest, size_t n) const {
    const size_t length = keyLength_;
    for (size_t j = 0; j < n; ++j) dest[j] = static_cast<uint8_t>(src[j] ^ keyArea_[j % length]);
    for (size_t start = 0, block = 0; start < n; start += length, ++block) {
        // Block q skips its table word: with a key length divisible by 4 it would cancel against
        // the q word applied below, leaving the key alone.
        if ((block & 0xFF) == q) continue;
        const size_t size = n - start < length ? n - start : length;
        XorWords(dest + start, dest + start, size, &table_[block & 0xFF], 1);
    }
    XorWords(dest, dest, n, &table_[q], 1);
}

void Cipher::ScrambleFast(uint8_t q, const uint8_t* src, uint8_t* dest, size_t n) const {
    // The key stream of one block: the key XOR the sequence word (whose bytes cycle by 4 from
    // the body's start, so its phase within a block depends on the block's offset). Built for
    // each block from words, then applied 8 bytes at a time where it can be.
    const size_t length = keyLength_;
    const uint32_t qWord = table_[q];
    uint8_t stream[kMaxKeyLength + 8];
    for (size_t start = 0, block = 0; start < n; start += length, ++block) {
        const size_t size = n - start < length ? n - start : length;
        const uint32_t blockWord = (block & 0xFF) == q ? 0 : table_[block & 0xFF];
        for (size_t j = 0; j < size; ++j) {
            const size_t b = j % 4;
            // With a 9-byte key, byte 0 of block 1 is body byte 9, so it takes byte 0 of the block
            // word but byte 1 of the q word.
            const size_t s = (start + j) % 4;
            stream[j] = static_cast<uint8_t>(keyArea_[j] ^ (blockWord >> (8 * b)) ^ (qWord >> (8 * s)));
        }
        size_t j = 0;
        for (; j + 8 <= size; j += 8) {
            uint64_t a;
            uint64_t k;
            // memcpy allows unaligned addresses, and loading a whole chunk before storing it lets
            // src equal dest.
            std::memcpy(&a, src + start + j, 8);
            std::memcpy(&k, stream + j, 8);
            a ^= k;
            std::memcpy(dest + start + j, &a, 8);
        }
        for (; j < size; ++j) dest[start + j] = static_cast<uint8_t>(src[start + j] ^ stream[j]);
    }
}

// n must be at least 1, or the body length n - 1 wraps. The sequence byte goes from 255 back to 0.
size_t Cipher::Encipher(const uint8_t* message, size_t n, uint8_t* dest) {
    const uint8_t q = sequence_++;
    const uint8_t type = message[0];
    ScrambleFast(q, message + 1, dest + 2, n - 1);
    dest[0] = type;
    dest[1] = q;
    dest[n + 1] = 0;
    return n + 1;
}

// A 2-byte payload has an empty body: it yields the type and the NUL, and returns 1.
long Cipher::Decipher(const uint8_t* payload, size_t n, uint8_t* dest) const {
    if (n < 2) return -1;
    const uint8_t type = payload[0];
    const uint8_t q = payload[1];
    ScrambleFast(q, payload + 2, dest + 1, n - 2);
    dest[0] = type;
    dest[n - 1] = 0;
    return static_cast<long>(n - 1);
}
