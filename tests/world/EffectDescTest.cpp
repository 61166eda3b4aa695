// Effect descriptions: the layout read field by field, the version differences, the ids and the
// cache, and damaged files refused whole.
#include "world/EffectDesc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/EffectContent.h"

namespace {

// Little-endian bytes written field by field.
struct ByteWriter {
    // Read directly by HandWritten: the size so far is the offset of the next field.
    std::vector<uint8_t> b;
    ByteWriter& U8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Low byte first; U8 drops the higher bits. 1003 is 0x03EB and becomes EB 03.
    ByteWriter& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    ByteWriter& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // Writes the float's bit pattern, not its value converted to an integer.
    ByteWriter& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
};

// Offsets of the hand-written file's fields that the damaged-file table changes.
struct Layout {
    // The offsets are noted while writing, so the damage table stays right when fields before them
    // change length.
    size_t createEffectIndex = 0;
    size_t effectSuccessorIndex = 0;
    size_t hitKind = 0;
};

// A minimal version-8 file: a directed create step, its effect, and a hit mark after both.
std::vector<uint8_t> HandWritten(Layout* layout = nullptr) {
    ByteWriter f;
    // Version, start element and element count, so the start lies at offset 2 and the count at
    // offset 4. The damage table uses these two numbers directly.
    f.U16(8).U16(0).U16(3);
    // 0: create effects, one successor (element 2, weight 100).
    f.U8(0).U16(1).U16(2).U8(100);
    f.U8(1).U16(2).U16(3);                       // directed, count 2..3
    // The fields are signed 16-bit, so 0xFFFF here reads back as -1, and 0xFFF8 further down as
    // -8.
    f.U16(1).U16(2).U16(0xFFFF);                 // angle min 1, 2, -1
    f.U16(4).U16(5).U16(6);                      // angle max
    // All these floats are exact in binary, which lets the test compare them with plain equality.
    f.F32(0.5f).F32(-1.0f).F32(2.0f);            // offset min
    f.F32(1.5f).F32(0.0f).F32(2.25f);            // offset max
    f.U16(7).U8(0).U8(1).U8(0);                  // angle seed, spreads
    f.U16(0xFFF8).U8(1).U8(0).U8(1);             // offset seed -8, spreads
    if (layout) layout->createEffectIndex = f.b.size();
    f.U16(1);                                    // the effect: element 1
    // 1: effect.
    f.U8(2).U16(1003).U8(9).U32(500).U32(1);
    // Only the first and last of the 100 positions carry values. A reader with a wrong count or
    // stride then misses the last one or shifts every field behind it.
    for (int k = 0; k < 100; ++k) {
        const float x = k == 0 ? 1.0f : k == 99 ? -1.0f : 0.0f;
        const float y = k == 0 ? 2.0f : 0.0f;
        const float z = k == 0 ? 3.0f : k == 99 ? 0.5f : 0.0f;
        f.F32(x).F32(y).F32(z);
    }
    for (int k = 0; k < 100; ++k) f.U8(k == 0 ? 10 : 0).U8(k == 0 ? 20 : 0).U8(k == 0 ? 30 : 0);
    for (int k = 0; k < 100; ++k) f.F32(k == 0 ? 0.5f : k == 1 ? -1.0f : 0.0f);
    f.U16(1);
    if (layout) layout->effectSuccessorIndex = f.b.size();
    f.U16(2).U8(50);
    // 2: mark the hit, no successors.
    if (layout) layout->hitKind = f.b.size();
    // The successor count is the last field of the file, so even a cut of one byte leaves it
    // incomplete.
    f.U8(8).U16(0);
    return f.b;
}

TEST(EffectDesc, HandWrittenFileReadFieldByField) {
    const std::vector<uint8_t> file = HandWritten();
    const auto desc = DecodeEffectDesc(file.data(), static_cast<int32_t>(file.size()));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->version, 8);
    EXPECT_TRUE(desc->directed);
    ASSERT_EQ(desc->elements.size(), 3u);
    // start points at an object owned by elements, so it is valid only as long as the description
    // lives.
    ASSERT_EQ(desc->start, desc->elements[0].get());

