/*
 * Checks the packet cipher against known values, against a slow model of its body transformation
 * and by a round trip. A message is a type byte and a body; Encipher leaves the type readable,
 * inserts the sequence byte after it, scrambles the body and advances the sequence. Key, mode
 * table and sequence byte together determine the scrambling, so both ends need the same key and
 * mode. The closing test covers the big-endian helpers on their own.
 */
#include "net/Cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "coder/ByteOrder.h"

namespace {

// Takes ints so that character and number literals can be mixed, and narrows each to a byte.
std::vector<uint8_t> ByteList(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The body transformation spelled out from its three steps, for comparison.
std::vector<uint8_t> Reference(const Cipher& c, uint8_t q, std::vector<uint8_t> b) {
    const size_t l = c.GetKeyLength();
    for (size_t j = 0; j < b.size(); ++j) b[j] ^= c.GetKey()[j % l];
    for (size_t j = 0; j < b.size(); ++j) {
        const size_t block = j / l;
        // Block numbers wrap at 256, so with a one-byte key block 300 uses word 44. Block q is
        // left out because the last step applies its word to every byte, and the same byte XORed
        // twice would cancel.
        if ((block & 0xFF) != q) b[j] ^= static_cast<uint8_t>(c.GetTable()[block & 0xFF] >> (8 * ((j - block * l) % 4)));
    }
    for (size_t j = 0; j < b.size(); ++j) b[j] ^= static_cast<uint8_t>(c.GetTable()[q] >> (8 * (j % 4)));
    return b;
}

TEST(Cipher, TableWordsAreTheCrcOfModeAndIndex) {
    EXPECT_EQ(Cipher::TableWord(0, 0), 0x41D912FFu);
    EXPECT_EQ(Cipher::TableWord(0, 1), 0x36DE2269u);
    Cipher cipher;
    // A new cipher already holds the table of mode 0, before any BuildTable.
    EXPECT_EQ(cipher.GetTable()[0], 0x41D912FFu);
    ASSERT_TRUE(cipher.BuildTable(9));
    EXPECT_EQ(cipher.GetTable()[200], Cipher::TableWord(9, 200));
    EXPECT_NE(Cipher::TableWord(9, 200), Cipher::TableWord(8, 200));
}

TEST(Cipher, XorWordsCyclesTheWordsLowByteFirst) {
    const uint32_t words[2] = {0x04030201, 0x08070605};
    std::vector<uint8_t> data(10, 0);
    // Source and destination are the same buffer, so working in place is covered as well. After
    // eight bytes the two words start over.
    Cipher::XorWords(data.data(), data.data(), data.size(), words, 2);
    EXPECT_EQ(data, ByteList({1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
}

TEST(Cipher, BlocksOfTheSequenceByteSkipTheirTableWord) {
    // Key of 3 bytes, body of 7: blocks 0-2, 3-5 and 6; with q = 1 only blocks 0 and 2 take
    // their words, and every byte takes T[1].
    Cipher cipher;
    ASSERT_TRUE(cipher.SetKeyNow("abc"));
    cipher.SetSequence(1);
    // With a body of zeros, the output bytes are the key stream itself.
    const std::vector<uint8_t> message = ByteList({14, 0, 0, 0, 0, 0, 0, 0});
    // Room for the sequence byte and a closing NUL that isn't counted in the 9 returned. The 0xEE
    // filling proves that the NUL was written.
    std::vector<uint8_t> out(message.size() + 2, 0xEE);
    ASSERT_EQ(cipher.Encipher(message.data(), message.size(), out.data()), 9u);
    const uint32_t* t = cipher.GetTable();
    const auto byte = [](uint32_t w, size_t k) { return static_cast<uint8_t>(w >> (8 * k)); };
    const uint8_t key[] = {'a', 'b', 'c'};
    for (size_t j = 0; j < 7; ++j) {
        const size_t block = j / 3;
        // For j = 3, in block 1, this is 'a' with byte 3 of T[1] and nothing more. For j = 6, in
        // block 2, it is 'a' with byte 2 of T[1], then byte 0 of T[2].
        uint8_t expected = key[j % 3] ^ byte(t[1], j % 4);
        if (block != 1) expected ^= byte(t[block], (j - 3 * block) % 4);
        EXPECT_EQ(out[2 + j], expected) << j;
    }
    EXPECT_EQ(out[0], 14);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[9], 0);
    EXPECT_EQ(cipher.GetSequence(), 2);
}

TEST(Cipher, AnEmptyBodyIsTypeAndSequenceAndTheSequenceWraps) {
    Cipher cipher;
    const uint8_t message[] = {14};
    uint8_t out[3];
    // These calls use up sequences 0 to 254, so the next message carries 255 and the one after it
    // 0.
    for (int i = 0; i < 255; ++i) cipher.Encipher(message, 1, out);
    ASSERT_EQ(cipher.Encipher(message, 1, out), 2u);
    EXPECT_EQ(out[0], 14);
    EXPECT_EQ(out[1], 255);
    cipher.Encipher(message, 1, out);
    EXPECT_EQ(out[1], 0);
}

TEST(Cipher, DecipherUndoesEncipherAndRefusesShortPayloads) {
    Cipher sender;
    Cipher receiver;
    const std::vector<uint8_t> message = ByteList({'P', 'e', 'l', 'n', 'o'});
    uint8_t payload[8];
    uint8_t back[8];
    // Two separate objects agree because both still have their initial key, mode and sequence.
    ASSERT_EQ(sender.Encipher(message.data(), message.size(), payload), 6u);
    EXPECT_NE(std::memcmp(payload + 2, message.data() + 1, 4), 0);
    ASSERT_EQ(receiver.Decipher(payload, 6, back), 5);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 5), message);
    // Type and sequence alone decode to a message of one byte; a single byte lacks the sequence
    // and gives -1.
    EXPECT_EQ(receiver.Decipher(payload, 2, back), 1);
    EXPECT_EQ(receiver.Decipher(payload, 1, back), -1);
}

TEST(Cipher, BadKeysAndModesKeepWhatIsInForce) {
    Cipher cipher;
    ASSERT_TRUE(cipher.SetKeyNow("key1"));
    ASSERT_TRUE(cipher.BuildTable(3));
    EXPECT_FALSE(cipher.SetKeyNow(""));
    // Thirteen characters are one too many; the twelve at the end of the test are accepted.
    EXPECT_FALSE(cipher.SetKeyNow("0123456789abc"));
    EXPECT_FALSE(cipher.BuildTable(10));
    EXPECT_FALSE(cipher.BuildTable(12));
    EXPECT_EQ(cipher.GetKeyLength(), 4u);
    // The stored key is repeated to fill its buffer, while the reported length stays 4.
    EXPECT_EQ(std::memcmp(cipher.GetKey(), "key1key1key1key1", 16), 0);
    EXPECT_EQ(cipher.GetMode(), 3u);
    EXPECT_TRUE(cipher.SetKeyNow("0123456789ab"));
}

TEST(Cipher, FastRoutineMatchesTheStepsOnRandomKeysAndBodies) {
    const uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    // The seed changes on each run, so it is attached to failures to let one be repeated.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Cipher cipher;
    for (int round = 0; round < 500; ++round) {
        uint8_t key[12];
        const size_t keyLength = 1 + random() % 12;
        for (size_t i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(1 + random() % 255);
        ASSERT_TRUE(cipher.SetKeyNow(key, keyLength));
        ASSERT_TRUE(cipher.BuildTable(random() % 10));
        // Bodies reach 3999 bytes, over 256 blocks even with a 12-byte key, so the wrap of the
        // block number is exercised too.
        std::vector<uint8_t> body(random() % 4000);
        for (uint8_t& b : body) b = static_cast<uint8_t>(random());
        const auto q = static_cast<uint8_t>(random());
        std::vector<uint8_t> plain(body.size());
        std::vector<uint8_t> fast(body.size());
        cipher.Scramble(q, body.data(), plain.data(), body.size());
        cipher.ScrambleFast(q, body.data(), fast.data(), body.size());
        ASSERT_EQ(plain, Reference(cipher, q, body));
        // Together with the line above, this ties the fast routine to the three-step model.
        ASSERT_EQ(fast, plain);
    }
}

TEST(ByteOrder, NumbersAreWrittenHighByteFirstWithANul) {
    uint8_t out[5];
    // The filling makes the NUL behind each number visible; every writer needs one byte more than
    // its width.
    std::memset(out, 0xEE, sizeof out);
    WriteBigEndian32(out, 0x11223344);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), ByteList({0x11, 0x22, 0x33, 0x44, 0}));
    EXPECT_EQ(ReadBigEndian32(out), 0x11223344u);
    // Only the low 24 bits are written, so 0xAA is dropped.
    WriteBigEndian24(out, 0xAABBCCDD);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), ByteList({0xBB, 0xCC, 0xDD, 0}));
    EXPECT_EQ(ReadBigEndian24(out), 0xBBCCDDu);
    WriteBigEndian16(out, 0x0102);
    EXPECT_EQ(ReadBigEndian16(out), 0x0102);
    EXPECT_EQ(out[2], 0);
    WriteBigEndian8(out, 0x7F);
    EXPECT_EQ(ReadBigEndian8(out), 0x7F);
    EXPECT_EQ(out[1], 0);
}

}  // namespace
