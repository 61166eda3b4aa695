// The packet cipher. A payload keeps its type byte in clear, takes the sender's sequence byte
// and has its body XORed with the key, with table words by block and with the table word of the
// sequence byte. The same key and table must be in force on both ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The check value of the crash-reporter switch message, shared with the server.
extern const uint32_t kBadGuyCheckValue;

class Cipher {
public:
    static constexpr size_t kMaxKeyLength = 12;
    static constexpr uint32_t kModeCount = 10;
    static constexpr const char* kDefaultKey = "Trabu7Lx.";

    // Byte j of dest := byte j of src XOR byte (j mod 4w) of the words read low byte first.
    // src and dest may be the same.
    static void XorWords(const uint8_t* src, uint8_t* dest, size_t n, const uint32_t* words, size_t w);
    // Word i of mode m: the CRC-32 of the two bytes m and i.
    static uint32_t TableWord(uint32_t mode, uint32_t index);

    // Payloads of these types travel unenciphered.
    static bool IsClearSent(uint8_t type) { return type == 0x00 || type == 0x10; }
    static bool IsClearReceived(uint8_t type) { return type == 0x00 || type == 0x03; }

    // The default key and table mode 0.
    Cipher();

    // A key of 1 to 12 bytes replaces the one in force; any other keeps it and returns false.
    bool SetKeyNow(const uint8_t* key, size_t n);
    bool SetKeyNow(const char* key);
    // Modes 0 to 9 refill the table; any other keeps it and returns false.
    bool BuildTable(uint32_t mode);

    // message [type][body] of n >= 1 bytes -> [type][sequence byte][body'] of n + 1 bytes and a
    // NUL (dest needs n + 2 bytes); advances the send sequence byte.
    size_t Encipher(const uint8_t* message, size_t n, uint8_t* dest);
    // payload [type][q][body'] of n bytes -> [type][body] of n - 1 bytes and a NUL (dest needs
    // n bytes); -1 for a payload shorter than 2 bytes.
    long Decipher(const uint8_t* payload, size_t n, uint8_t* dest) const;

    // The body transformation of both directions (it is its own inverse), byte by byte.
    void Scramble(uint8_t q, const uint8_t* src, uint8_t* dest, size_t n) const;
    // The same result, word-wide over a key stream.
    void ScrambleFast(uint8_t q, const uint8_t* src, uint8_t* dest, size_t n) const;

    uint8_t GetSequence() const { return sequence_; }
    void SetSequence(uint8_t value) { sequence_ = value; }
    size_t GetKeyLength() const { return keyLength_; }
    const uint8_t* GetKey() const { return keyArea_.data(); }
    uint32_t GetMode() const { return mode_; }
    const uint32_t* GetTable() const { return table_.data(); }

private:
    std::array<uint8_t, 4 * kMaxKeyLength> keyArea_{};
    size_t keyLength_ = 0;
    std::array<uint32_t, 256> table_{};
    uint32_t mode_ = 0;
    uint8_t sequence_ = 0;
};
