// Sound objects: the effect starts when the object is made, and the object is a world object
// that draws nothing and lies where its position is.
#include "world/SoundObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "graphics/SoundManager.h"
#include "platform/Text.h"
#include "tests/support/SilentSound.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace {

// Records the effects started, by their byte counts.
class StartedEffects final : public testsupport::SilentSound {
public:
    std::vector<size_t> started;
    bool PlayEffect(int, const uint8_t*, size_t size, int) override {
        started.push_back(size);
        return true;
    }
};

std::vector<uint8_t> Effect(int i) { return worldgen::BuildWav(worldgen::Tone(500, 10 + i, 1), 1, 22050); }

class SoundObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        worldgen::ArchiveWriter sound;
        for (int i = 0; i < 3; ++i) sound.Add("e" + std::to_string(i) + ".wav", Effect(i));
        sound.WriteTo(dir_.Join("Sound.dat"));
        ASSERT_TRUE(pool_.Open(SoundManager::kSoundSlot, platform::FromUtf8(dir_.Join("Sound.dat")), true));
        auto device = std::make_unique<StartedEffects>();
        device_ = device.get();
        manager_ = std::make_unique<SoundManager>(std::move(device));
    }

    testsupport::TempDir dir_;
    DATFilePool pool_;
    StartedEffects* device_ = nullptr;
    std::unique_ptr<SoundManager> manager_;
};

TEST_F(SoundObjectTest, PlaysItsEffectOnceWhenMadeAndDrawsNothing) {
    SoundObject object(2, 17, 300, 200);
    EXPECT_EQ(device_->started, std::vector<size_t>{Effect(2).size()});
    EXPECT_EQ(object.GetLayer(), SoundObject::kLayer);
    EXPECT_EQ(object.GetZ(), 17);
    EXPECT_EQ(object.GetHeight(), 0);
    Rect bounds{1, 2, 3, 4};
    object.GetBounds(bounds);
    EXPECT_EQ(bounds, Rect{});
    object.UpdateAnimation();
    object.SetPosition(310, 220);  // no player: z stays
    EXPECT_EQ(object.GetZ(), 17);
    object.Dispose();
    EXPECT_EQ(device_->started.size(), 1u);
    EXPECT_TRUE(object.IsKindOf(&GameObject::classRecord));
}

TEST_F(SoundObjectTest, IdsThatNameNoEffectPlayNothing) {
    // Past the signed range the id turns negative; 2000 and up open no sound archive.
    for (uint32_t id : {3u, 2000u, 0x80000000u, 0xFFFFFFFFu}) SoundObject object(id, 0, 0, 0);
    EXPECT_TRUE(device_->started.empty());
    manager_.reset();
    SoundObject silent(1, 0, 0, 0);  // no sound manager at all
}

TEST_F(SoundObjectTest, OutsideAViewWhenItsPositionIs) {
    const Rect view{100, 200, 300, 600};  // top, left, bottom, right
    struct Case {
        int32_t x, y;
        bool outside;
    } cases[] = {{200, 100, false}, {599, 299, false}, {600, 150, true}, {199, 150, true},
                 {300, 300, true},  {300, 99, true}};
    for (const Case& c : cases) {
        SoundObject object(0, 0, c.x, c.y);
        EXPECT_EQ(object.IsOutside(view), c.outside) << c.x << "," << c.y;
    }
}

}  // namespace