    // The cast is unchecked and relies on element 0 having been written as a create step; the kind
    // is compared on the next line.
    const auto& create = static_cast<const CreateEffectsAction&>(*desc->elements[0]);
    EXPECT_EQ(create.kind, Elem::kCreateEffects);
    ASSERT_EQ(create.successors.size(), 1u);
    // The file stores element numbers; after decoding they are pointers into the same list.
    EXPECT_EQ(create.successors[0].element, desc->elements[2].get());
    EXPECT_EQ(create.successors[0].weight, 100);
    EXPECT_TRUE(create.directed);
    EXPECT_EQ(create.countMin, 2);
    EXPECT_EQ(create.countMax, 3);
    // The angles are plain arrays of three. The two pointers select the vector's range
    // constructor, so whole arrays are compared at once.
    EXPECT_EQ((std::vector<int16_t>{create.angleMin, create.angleMin + 3}), (std::vector<int16_t>{1, 2, -1}));
    EXPECT_EQ((std::vector<int16_t>{create.angleMax, create.angleMax + 3}), (std::vector<int16_t>{4, 5, 6}));
    EXPECT_EQ((std::vector<float>{create.offsetMin, create.offsetMin + 3}), (std::vector<float>{0.5f, -1.0f, 2.0f}));
    EXPECT_EQ((std::vector<float>{create.offsetMax, create.offsetMax + 3}), (std::vector<float>{1.5f, 0.0f, 2.25f}));
    EXPECT_EQ(create.angleSeed, 7);
    EXPECT_EQ((std::vector<uint8_t>{create.angleSpread, create.angleSpread + 3}), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(create.offsetSeed, -8);
    EXPECT_EQ((std::vector<uint8_t>{create.offsetSpread, create.offsetSpread + 3}), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(create.effect, desc->elements[1].get());

    const auto& effect = static_cast<const Effect&>(*desc->elements[1]);
    EXPECT_EQ(effect.image, 1003);
    EXPECT_EQ(effect.drawByte, 9);
    EXPECT_EQ(effect.lifetime, 500u);
    EXPECT_EQ(effect.attach, 1u);
    EXPECT_EQ(effect.positions[0].x, 1.0f);
    EXPECT_EQ(effect.positions[0].y, 2.0f);
    EXPECT_EQ(effect.positions[0].z, 3.0f);
    EXPECT_EQ(effect.positions[99].x, -1.0f);
    EXPECT_EQ(effect.positions[99].z, 0.5f);
    EXPECT_EQ(effect.colours[0], (std::array<uint8_t, 3>{10, 20, 30}));
    // Values are kept times 18, truncated.
    EXPECT_EQ(effect.values[0], 9);
    // The sign survives: -1.0 * 18 = -18.
    EXPECT_EQ(effect.values[1], -18);
    ASSERT_EQ(effect.successors.size(), 1u);
    EXPECT_EQ(effect.successors[0].element, desc->elements[2].get());
    EXPECT_EQ(effect.successors[0].weight, 50);

    EXPECT_EQ(desc->elements[2]->kind, Elem::kHitMark);
    EXPECT_TRUE(static_cast<const Action&>(*desc->elements[2]).successors.empty());
}

// Every field of each version, written by the world's writer and read back.
TEST(EffectDesc, VersionsFiveToEight) {
    struct Case {
        uint16_t version;
        int16_t countMax;
        int16_t angleSeed;
        int16_t offsetSeed;
        uint32_t attach;
    };
    // One description is written in each version, and the expected values show what an older
    // layout cannot hold. Seeds arrive with 6, the upper count with 7 and attach with 8. Before
    // that the seeds and attach read 0, and countMax falls back to countMin, 2 rather than the 5
    // that was set.
    const Case cases[] = {{5, 2, 0, 0, 0}, {6, 2, 11, 23, 0}, {7, 5, 11, 23, 0}, {8, 5, 11, 23, 1}};
    for (const Case& c : cases) {
        worldgen::EffectDescription d{c.version, 0, {}};
        worldgen::EffectElement create = worldgen::EffectElement::MakeCreate(1);
        create.countMin = 2;
        create.countMax = 5;
        create.angleSeed = 11;
        create.offsetSeed = 23;
        // Unlike the seeds, the spreads are read back in every version from 5 on.
        create.offsetSpread = {0, 3, 0};
        d.elements.push_back(create);
        worldgen::EffectElement effect = worldgen::EffectElement::MakeEffect(4, 300, {0, 0, 0}, {1, 0, 0});
        effect.attach = 1;
        d.elements.push_back(effect);
        const std::vector<uint8_t> bytes = worldgen::BuildEffectDescription(d);
        const auto desc = DecodeEffectDesc(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(desc, nullptr) << c.version;
        const auto& read = static_cast<const CreateEffectsAction&>(*desc->elements[0]);
        EXPECT_EQ(read.countMin, 2) << c.version;
        EXPECT_EQ(read.countMax, c.countMax) << c.version;
        EXPECT_EQ(read.angleSeed, c.angleSeed) << c.version;
        EXPECT_EQ(read.offsetSeed, c.offsetSeed) << c.version;
        EXPECT_EQ(read.offsetSpread[1], 3) << c.version;
        const auto& readEffect = static_cast<const Effect&>(*desc->elements[1]);
        EXPECT_EQ(readEffect.attach, c.attach) << c.version;
        // The last position sits behind the create step and 99 other positions, so a version read
        // with the wrong field lengths would not give the 1.0 here.
        EXPECT_FLOAT_EQ(readEffect.positions[99].x, 1.0f) << c.version;
    }
}

TEST(EffectDesc, DamagedFilesGiveNone) {
    Layout at;
    const std::vector<uint8_t> good = HandWritten(&at);
    // Cut anywhere: every proper prefix is refused (the sanitizer build watches the reads).
    for (size_t n = 0; n < good.size(); ++n) {
        // Each prefix gets a buffer of its own, so a read past n leaves that buffer instead of
        // quietly landing in the rest of the good file. The first pass has length 0, which is
        // refused as well.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(DecodeEffectDesc(cut.data(), static_cast<int32_t>(cut.size())), nullptr) << n;
    }
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // The bytes are low byte first: {3, 0} is element 3, one past the last of three. The start and
    // successors must name actions, and a create step must name an effect, so a number inside the
    // list can still be refused. {0xFE, 0xFF} is 0xFFFE, right beside the 0xFFFF that means no
    // effect.
    const Case cases[] = {
        {"an element kind above 8", at.hitKind, {9}},
        {"the start outside the list", 2, {3, 0}},
        {"the start naming the effect", 2, {1, 0}},
        {"no elements", 4, {0, 0}},
        {"a successor outside the list", at.effectSuccessorIndex, {3, 0}},
        {"a successor naming the effect", at.effectSuccessorIndex, {1, 0}},
        {"the create step naming an action", at.createEffectIndex, {2, 0}},
        {"the create step outside the list", at.createEffectIndex, {0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so a refusal comes from that case's damage alone.
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(DecodeEffectDesc(bad.data(), static_cast<int32_t>(bad.size())), nullptr) << c.what;
    }
    // 0xFFFF in the create step is no effect at all, and loads.
    std::vector<uint8_t> none = good;
    none[at.createEffectIndex] = none[at.createEffectIndex + 1] = 0xFF;
    const auto desc = DecodeEffectDesc(none.data(), static_cast<int32_t>(none.size()));
    ASSERT_NE(desc, nullptr);
    // Null here means an absent effect in a valid description, so users of a create step have to
    // check for it.
    EXPECT_EQ(static_cast<const CreateEffectsAction&>(*desc->start).effect, nullptr);
}

// Archives for slots 10 to 12 in a folder of their own: entry n + 1 is id n's description,
// where a file is given; the others are empty.
class EffectFiles : public ::testing::Test {
protected:
    // Loaded descriptions are cached beyond a single test. Forgetting them before and after keeps
    // an id from answering with another test's file.
    void SetUp() override { ForgetEffectDescs(); }
    void TearDown() override { ForgetEffectDescs(); }

    void Write(int slot, int entries, const std::vector<std::pair<int, std::vector<uint8_t>>>& files) {
        worldgen::ArchiveWriter archive;
        // Entries without a file are still added, with no bytes, so that entry e keeps the number
        // e.
        for (int e = 0; e < entries; ++e) {
            char name[16];
            std::snprintf(name, sizeof name, "e%04d", e);
            std::vector<uint8_t> bytes;
            for (const auto& [entry, file] : files)
                if (entry == e) bytes = file;
            archive.Add(name, bytes);
        }
        const std::string path = dir_.Join("Effect" + std::to_string(slot - 10) + ".dat");
        archive.WriteTo(path);
        // A test may write the same slot twice, so whatever the slot holds is closed before the
        // new archive is opened.
        pool_.Close(slot);
        ASSERT_TRUE(pool_.Open(slot, platform::FromUtf8(path), false));
    }

    // Declared before the pool, so the pool and its open archives are destroyed first and the
    // folder after them.
    testsupport::TempDir dir_;
    DATFilePool pool_;
};

TEST_F(EffectFiles, IdsChooseArchiveAndEntry) {
    const std::vector<uint8_t> good = HandWritten(), cut(good.begin(), good.end() - 1);
    // The thousands of an id choose the slot from 10 up, and the remainder plus 1 the entry. Id
    // 1005 is slot 11, entry 6, which is good; id 1004 is entry 5, one byte short.
    Write(10, 4, {{1, good}, {3, good}});
    Write(11, 7, {{6, good}, {5, cut}});
    // Id 2999 needs entry 1000, the last of 1001, which checks the upper end of an archive.
    Write(12, 1001, {{1000, good}});
    struct Case {
        int32_t id;
        bool loads;
    };
    // Id 1 reaches an empty entry and 3000 lies past the third archive. -999 / 1000 truncates to 0
    // in C++, so negative ids need a check of their own before the division picks slot 10.
    const Case cases[] = {{0, true},     {2, true},     {1, false},    {1005, true}, {1004, false},
                          {2999, true},  {3000, false}, {-1, false},   {-999, false}, {-1000, false},
                          {65535, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadEffectDesc(c.id) != nullptr, c.loads) << c.id;
        // Every good file here is directed, so this equals loads; an id without a description
        // answers false.
        EXPECT_EQ(IsDirected(c.id), c.loads) << c.id;
    }
}

TEST_F(EffectFiles, ReadOnceAndRefusalsReadAgain) {
    const std::vector<uint8_t> good = HandWritten(), cut(good.begin(), good.end() - 1);
    // Id 0 reads entry 1, the good file, and id 1 reads entry 2, the cut one.
    Write(10, 3, {{1, good}, {2, cut}});
    const EffectDesc* first = LoadEffectDesc(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadEffectDesc(1), nullptr);
    // With the archive gone the cached description still answers; the refused one was not kept.
    pool_.Close(10);
    // The same pointer shows the description was kept, not decoded again.
    EXPECT_EQ(LoadEffectDesc(0), first);
    EXPECT_EQ(LoadEffectDesc(1), nullptr);
    // The archive now holds a good file for id 1. Had the earlier refusal been cached, the load
    // below would still give null.
    Write(10, 3, {{2, good}});
    EXPECT_NE(LoadEffectDesc(1), nullptr);
}

// The test world's descriptions load, in the versions their comments give.
TEST(EffectDesc, TestWorldDescriptionsDecode) {
    // Indexed by effect id, so a new test effect needs its version added here, or the loop reads
    // past the end.
    const uint16_t versions[] = {5, 8, 7, 6, 5, 8, 7, 6};
    for (uint16_t id = 0; id < worldgen::kTestEffectCount; ++id) {
        const std::vector<uint8_t> bytes = worldgen::BuildEffectDescription(worldgen::TestEffectDescription(id));
        const auto desc = DecodeEffectDesc(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(desc, nullptr) << id;
        EXPECT_EQ(desc->version, versions[id]) << id;
        // The projectile is the only test effect whose description counts as directed.
        EXPECT_EQ(desc->directed, id == worldgen::kProjectileEffect) << id;
    }
}

}  // namespace
