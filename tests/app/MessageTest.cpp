/*
 * Pins down the byte format of Message records and what decoding refuses. OneEntry writes a header
 * by hand and operator+ appends the values, so expected and damaged records do not depend on the
 * encoder under test. A record is a four-byte code, a four-byte entry count, the entries and one
 * closing zero byte; numbers go high byte first, but UTF-16 characters go low byte first. The
 * tests compare encoded bytes, decode them into another Message and read the values back by type,
 * name and index.
 */
#include "app/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Encode(const Message& m) {
    // The 0xEE filling makes a byte that the encoder counted but did not write show up in the
    // comparison.
    std::vector<uint8_t> bytes(m.GetEncodedSize(), 0xEE);
    EXPECT_TRUE(m.Encode(bytes.data(), uint32_t(bytes.size())));
    return bytes;
}

// Header of a record with one entry of the given type and a one-letter name.
std::vector<uint8_t> OneEntry(uint8_t type, uint32_t count) {
    // These are 19 bytes: code, entry count 1, four-byte type, name length in characters, the name
    // as UTF-16, and the value count. The values and the closing zero are left to the caller.
    return {'T', 'E', 'S', 'T', 0, 0, 0, 1, 0, 0, 0, type, 1, 'n', 0,
            uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MessageTest, EmptyRecordIsNineBytes) {
    Message m('DGcl');
    EXPECT_EQ(m.GetEncodedSize(), 9u);
    EXPECT_EQ(Encode(m), (std::vector<uint8_t>{'D', 'G', 'c', 'l', 0, 0, 0, 0, 0}));
    Message back(0);
    // An entry put in beforehand shows that Decode replaces the old contents instead of adding to
    // them.
    back.AddInt32(u"stale", 1);
    ASSERT_TRUE(back.Decode(Encode(m).data(), 9));
    EXPECT_EQ(back.code, uint32_t('DGcl'));
    EXPECT_EQ(back.GetEntryCount(), 0u);
}

TEST(MessageTest, ByteLayoutOfTextPointAndRect) {
    Message text('TEST');
    text.AddString(u"n", u"abc");
    // The text length counts characters, not bytes: 3 for "abc", followed by six bytes.
    EXPECT_EQ(Encode(text), (OneEntry(10, 1) + std::vector<uint8_t>{0, 0, 0, 3, 'a', 0, 'b', 0, 'c', 0, 0}));

    Message point('TEST');
    Point p;
    point.AddPoint(u"n", MakePoint(p, 10, 20));
    EXPECT_EQ(Encode(point), (OneEntry(6, 1) + std::vector<uint8_t>{0, 0, 0, 10, 0, 0, 0, 20, 0}));

    Message rect('TEST');
    Rect r;
    rect.AddRect(u"n", MakeRect(r, 1, 2, 3, 4));
    EXPECT_EQ(Encode(rect), (OneEntry(7, 1) + std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0}));

    Message pointer('TEST');
    pointer.AddPointer(u"n", &rect);
    pointer.AddPointer(u"n", &rect);
    // Pointers are counted but carry no bytes, so only the closing zero follows the count of 2.
    EXPECT_EQ(Encode(pointer), (OneEntry(8, 2) + std::vector<uint8_t>{0}));
}

