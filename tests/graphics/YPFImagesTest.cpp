/*
 * Parses sprite files built in memory and checks what the accessors of YPFImages return. One file
 * is written byte by byte through a small little-endian builder, another comes from the world
 * generator's writer, so the reader is tested both against fixed bytes and against that writer.
 * The hand-written file is the base of several tests: they patch its header at fixed positions,
 * cut its tail or count back from its end. A change to its layout therefore means changing those
 * numbers too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian byte builder for hand-written files.
struct Hand {
    Bytes b;
    // Keeps the low 8 bits of the value and returns the builder, so that wider writes and whole
    // records can be chained.
    Hand& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first: 0xFFFE becomes FE FF, which reads back as -2 where the field is signed.
    // Higher bits are dropped by the byte writer.
    Hand& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Hand& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Hand& raw(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
};

// Hands back the object even when parsing fails, so that a test can check what a refused file
// leaves behind. The result flag is optional.
std::unique_ptr<YPFImages> Open(const Bytes& bytes, bool* ok = nullptr) {
    auto images = std::make_unique<YPFImages>();
    bool parsed = images->Parse(std::make_unique<MemorySource>(bytes));
    if (ok) *ok = parsed;
    return images;
}

// One object: a frame without runs, a frame with all three groups and a data block, an action
// whose loop 0 repeats elements 1..2, one state, and two transitions for the same pair.
Bytes HandFile() {
    // The index is built before the header because the header stores where the index ends.
    Hand index;
    index.u16(1);                                  // objects
    index.u32(3).u32(0);                           // object data: 3 bytes at offset 0
    index.u16(2);                                  // frames
    index.u16(0xFFFE).u16(0xFFFD).u16(4).u16(5);   // top -2, left -3, bottom 4, right 5
    index.u32(8);                                  // flags: no run block
    index.u32(0);                                  // data ref: none (no offset follows)
    index.u16(0).u16(0).u16(2).u16(3);             // 3 x 2
    index.u32(1 | 4);                              // depth + colour, with runs
    // 14 bytes are a row table of 2 rows at 4 bytes each plus 6 bytes of runs. Offsets count from
    // the end of the index, and 3 skips the object data.
    index.u32(8 + 6).u32(3);                       // run size 14, offset 3
    // The colours start after the runs, at 3 + 14 = 17, and take 2 bytes for each of the 5 opaque
    // pixels. Here the offset comes before the size, the reverse of the run block.
    index.u32(17).u32(10);                         // colour offset 17, size 10
    index.u8(3).u16(0xBEEF).u16(7).u32(27).u32(0); // depth mode 3, kept, z 7, offset 27, size 0
    index.u32(2).u32(27);                          // frame data: 2 bytes at 27
    index.u16(1);                                  // actions
    index.u32(0);                                  // no action data
    index.u8(1).u8(2).u8(1).u8(2);                 // loop 0: low 1 high 2 over 1..2
    // The other two loops, four zero bytes each. An action record has room for three loops,
    // whether they are used or not.
    index.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    index.u16(3);
    // The elements show frames 0, 1 and 0 for 100 ms each, and the last zero is an empty data
    // reference without an offset.
    for (int i = 0; i < 3; ++i) index.u16(i & 1).u32(100).u32(0);
    index.u16(1);                                  // states
    index.u32(0).u16(2);
    index.u8(1).u8(20).u8(30).u16(1).u32(250).u32(0);  // frame element
    index.u8(0).u8(0).u8(70).u16(0).u32(0);            // action element: no duration field
    index.u16(2);                                  // transitions
    // Each record holds the two states, the action and an empty data reference.
    index.u16(0).u16(1).u16(5).u32(0);
    index.u16(0).u16(1).u16(0).u32(0);             // same pair: replaces the first

    Hand file;
    file.u16(0x1234).u16(11).u16(22).u32(4).u32(0);
    // The header is 18 bytes long with this field included, so the index ends at 18 plus its own
    // size. Every data offset is relative to that point.
    file.u32(static_cast<uint32_t>(18 + index.b.size()));
    file.b.insert(file.b.end(), index.b.begin(), index.b.end());
    file.raw({'a', 'b', 'c'});                     // object data
    // An entry gives where its row starts within the run bytes. Row 0 takes two bytes, so row 1
    // starts at 2; the odd value 0x55 would show up if row 0's entry were used.
    file.u32(0x55).u32(2);                         // row table: row 0's entry is not read
    file.raw({0xF8, 0x03, 0x00, 0x01, 0xF8, 0x02}); // row 0: 3 opaque; row 1: 1 clear, 2 opaque
    file.u16(0xF800).u16(0x07E0).u16(0x001F).u16(0xFFFF).u16(0x8410);
    file.raw({'x', 'y'});                          // frame data
    return file.b;
}

// Walks through each record of the hand-written file and compares it with the bytes that were put
// in, including the fields that are absent.
TEST(YPFImages, HandWrittenFile) {
    bool ok = false;
    auto images = Open(HandFile(), &ok);
    ASSERT_TRUE(ok);
    YPFImages& y = *images;
    EXPECT_EQ(y.GetKept1(), 11);
    EXPECT_EQ(y.GetKept2(), 22);
    EXPECT_EQ(y.GetDepthCellSize(), 4u);
    EXPECT_EQ(y.GetPalette(), nullptr);
    ASSERT_EQ(y.GetObjectCount(), 1);
    ASSERT_EQ(y.GetFrameCount(0), 2);

    const YPFFrame* plain = y.GetFrame(0, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->flags, 8u);
    EXPECT_EQ(plain->top, -2);
    EXPECT_EQ(plain->left, -3);
    // Right minus left, 5 - (-3) = 8; the height is likewise 4 - (-2) = 6.
    EXPECT_EQ(plain->Width(), 8);
    EXPECT_EQ(plain->Height(), 6);
    EXPECT_EQ(plain->runTablePos, -1);
    EXPECT_EQ(plain->colourPos, -1);
    EXPECT_EQ(plain->depthPos, -1);
    EXPECT_EQ(plain->zHeight, 0);
    // Starts at a value no block can have, so the zero below proves that the call writes the size
    // even when there is no data.
    int32_t size = -5;
    EXPECT_EQ(y.GetFrameData(0, 0, &size), nullptr);
    EXPECT_EQ(size, 0);

    // The data area behind the index has 3 + 14 + 10 + 2 = 29 bytes, so the index ends 29 bytes
    // before the end of the file. Stored offsets are compared as positions in the whole file.
    const uint32_t indexEnd = static_cast<uint32_t>(HandFile().size() - 29);
    const YPFFrame* full = y.GetFrame(0, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->runTablePos, static_cast<int32_t>(indexEnd + 3));
    EXPECT_EQ(full->runDataPos, full->runTablePos + 8);
    // The stored run size of 14 includes the 8 bytes of the row table; what remains is 6.
    EXPECT_EQ(full->runDataSize, 6);
    EXPECT_EQ(full->colourPos, static_cast<int32_t>(indexEnd + 17));
    EXPECT_EQ(full->colourSize, 10);
    EXPECT_EQ(full->depthMode, 3);
    EXPECT_EQ(full->depthKept, 0xBEEF);
    EXPECT_EQ(full->zHeight, 7);
    const uint8_t* data = y.GetFrameData(0, 1, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::memcmp(data, "xy", 2), 0);
    EXPECT_EQ(y.GetFrameData(0, 1), data) << "a block is read once";
    data = y.GetObjectData(0, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, "abc", 3), 0);

    Rect box;
    // The first frame's box already contains the second one's, 0, 0, 2, 3, so the box around both
    // equals the first.
    y.GetObjectRect(0, box);
    EXPECT_EQ(box, (Rect{-2, -3, 4, 5}));

    ASSERT_EQ(y.GetActionCount(0), 1);
    ASSERT_EQ(y.GetActionElemCount(0, 0), 3);
    uint16_t frame = 9;
    uint32_t duration = 0;
    EXPECT_TRUE(y.GetActionElem(0, 0, 1, &frame, &duration));
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(duration, 100u);
    uint8_t repeats[6], ranges[6];
    y.GetActionRepeats(0, 0, repeats, ranges);
    EXPECT_EQ(repeats[0], 1);
    EXPECT_EQ(repeats[1], 2);
    EXPECT_EQ(ranges[0], 1);
    EXPECT_EQ(ranges[1], 2);
    uint32_t shortest = 0, longest = 0;
    // One pass takes 300 ms and each repeat of elements 1..2 adds 200. One repeat gives 500, two
    // give 700.
    y.GetActionDuration(0, 0, &shortest, &longest);
    EXPECT_EQ(shortest, 500u);
    EXPECT_EQ(longest, 700u);

    ASSERT_EQ(y.GetStateCount(0), 1);
    ASSERT_EQ(y.GetStateElemCount(0, 0), 2);
    EXPECT_EQ(y.GetStateElemKind(0, 0, 0), 1u);
    EXPECT_EQ(y.GetStateElemKind(0, 0, 1), 0u);
    uint16_t number = 0;
    uint32_t repeat = 0, weight = 0;
    y.GetStateElem(0, 0, 0, &number, &repeat, &weight, &duration);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(repeat, 20u);
    EXPECT_EQ(weight, 30u);
    EXPECT_EQ(duration, 250u);
    // The repeat output may be left out. The duration still holds 250 from the call before, so the
    // zero shows that it is written for an action element too.
    y.GetStateElem(0, 0, 1, &number, nullptr, &weight, &duration);
    EXPECT_EQ(weight, 70u);
    EXPECT_EQ(duration, 0u);

    uint16_t action = 99;
    EXPECT_TRUE(y.FindTransition(0, 0, 1, &action));
    EXPECT_EQ(action, 0) << "the later transition of a pair wins";
    EXPECT_FALSE(y.FindTransition(0, 1, 0, &action));
    EXPECT_EQ(y.GetTransitionData(0, 1, 0, &size), nullptr);
    EXPECT_EQ(size, 0);
}

// Object, frame, action, element and state numbers that are negative or too large give zero, null
// or false, and a rectangle passed in is cleared instead of keeping its old contents.
TEST(YPFImages, NumbersOutsideTheFileReadAsEmpty) {
    auto images = Open(HandFile());
    YPFImages& y = *images;
    EXPECT_EQ(y.GetFrameCount(-1), 0);
    EXPECT_EQ(y.GetFrameCount(1), 0);
    EXPECT_EQ(y.GetFrame(0, 2), nullptr);
    EXPECT_EQ(y.GetFrame(0, -1), nullptr);
    EXPECT_EQ(y.GetActionElemCount(0, 1), 0);
    EXPECT_FALSE(y.GetActionElem(0, 0, 3, nullptr, nullptr));
    EXPECT_EQ(y.GetStateElemCount(0, 5), 0);
    EXPECT_EQ(y.GetActionData(0, 7), nullptr);
    Rect box{1, 1, 1, 1};
    y.GetObjectRect(3, box);
    EXPECT_EQ(box, Rect{});
}

// Builds a file with a palette and 2-byte depth cells through the writer, then reads back one
// value from each kind of record.
TEST(YPFImages, WriterRoundTripWithPalette) {
    worldgen::YPFFileDesc file;
    file.cellSize = 2;
    std::array<uint16_t, 256> palette{};
    // Multiplying by 257 puts the same byte in both halves, so entry 255 is 0xFFFF.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 257);
    file.palette = palette;
    auto& object = file.objects.emplace_back();
    object.data = {1, 2, 3, 4};
    worldgen::SourceImage picture(5, 4, 31, 0);
    // The 20 indexes fill the 5 x 4 picture, one for each pixel.
    picture.index.assign(20, 7);
    object.frames.push_back(worldgen::YPFFrameDesc::FromImage(picture, 2, 3, true));
    object.frames.back().data = {9};
    object.actions.emplace_back().elems = {{0, 40, {5, 6}}, {0, 60, {}}};
    object.states.emplace_back().elems = {{0, 10, 100, 0, 0, {}}};
    object.transitions = {{0, 0, 0, {8, 8}}};

    bool ok = false;
    auto images = Open(file.Build(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(images->GetPalette(), nullptr);
    EXPECT_EQ(images->GetPalette()[255], 0xFFFF);
    EXPECT_EQ(images->GetDepthCellSize(), 2u);
    Rect box;
    images->GetFrameRect(0, 0, box);
    // The origin 2, 3 is across and down, while the rectangle starts with its top: -3 to -3 + 4 =
    // 1, and left -2 to -2 + 5 = 3.
    EXPECT_EQ(box, (Rect{-3, -2, 1, 3}));
    // With a palette a pixel takes one byte, so 5 x 4 pixels make 20 bytes. The hand-written file,
    // without one, uses two.
    EXPECT_EQ(images->GetFrame(0, 0)->colourSize, 20);
    int32_t size = 0;
    EXPECT_EQ(images->GetActionElemData(0, 0, 0, &size)[1], 6);
    EXPECT_EQ(images->GetTransitionData(0, 0, 0, &size)[0], 8);
    EXPECT_EQ(images->GetObjectData(0, &size)[3], 4);
    EXPECT_EQ(images->GetStateElemKind(0, 0, 0), 0u);
}

// Each case spoils one header value or the length of an otherwise good file. The last case is a
// boundary that must still be accepted.
TEST(YPFImages, DamagedFiles) {
    const Bytes good = HandFile();
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    Bytes shortHeader(good.begin(), good.begin() + 12);
    Bytes endInHeader = good;
    // Bytes 14 to 17 hold the index end, low byte first. 17 is one less than the 18 bytes of the
    // header.
    endInHeader[14] = 17;
    endInHeader[15] = endInHeader[16] = endInHeader[17] = 0;
    Bytes endPastEntry = good;
    // The highest byte of the index end, which lifts it above a billion, far past the file's
    // length.
    endPastEntry[17] = 0x40;
    Bytes paletteMissing = good;
    paletteMissing[10] = 1;  // says a palette follows, but the entry is too short for one
    // This lengthens the file with zeros, yet 400 bytes still cannot hold a palette of 256
    // two-byte colours, which needs 512.
    paletteMissing.resize(400);
    Bytes endAtHeader = good;
    // An index that ends right where the header does has no bytes at all; its object count reads
    // as zero.
    endAtHeader[14] = 18;
    endAtHeader[15] = endAtHeader[16] = endAtHeader[17] = 0;
    const Case cases[] = {
        {"header cut short", shortHeader, false},
        {"index end inside the header", endInHeader, false},
        {"index end past the entry", endPastEntry, false},
        {"palette cut short", paletteMissing, false},
        {"empty index", endAtHeader, true},
    };
    for (const Case& c : cases) {
        // Starts as the wrong answer, so the check passes only if the parse result was really
        // stored.
        bool ok = !c.accepted;
        auto images = Open(c.bytes, &ok);
        EXPECT_EQ(ok, c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(images->GetObjectCount(), 0) << c.what;
        }
    }
}

TEST(YPFImages, CountsAndShortIndexes) {
    // An object count of 0x8000 and above gives no records.
    Hand big;
    // The index ends at 20: the 18 header bytes and the two bytes of the count.
    big.u16(0).u16(0).u16(0).u32(1).u32(0).u32(20).u16(0x8000);
    bool ok = false;
    auto images = Open(big.b, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(images->GetObjectCount(), 0);

    // Reads past the end of the index give zeros: two objects, the second all zeros.
    Hand cut;
    // The 8 index bytes hold the object count, the first object's empty data reference and its
    // frame count of 1. The frame itself lies past the end.
    cut.u16(0).u16(0).u16(0).u32(1).u32(0).u32(18 + 8).u16(2).u32(0).u16(1);
    images = Open(cut.b, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(images->GetObjectCount(), 2);
    ASSERT_EQ(images->GetFrameCount(0), 1);
    EXPECT_EQ(images->GetFrame(0, 0)->Width(), 0);
    // Flags of zero lack the bit for no run block, so the frame has one at offset 0, which is the
    // index end, 18 + 8 = 26.
    EXPECT_EQ(images->GetFrame(0, 0)->runTablePos, 26) << "runs group of zeros";
    EXPECT_EQ(images->GetFrameCount(1), 0);

    // The largest count on an index that ends right after it: every object is there and empty.
    Hand most;
    // 0x7FFF is the highest count below the limit tested above, so the last object is number
    // 0x7FFE.
    most.u16(0).u16(0).u16(0).u32(1).u32(0).u32(20).u16(0x7FFF);
    images = Open(most.b, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(images->GetObjectCount(), 0x7FFF);
    EXPECT_EQ(images->GetFrameCount(0x7FFE), 0);
    EXPECT_EQ(images->GetActionCount(0x7FFE), 0);
    EXPECT_EQ(images->GetFrame(0x7FFE, 0), nullptr);
    Rect box{1, 1, 1, 1};
    images->GetObjectRect(0x7FFE, box);
    EXPECT_EQ(box, Rect{});
}

// A block that does not fit in the file reads as null with size 0, while blocks that lie before
// the cut can still be read.
TEST(YPFImages, DataBlockOutsideTheEntry) {
    Bytes file = HandFile();
    file.resize(file.size() - 2);  // the frame's data block now runs past the end
    auto images = Open(file);
    int32_t size = 7;
    EXPECT_EQ(images->GetFrameData(0, 1, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(images->GetObjectData(0, &size), nullptr);
}

}  // namespace
