/*
 * Writes fields into buffers of chosen sizes and compares the stored bytes, the reported length
 * and the pass state. A pass runs from Attach through the Put calls to Finish, which stores a NUL
 * behind the data, reports the length and makes the encoder ready again. One byte of the capacity
 * is therefore kept back from the fields. Several tests read the result with a Decoder, so a
 * change to the layout of a field has to be made on both sides.
 */
#include "coder/Encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "coder/Decoder.h"
#include "platform/UniAPI.h"

namespace {

class EncoderTest : public ::testing::Test {
protected:
    // The 0xEE fill shows which bytes a pass left untouched.
    EncoderTest() : buffer(64, 0xEE) { UniAPI::SetCurrentCodePage(437); }
    ~EncoderTest() override { UniAPI::SetCurrentCodePage(437); }

    // The length must not pass the 64 bytes of the buffer, as the range is not checked here.
    std::vector<uint8_t> Written(uint32_t length) const { return {buffer.begin(), buffer.begin() + length}; }

    std::vector<uint8_t> buffer;
    Encoder e;
};

TEST_F(EncoderTest, TenByteBufferTakesNineBytesAndFinishStoresTheNulInTheTenth) {
    e.Attach(buffer.data(), 10);
    e.PutU32(1);
    e.PutU32(2);
    e.PutU8(3);
    EXPECT_TRUE(e.IsOk());
    e.PutU8(4);
    EXPECT_FALSE(e.IsOk());
    uint32_t length = 0;
    // The result tells that a write was refused, yet the 4 + 4 + 1 bytes stored before it are
    // still counted and closed with the NUL.
    EXPECT_FALSE(e.Finish(&length));
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(buffer[9], 0);
    EXPECT_EQ(buffer[10], 0xEE);
    EXPECT_TRUE(e.IsOk());  // the next pass starts afresh
}

TEST_F(EncoderTest, PutU8NeedsOneByteBehindIt) {
    e.Attach(buffer.data(), 4);
    e.PutU16(0);
    e.PutU8(7);  // position capacity - 2
    EXPECT_TRUE(e.IsOk());
    e.PutU8(7);  // position capacity - 1
    EXPECT_FALSE(e.IsOk());
    EXPECT_EQ(e.GetPosition(), 3u);
}

TEST_F(EncoderTest, AfterOneFailedWriteNothingMoreIsWritten) {
    e.Attach(buffer.data(), 4);
    // Four bytes and the NUL need five, so this write is refused. The single byte after it would
    // fit, but the pass has already failed.
    e.PutU32(0x01020304);
    e.PutU8(9);
    uint32_t length = 99;
    EXPECT_FALSE(e.Finish(&length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 0);  // the NUL at position 0, nothing else
    EXPECT_EQ(buffer[1], 0xEE);
}

TEST_F(EncoderTest, NumbersInBothByteOrders) {
    e.Attach(buffer.data(), 64);
    e.PutU32(0x11223344);
    e.PutU24(0x556677);
    e.PutU16(0x8899);
    e.SetBigEndian(false);
    e.PutU32(0x11223344);
    e.PutU24(0x556677);
    e.PutU16(0x8899);
    uint32_t length = 0;
    ASSERT_TRUE(e.Finish(&length));
    EXPECT_EQ(Written(length), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x44,
                                                     0x33, 0x22, 0x11, 0x77, 0x66, 0x55, 0x99, 0x88}));
}

TEST_F(EncoderTest, WideTextKeepsItsCodeUnitsAsTheyLie) {
    e.Attach(buffer.data(), 64);
    e.PutWString8(u"ab");
    // The given count goes out high byte first as 00 01, while the unit keeps its order in memory,
    // 00 AC.
    e.PutWString16(u"\uAC00", 1);
    uint32_t length = 0;
    ASSERT_TRUE(e.Finish(&length));
    EXPECT_EQ(Written(length), (std::vector<uint8_t>{2, 'a', 0, 'b', 0, 0x00, 0x01, 0x00, 0xAC}));
}

TEST_F(EncoderTest, WideCountOverItsFieldFailsInsteadOfWritingACutCount) {
    std::u16string text(256, u'x');
    // 2000 bytes have ample room for 256 units, so only the one-byte count can cause the failure.
    std::vector<uint8_t> big(2000);
    e.Attach(big.data(), int32_t(big.size()));
    // Cut to a byte, 256 would become 0, and a reader would take the text for the next fields. Not
    // even the count byte is stored.
    e.PutWString8(text.c_str(), 256);
    EXPECT_FALSE(e.IsOk());
    uint32_t length = 0;
    e.Finish(&length);
    EXPECT_EQ(length, 0u);
    e.Attach(big.data(), int32_t(big.size()));
    e.PutWString8(text.c_str(), 255);
    EXPECT_TRUE(e.Finish(&length));
    EXPECT_EQ(length, 1u + 510u);
    EXPECT_EQ(big[0], 255);
}

TEST_F(EncoderTest, CodePageTextIsCutTo255Bytes) {
    std::vector<uint8_t> big(400);
    const std::u16string text(300, u'q');
    e.Attach(big.data(), int32_t(big.size()));
    // Code-page text over its limit is shortened and the pass goes on, unlike wide text, which
    // fails.
    e.PutString8(text.c_str());
    e.PutString8(u"");
    e.PutString8(u"hello", 2);
    e.PutCString(u"\u00E9t\u00E9");
    uint32_t length = 0;
    ASSERT_TRUE(e.Finish(&length));
    // The fields are 1 + 255, then 1, then 1 + 2, then three characters with their NUL and no
    // length byte: 264 in all.
    ASSERT_EQ(length, 1u + 255u + 1u + 3u + 4u);
    EXPECT_EQ(big[0], 255);
    EXPECT_EQ(big[255], 'q');
    EXPECT_EQ(big[256], 0);  // the empty text is its length byte alone
    EXPECT_EQ(std::vector<uint8_t>(big.begin() + 257, big.begin() + 264),
              (std::vector<uint8_t>{2, 'h', 'e', 0x82, 't', 0x82, 0}));
}

