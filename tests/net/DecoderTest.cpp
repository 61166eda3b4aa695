/*
 * Feeds hand-built byte sequences to one decoder and checks the values, counts and pass state that
 * come back. A test attaches its bytes, reads the fields in the order they lie, and then asks IsOk
 * or Finish whether the whole pass held. A failed read marks the pass, so several reads can be
 * judged once at the end, and the next Attach clears the mark. Limits are tried on both sides: the
 * largest field that fits and one unit more.
 */
#include "coder/Decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/UniAPI.h"

namespace {

// The code page is set through a static call and not on the decoder, so the fixture puts it to 437
// before and after each test.
class DecoderTest : public ::testing::Test {
protected:
    DecoderTest() { UniAPI::SetCurrentCodePage(437); }
    ~DecoderTest() override { UniAPI::SetCurrentCodePage(437); }

    void Attach(const std::vector<uint8_t>& bytes) {
        // The decoder is handed a bare pointer and length. The tests pass temporary lists, so the
        // bytes are kept here for as long as they are read.
        data = bytes;
        d.Attach(data.data(), int32_t(data.size()));
    }

    std::vector<uint8_t> data;
    Decoder d;
    // A limit of 63 leaves one unit for the terminating zero.
    char16_t text[64];
    uint32_t count = 99;
};

TEST_F(DecoderTest, ReadsAHandWrittenRecord) {
    Attach({0x11, 0x22, 0x33, 0x44,          // u32
            0x01, 0x02, 0x03,                // u24
            0xAB, 0xCD,                      // u16
            0x02, 'h', 0, 'i', 0,            // wide text, 8-bit count
            0x00, 0x01, 0x00, 0xAC,          // wide text, 16-bit count
            0x03, 'a', 0x82, 'z',            // code-page text, 8-bit length
            0x00, 0x02, 'o', 'k',            // code-page text, 16-bit length
            'n', 'u', 'l', 0x00,             // NUL-terminated code-page text
            0x00, 0x03, 7, 8, 9,             // byte block, 16-bit length
            0x44, 0x33, 0x22, 0x11,          // u32, little-endian
            0xFF});
    EXPECT_EQ(d.GetU32(), 0x11223344u);
    EXPECT_EQ(d.GetU24(), 0x010203u);
    EXPECT_EQ(d.GetU16(), 0xABCDu);
    d.GetWString8(text, 63, &count);
    EXPECT_EQ(std::u16string(text), u"hi");
    EXPECT_EQ(count, 2u);
    // The count 00 01 has its high byte first, but the code unit lies low byte first: 00 AC is
    // U+AC00.
    d.GetWString16(text, 63, &count);
    EXPECT_EQ(std::u16string(text), u"\uAC00");
    d.GetString8(text, 63, &count);
    // Byte 0x82 is U+00E9 in code page 437.
    EXPECT_EQ(std::u16string(text), u"a\u00E9z");
    EXPECT_EQ(count, 3u);
    d.GetString16(text, 63, &count);
    EXPECT_EQ(std::u16string(text), u"ok");
    d.GetCString(text, 63, &count);
    EXPECT_EQ(std::u16string(text), u"nul");
    uint8_t bytes[8] = {};
    uint32_t length = 0;
    d.GetBytes16(bytes, sizeof bytes, &length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(bytes[2], 9);
    // The switch acts in the middle of a pass: 44 33 22 11 now gives the number the first four
    // bytes gave.
    d.SetBigEndian(false);
    EXPECT_EQ(d.GetU32(), 0x11223344u);
    EXPECT_TRUE(d.IsOk());
    // The closing 0xFF stays unread, and Finish still succeeds: leftover bytes are no error.
    EXPECT_EQ(d.GetRemaining(), 1u);
    EXPECT_TRUE(d.Finish());
}

TEST_F(DecoderTest, AShortReadFailsAndEveryLaterReadYieldsZero) {
    Attach({0x12, 0x34});
    d.GetU8();
    EXPECT_EQ(d.GetU16(), 0u);
    EXPECT_FALSE(d.IsOk());
    EXPECT_EQ(d.GetU8(), 0u);  // a byte remains, but the pass has failed
    EXPECT_FALSE(d.Finish());
    Attach({0x12});
    EXPECT_EQ(d.GetU8(), 0x12u);  // a new pass starts with the flag set
    EXPECT_TRUE(d.Finish());
}

TEST_F(DecoderTest, TextLongerThanTheLimitFailsAndLeavesNothing) {
    // All 21 characters are present, so only the limit of 20 can make this read fail.
    std::vector<uint8_t> field(22, 'x');
    field[0] = 21;
    Attach(field);
    text[0] = u'?';
    d.GetString8(text, 20, &count);
    EXPECT_FALSE(d.Finish());
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(count, 0u);

    field[0] = 20;
    Attach(field);
    d.GetString8(text, 20, &count);
    EXPECT_TRUE(d.IsOk());
    EXPECT_EQ(count, 20u);
    // The zero lies at index 20, so the target needs room for the limit plus one.
    EXPECT_EQ(text[20], 0);

    // The limit counts code units, not bytes: three units fail against 2.
    Attach({3, 'a', 0, 'b', 0, 'c', 0});
    d.GetWString8(text, 2, &count);
    EXPECT_FALSE(d.Finish());
    EXPECT_EQ(text[0], 0);
}

TEST_F(DecoderTest, FieldsThatPassTheEndFail) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Each lambda captures nothing and so converts to this plain pointer. The byte reads use
        // the text array as scratch room: 64 units are 128 bytes, enough for their limit of 100.
        void (*read)(Decoder&, char16_t*);
    } cases[] = {
        {"wide text", {3, 'a', 0, 'b', 0}, [](Decoder& d, char16_t* t) { d.GetWString8(t, 63); }},
        {"code-page text", {5, 'a', 'b'}, [](Decoder& d, char16_t* t) { d.GetString8(t, 63); }},
        {"16-bit text", {0xFF, 0xFF, 'a'}, [](Decoder& d, char16_t* t) { d.GetString16(t, 63); }},
        {"text without NUL", {'a', 'b', 'c'}, [](Decoder& d, char16_t* t) { d.GetCString(t, 63); }},
        {"byte block", {0x00, 0x09, 1, 2}, [](Decoder& d, char16_t* t) { d.GetBytes16(t, 100); }},
        {"compressed block past the end", {0xFF, 0xF0, 0x78, 0x9C},
         [](Decoder& d, char16_t* t) { d.GetCompressed(t, 100); }},
        {"corrupt compressed block", {0x00, 0x03, 1, 2, 3}, [](Decoder& d, char16_t* t) { d.GetCompressed(t, 100); }},
        {"corrupt compressed block, growing", {0x00, 0x03, 1, 2, 3},
         [](Decoder& d, char16_t*) {
             // The three announced bytes are all there, so the failure has to come from inflating
             // them.
             std::vector<uint8_t> out;
             d.GetCompressed(out, 100);
         }},
        {"cut compressed block, growing", {0x00, 0x02, 0x78, 0x9C},
         [](Decoder& d, char16_t*) {
             // 78 9C is a zlib header alone; the stream ends before its first block.
             std::vector<uint8_t> out;
             d.GetCompressed(out, 100);
         }},
        {"raw bytes", {1, 2}, [](Decoder& d, char16_t* t) { d.GetBytes(t, 0xFFFFFFFFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attach(c.bytes);
        text[0] = u'?';
        c.read(d, text);
        EXPECT_FALSE(d.Finish());
    }
}

TEST_F(DecoderTest, SkipNeedsOneByteBehindTheSkippedOnes) {
    Attach({1, 2, 3, 4});
    d.Skip(4);
    EXPECT_FALSE(d.Finish());
    Attach({1, 2, 3, 4});
    d.Skip(3);
    EXPECT_EQ(d.GetU8(), 4u);
    EXPECT_TRUE(d.Finish());
    Attach({1, 2, 3, 4});
    d.GetU8();
    // One byte is read already, and 1 + 0xFFFFFFFF wraps to 0 in 32 bits. A bounds check on that
    // sum would let the skip through.
    d.Skip(0xFFFFFFFFu);
    EXPECT_FALSE(d.Finish());
}

TEST_F(DecoderTest, CompressedBlockInflatesWithinItsLimit) {
    const std::string plain(300, 'k');
    std::vector<uint8_t> packed(compressBound(plain.size()));
    uLongf packedLength = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
              Z_OK);
    // Two length bytes, high byte first, then the block, then 0x5A, which reads back correctly
    // only if the decoder stops exactly behind the block.
    std::vector<uint8_t> field(2 + packedLength + 1);
    field[0] = uint8_t(packedLength >> 8);
    field[1] = uint8_t(packedLength);
    std::copy(packed.begin(), packed.begin() + packedLength, field.begin() + 2);
    field.back() = 0x5A;
    Attach(field);
    std::vector<uint8_t> out(300);
    uint32_t length = 0;
    d.GetCompressed(out.data(), 300, &length);
    EXPECT_EQ(length, 300u);
    EXPECT_EQ(std::string(out.begin(), out.end()), plain);
    EXPECT_EQ(d.GetU8(), 0x5Au);
    EXPECT_TRUE(d.Finish());

    Attach(field);
    // The array still holds 300 bytes; the limit of 299 is what makes the block fail.
    d.GetCompressed(out.data(), 299, &length);
    EXPECT_FALSE(d.Finish());

    // The growing form: the buffer ends at the inflated size, whatever the first guess was.
    for (const uint32_t limit : {300u, 1u << 20}) {
        Attach(field);
        std::vector<uint8_t> grown;
        d.GetCompressed(grown, limit);
        EXPECT_EQ(std::string(grown.begin(), grown.end()), plain);
        EXPECT_EQ(d.GetU8(), 0x5Au);
        EXPECT_TRUE(d.Finish());
    }
    Attach(field);
    std::vector<uint8_t> grown;
    d.GetCompressed(grown, 299);
    // A failed pass leaves no partly inflated bytes in the vector.
    EXPECT_TRUE(grown.empty());
    EXPECT_FALSE(d.Finish());
}

}  // namespace