TEST(MessageTest, EntriesAreFoundByTypeAndName) {
    Message m('TEST');
    m.AddInt32(u"Value", -5);
    m.AddString(u"Value", u"text");
    m.AddInt32(u"Value", 6);
    m.AddInt32(u"Value", 7);
    // Type and name together form the key. The three integers share one entry and the text has its
    // own, though all four were added as "Value".
    EXPECT_EQ(m.GetEntryCount(), 2u);
    int32_t v = 0;
    EXPECT_TRUE(m.GetInt32(u"Value", &v, 0));
    EXPECT_EQ(v, -5);
    EXPECT_TRUE(m.GetInt32(u"Value", &v, 2));
    EXPECT_EQ(v, 7);
    // The 42 must survive the failed lookups below, which shows that a failure leaves the output
    // alone.
    v = 42;
    EXPECT_FALSE(m.GetInt32(u"Value", &v, 3));
    EXPECT_FALSE(m.GetInt32(u"Value", &v, -1));
    EXPECT_FALSE(m.GetInt32(u"Other", &v));
    // The type has to match exactly: a stored int32 is not handed out as a uint32.
    EXPECT_FALSE(m.GetUInt32(u"Value", reinterpret_cast<uint32_t*>(&v)));
    EXPECT_EQ(v, 42);

    char16_t buffer[16];
    // On entry the length is the room in characters without the terminator, on return the number
    // copied. With room for 2, "text" comes back as "te" and a zero.
    uint32_t length = 2;
    ASSERT_TRUE(m.GetString(u"Value", buffer, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(std::u16string(buffer), u"te");
    // One less than the buffer's 16, to leave a place for the terminator.
    length = 15;
    ASSERT_TRUE(m.GetString(u"Value", buffer, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::u16string(buffer), u"text");
}

TEST(MessageTest, EveryTypeRoundTrips) {
    Message m('UPRO');
    // The values have high bits set, are negative or pass 16 bits (40000 does not fit an int16_t),
    // so that a wrong width, sign or byte order changes the result.
    m.AddUInt32(u"u32", 0xFEDCBA98);
    m.AddInt32(u"i32", -123456);
    m.AddUInt16(u"u16", 0xBEEF);
    m.AddInt16(u"i16", -2);
    m.AddUInt8(u"u8", 200);
    m.AddInt8(u"i8", -100);
    m.AddPoint(u"pt", Point{-7, 9});
    m.AddRect(u"rc", Rect{1, -2, 3, 40000});
    m.AddString(u"s", u"\uAC00x");
    m.AddString(u"s", u"");
    const uint8_t blob[] = {0, 1, 2, 255};
    m.AddBytes(u"b", blob, sizeof blob);
    m.AddColor(u"c", Color{1, 2, 3, 4});
    m.AddValue9(u"v9", 77);

    const std::vector<uint8_t> bytes = Encode(m);
    Message back(0);
    ASSERT_TRUE(back.Decode(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(back.code, uint32_t('UPRO'));
    EXPECT_EQ(back.GetEntryCount(), m.GetEntryCount());
    uint32_t u32 = 0;
    int32_t i32 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint8_t u8 = 0;
    int8_t i8 = 0;
    Point pt;
    Rect rc;
    Color c;
    EXPECT_TRUE(back.GetUInt32(u"u32", &u32));
    EXPECT_EQ(u32, 0xFEDCBA98u);
    EXPECT_TRUE(back.GetInt32(u"i32", &i32));
    EXPECT_EQ(i32, -123456);
    EXPECT_TRUE(back.GetUInt16(u"u16", &u16));
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_TRUE(back.GetInt16(u"i16", &i16));
    EXPECT_EQ(i16, -2);
    EXPECT_TRUE(back.GetUInt8(u"u8", &u8));
    EXPECT_EQ(u8, 200);
    EXPECT_TRUE(back.GetInt8(u"i8", &i8));
    EXPECT_EQ(i8, -100);
    EXPECT_TRUE(back.GetPoint(u"pt", &pt));
    EXPECT_EQ(pt, (Point{-7, 9}));
    EXPECT_TRUE(back.GetRect(u"rc", &rc));
    EXPECT_EQ(rc, (Rect{1, -2, 3, 40000}));
    char16_t text[8];
    uint32_t length = 7;
    EXPECT_TRUE(back.GetString(u"s", text, &length, 0));
    EXPECT_EQ(std::u16string(text), u"\uAC00x");
    length = 7;
    EXPECT_TRUE(back.GetString(u"s", text, &length, 1));
    EXPECT_EQ(length, 0u);
    uint8_t out[8];
    // Bytes get no terminator, so here the whole buffer can be offered.
    length = sizeof out;
    EXPECT_TRUE(back.GetBytes(u"b", out, &length));
    EXPECT_EQ(std::vector<uint8_t>(out, out + length), std::vector<uint8_t>(blob, blob + sizeof blob));
    EXPECT_TRUE(back.GetColor(u"c", &c));
    EXPECT_EQ(c, (Color{1, 2, 3, 4}));
    // The further value carries no bytes: it comes back as a value of 0.
    EXPECT_TRUE(back.GetValue9(u"v9", &u32));
    EXPECT_EQ(u32, 0u);
}

TEST(MessageTest, TheLaterOfTwoEqualKeysWins) {
    // Both entries have type 4 and the name "n"; the first holds 1 and 2, the second only 9. The
    // last zero closes the record.
    const std::vector<uint8_t> bytes = std::vector<uint8_t>{'T', 'E', 'S', 'T', 0, 0, 0, 2} +
                                       std::vector<uint8_t>{0, 0, 0, 4, 1, 'n', 0, 0, 0, 0, 2, 1, 2} +
                                       std::vector<uint8_t>{0, 0, 0, 4, 1, 'n', 0, 0, 0, 0, 1, 9, 0};
    Message m(0);
    ASSERT_TRUE(m.Decode(bytes.data(), uint32_t(bytes.size())));
    uint8_t v = 0;
    EXPECT_TRUE(m.GetUInt8(u"n", &v, 0));
    EXPECT_EQ(v, 9);
    // Index 1 would give 2 if the second entry had been merged into the first instead of replacing
    // it.
    EXPECT_FALSE(m.GetUInt8(u"n", &v, 1));
}

TEST(MessageTest, PointersNeverComeFromAFile) {
    // The count of 3 is followed by four bytes that could pass for an address. Decode still
    // succeeds, although 0xDE stands where the closing zero would be.
    const std::vector<uint8_t> bytes = OneEntry(8, 3) + std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF};
    Message m(0);
    ASSERT_TRUE(m.Decode(bytes.data(), uint32_t(bytes.size())));
    // Starts out non-null, so that the null read below must have been written by GetPointer.
    void* p = &m;
    EXPECT_TRUE(m.GetPointer(u"n", &p, 2));
    EXPECT_EQ(p, nullptr);

    // Values without bytes are few in any record, and a record holding them round-trips.
    Message many('TEST');
    for (int i = 0; i < 4096; ++i) many.AddPointer(u"p", &m);
    std::vector<uint8_t> encoded = Encode(many);
    EXPECT_TRUE(m.Decode(encoded.data(), uint32_t(encoded.size())));
    // The 4097th value without bytes is one too many. The limit covers the whole record, since
    // this one sits in an entry of its own type.
    many.AddValue9(u"v", 1);
    encoded = Encode(many);
    EXPECT_FALSE(m.Decode(encoded.data(), uint32_t(encoded.size())));
}

TEST(MessageTest, DamagedRecordsFailCleanly) {
    Message source('TEST');
    source.AddString(u"n", u"hello");
    const std::vector<uint8_t> good = Encode(source);
    // Each case aims at one check. A text length of 0x80000000 doubled to bytes wraps to 0 in 32
    // bits, a type of 0xFF must fail even with no values, and cutting four bytes off the good
    // record removes the closing zero, the last letter and half of the one before.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"text length 0x80000000", OneEntry(10, 1) + std::vector<uint8_t>{0x80, 0, 0, 0, 'a', 0}},
        {"text length 0xFFFFFFFF", OneEntry(10, 1) + std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}},
        {"byte length past the end", OneEntry(11, 1) + std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0xFF, 1}},
        {"huge count of numbers", OneEntry(0, 0x7FFFFFFF) + std::vector<uint8_t>{0, 0, 0, 1}},
        {"huge count of texts", OneEntry(10, 0x10000000) + std::vector<uint8_t>{0, 0, 0, 0}},
        {"huge count of pointers", OneEntry(8, 0x7FFFFFFF) + std::vector<uint8_t>{0}},
        {"unknown type", OneEntry(13, 1) + std::vector<uint8_t>{0, 0, 0, 1}},
        {"type far above 12", OneEntry(0xFF, 0) + std::vector<uint8_t>{0}},
        {"name longer than 63", {'T', 'E', 'S', 'T', 0, 0, 0, 1, 0, 0, 0, 0, 64}},
        {"entry count past the data", {'T', 'E', 'S', 'T', 0x7F, 0xFF, 0xFF, 0xFF, 0}},
        {"truncated header", {'T', 'E', 'S'}},
        {"truncated text", std::vector<uint8_t>(good.begin(), good.end() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Message m(0);
        EXPECT_FALSE(m.Decode(c.bytes.data(), uint32_t(c.bytes.size())));
        // A failed Decode leaves no entries behind, not even ones read before the damage.
        EXPECT_EQ(m.GetEntryCount(), 0u);
    }
}

// One-byte values take many times their encoded size once decoded: a record made of them is
// refused past a few times its own size, while a normal number of them loads.
TEST(MessageTest, DecodedSizeIsBoundedByTheRecordsSize) {
    // 2,097,152 one-byte values, all really present in the data, so the refusal comes from the
    // decoded size and not from a short record.
    constexpr uint32_t kMany = 2u << 20;
    const std::vector<uint8_t> many = OneEntry(Message::kUInt8, kMany) + std::vector<uint8_t>(kMany, 7);
    Message m(0);
    EXPECT_FALSE(m.Decode(many.data(), uint32_t(many.size())));
    constexpr uint32_t kSome = 1000;
    const std::vector<uint8_t> some = OneEntry(Message::kUInt8, kSome) + std::vector<uint8_t>(kSome, 7);
    EXPECT_TRUE(m.Decode(some.data(), uint32_t(some.size())));
}

TEST(MessageTest, EncodingIntoTooSmallABufferFails) {
    Message m('TEST');
    m.AddString(u"name", u"some text");
    std::vector<uint8_t> bytes(m.GetEncodedSize());
    // One byte too few must fail, while the exact size is enough.
    EXPECT_FALSE(m.Encode(bytes.data(), uint32_t(bytes.size() - 1)));
    EXPECT_TRUE(m.Encode(bytes.data(), uint32_t(bytes.size())));
}

}  // namespace