// A cut never splits a character: a double-byte character that would pass the field's 255
// bytes goes whole, in every code page that has them, and an odd byte of room stays unused.
TEST_F(EncoderTest, CodePageTextIsCutBetweenCharacters) {
    struct Case {
        unsigned codePage;
        std::u16string text;
        // Bytes expected after the cut. 127 double-byte characters make 254, a leading 'a' brings
        // that to 255, and "ab" leaves room for only 126 of them, 254 again.
        size_t length;
    } cases[] = {
        {949, std::u16string(200, u'\uD55C'), 254},
        {949, u"a" + std::u16string(200, u'\uD55C'), 255},
        {932, std::u16string(200, u'\u3042'), 254},
        {950, u"ab" + std::u16string(200, u'\u4E2D'), 254},
        {437, std::u16string(300, u'\u00E9'), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The fixture's destructor puts 437 back, so the last case does not reach the next test.
        UniAPI::SetCurrentCodePage(c.codePage);
        std::vector<uint8_t> big(400);
        e.Attach(big.data(), int32_t(big.size()));
        e.PutString8(c.text.c_str());
        e.PutU8(0x41);
        uint32_t length = 0;
        ASSERT_TRUE(e.Finish(&length));
        ASSERT_EQ(length, 1 + c.length + 1);
        EXPECT_EQ(big[0], c.length);
        // What follows the text is read as the next field, not as a trail byte.
        Decoder d;
        d.Attach(big.data(), int32_t(length));
        char16_t read[256];
        d.GetString8(read, 255);
        EXPECT_EQ(d.GetU8(), 0x41);
        EXPECT_TRUE(d.Finish());
        // Encoding the decoded text again must give the same bytes, and a replacement character
        // would betray half a character at the cut.
        EXPECT_EQ(UniAPI::ToCodePage(read), std::string(reinterpret_cast<const char*>(big.data()) + 1, c.length));
        EXPECT_EQ(std::u16string(read).find(u'\uFFFD'), std::u16string::npos);
    }
}

TEST_F(EncoderTest, CodePageText16CutsAt65535Bytes) {
    std::vector<uint8_t> big(70000);
    const std::u16string text(70000, u'z');
    e.Attach(big.data(), int32_t(big.size()));
    // 65535 is the largest 16-bit length, and the buffer has room for more, so the cut comes from
    // the length field.
    e.PutString16(text.c_str());
    uint32_t length = 0;
    ASSERT_TRUE(e.Finish(&length));
    EXPECT_EQ(length, 2u + 65535u);
    EXPECT_EQ(big[0], 0xFF);
    EXPECT_EQ(big[1], 0xFF);
}

TEST_F(EncoderTest, HugeCountsCannotWrapPastTheCapacity) {
    e.Attach(buffer.data(), 16);
    e.PutU8(1);
    // From position 1 this count wraps to 0 in 32 bits.
    e.Skip(0xFFFFFFFFu);
    EXPECT_FALSE(e.IsOk());
    e.Finish();
    e.Attach(buffer.data(), 16);
    e.PutU8(1);
    // 1 + 0xFFFFFFFE is still 0xFFFFFFFF, and only the byte for the NUL makes it wrap. The source
    // has 64 bytes, so the count must be refused before anything is copied.
    e.PutBytes(buffer.data(), 0xFFFFFFFEu);
    EXPECT_FALSE(e.IsOk());
    e.Finish();
    e.Attach(buffer.data(), 16);
    e.Skip(16);  // would leave no room for the NUL
    EXPECT_FALSE(e.IsOk());
    e.Finish();
    e.Attach(buffer.data(), 16);
    e.Skip(15);
    EXPECT_TRUE(e.Finish());
}

TEST_F(EncoderTest, FinishWithoutABufferWritesNothing) {
    Encoder fresh;
    fresh.PutU8(1);
    uint32_t length = 7;
    EXPECT_FALSE(fresh.Finish(&length));
    EXPECT_EQ(length, 0u);
    // With a capacity of 0 there is no place even for the NUL, so the first byte has to stay 0xEE.
    e.Attach(buffer.data(), 0);
    e.PutU8(1);
    EXPECT_FALSE(e.Finish());
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(EncoderTest, CompressedBlockRoundTrips) {
    std::vector<uint8_t> data(5000);
    // A pattern repeating every 13 bytes compresses well, which the check for a length below 5000
    // relies on.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i % 13);
    std::vector<uint8_t> big(8000);
    e.Attach(big.data(), int32_t(big.size()));
    e.PutCompressed(data.data(), uint32_t(data.size()));
    uint32_t length = 0;
    ASSERT_TRUE(e.Finish(&length));
    EXPECT_LT(length, data.size());

    Decoder d;
    d.Attach(big.data(), int32_t(length));
    std::vector<uint8_t> out(data.size());
    uint32_t inflated = 0;
    d.GetCompressed(out.data(), uint32_t(out.size()), &inflated);
    ASSERT_TRUE(d.Finish());
    EXPECT_EQ(inflated, data.size());
    EXPECT_EQ(out, data);

    // The same block does not inflate within a smaller limit.
    d.Attach(big.data(), int32_t(length));
    // One byte short of the 5000 the block holds; the length is set back to 0 on failure.
    d.GetCompressed(out.data(), uint32_t(out.size() - 1), &inflated);
    EXPECT_FALSE(d.Finish());
    EXPECT_EQ(inflated, 0u);
}

}  // namespace
