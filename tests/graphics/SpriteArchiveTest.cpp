#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/YPFImages.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/SpriteContent.h"

namespace {

// Sprite files read from real archives, streamed and mapped, by the drawing thread and the
// loader thread at once.
class SpriteArchive : public ::testing::TestWithParam<bool> {
protected:
    SpriteArchive() {
        worldgen::ArchiveWriter archive;
        archive.Add(u"Effect.ypf", worldgen::BuildEffectSprites(1));
        archive.Add(u"Junk.bin", {1, 2, 3});
        const std::string path = dir_.Join("Effect1.dat");
        archive.WriteTo(path);
        pool_ = std::make_unique<DATFilePool>();
        EXPECT_TRUE(pool_->Open(11, platform::FromUtf8(path), GetParam()));
    }
    ~SpriteArchive() override {
        lib_.reset();
        store_.reset();
        pool_.reset();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<DATFilePool> pool_;
    std::unique_ptr<ImagePool> store_ = std::make_unique<ImagePool>([] { return 0u; });
    std::unique_ptr<ImageLib> lib_ = std::make_unique<ImageLib>();
};

TEST_P(SpriteArchive, LoadsDecodesAndRefusesWhatIsNotThere) {
    YPFImages images;
    ASSERT_TRUE(images.Load(11, 0));
    EXPECT_NE(images.GetFile(), nullptr);
    EXPECT_EQ(images.GetObjectCount(), worldgen::kEffectObjects);
    int32_t size = 0;
    ASSERT_NE(images.GetObjectData(1, &size), nullptr);
    EXPECT_EQ(size, 2);
    EXPECT_FALSE(images.Load(11, 1)) << "not a sprite file";
    EXPECT_FALSE(images.Load(11, 2)) << "no such entry";

    EXPECT_FALSE(lib_->LoadFileTable(11, 2));
    EXPECT_FALSE(lib_->LoadFileTable(12, 0)) << "no archive in the slot";
    EXPECT_EQ(lib_->GetImages(11, 1)->GetObjectCount(), 0);
    const YPFObject ring(11, 0, 1);
    // The loader fills the actions while this thread decodes frames directly from the same entry.
    for (int32_t object = 0; object < 3; ++object) lib_->PreloadAction(YPFObject(11, 0, static_cast<uint16_t>(object)), 0);
    for (int32_t frame = 0; frame < 8; ++frame) {
        Image* image = lib_->GetFrameImage(ring, frame);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 25);
        EXPECT_EQ(image->GetDepthPlane()[12 * image->GetPitch() + 12], 12);
    }
    store_->Flush();
    Image* last = lib_->GetActionElemImage(ring, 0, 7);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->IsTransparentAt(12 + 9, 12));
}

INSTANTIATE_TEST_SUITE_P(StreamAndMapped, SpriteArchive, ::testing::Bool());

}  // namespace

// A character's or a monster's sprite file that cannot be read draws nothing; each is named on
// standard error once, however often it is asked for, and a sound file beside it is not named.
TEST(DamagedSprites, AreNamedOncePerFile) {
    testsupport::TempDir dir;
    DATFilePool pool;
    for (const auto& [slot, name] : {std::pair{14, "mb000.dat"}, std::pair{214, "Monster00.dat"}}) {
        worldgen::ArchiveWriter archive;
        // Entries in name order: 0 the cut file, 1 a whole one.
        archive.Add(u"Cut.ypf", {'Y', 'P', 'F', 1, 2});
        archive.Add(u"Whole.ypf", worldgen::BuildEffectSprites(1));
        archive.WriteTo(dir.Join(name));
        ASSERT_TRUE(pool.Open(slot, platform::FromUtf8(dir.Join(name)), false));
    }
    ImagePool store([] { return 0u; });
    ImageLib lib;
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round)
        for (const uint32_t slot : {14u, 214u}) {
            EXPECT_EQ(lib.GetImages(slot, 0)->GetObjectCount(), 0);
            Rect box;
            EXPECT_FALSE(lib.GetFrameRect(YPFObject(slot, 0, 0), 0, box));
            EXPECT_EQ(lib.GetFrameImage(YPFObject(slot, 0, 0), 0), nullptr);
            EXPECT_GT(lib.GetImages(slot, 1)->GetObjectCount(), 0);
        }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "sprites: entry 0 of Human\\mb000.dat is missing or damaged; it draws nothing\n"
              "sprites: entry 0 of Monster00.dat is missing or damaged; it draws nothing\n");
}
