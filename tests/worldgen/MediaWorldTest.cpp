// The test world beside the test programs holds the media the client plays: the logo decodes,
// the front end's videos play their pictures exactly, the music and the effects are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "graphics/JPGImage.h"
#include "graphics/PixelMode.h"
#include "graphics/VideoPlayer.h"
#include "platform/Text.h"
#include "tools/worldgen/lib/MediaContent.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace fs = std::filesystem;

namespace {

// Opens the four media archives that lie beside the test executable, found through Linux's
// /proc/self/exe, and checks their contents at two depths. The logo and the videos go through the
// client's own decoders, while music and sound effects are judged by their first bytes alone.
// Video time does not pass by itself: the player reads a counter that the video test moves forward
// by hand.
fs::path WorldFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Shared by the whole program and never set back, so each video starts from wherever the previous
// one left the time.
uint32_t now = 0;
uint32_t TestClock() { return now; }

class MediaWorld : public ::testing::Test {
protected:
    void SetUp() override {
        pool_ = std::make_unique<DATFilePool>();
        for (const auto& [slot, name] : {std::pair{6, "Sound.dat"}, {7, "Sound1.dat"}, {8, "Music.dat"}, {9, "Video.dat"}})
            ASSERT_TRUE(pool_->Open(slot, platform::FromUtf8((WorldFolder() / name).string()), true)) << name;
        VideoPlayer::SetClock(&TestClock);
    }
    // The clock belongs to the VideoPlayer class, not to one player, so it would otherwise outlast
    // this test.
    void TearDown() override { VideoPlayer::SetClock(nullptr); }

    // Gives an empty string both for an entry that is not open and for one shorter than asked, so
    // either case fails a signature comparison.
    std::string Head(int slot, int entry, int32_t bytes) {
        DATFile file;
        file.OpenByIndex(slot, entry);
        if (!file.IsOpen() || file.GetSize() < bytes) return {};
        std::string head(static_cast<size_t>(bytes), '\0');
        file.Read(head.data(), bytes);
        return head;
    }

    std::unique_ptr<DATFilePool> pool_;
};

TEST_F(MediaWorld, LogoDecodes) {
    std::unique_ptr<JPGImage> logo(JPGImage::LoadFile(platform::FromUtf8((WorldFolder() / "Zemko800.jpg").string()).c_str()));
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(logo->GetWidth(), 0);
}

TEST_F(MediaWorld, VideosPlayTheirPicturesOnce) {
    // Must be in force before a player is opened: the decoded pixels and PixelPack have to use the
    // same 16-bit layout for an exact comparison.
    PixelModeScope mode(PixelMode::Rgb565);
    // The front end's, then the clip between two maps.
    for (int entry = 0; entry <= worldgen::kTransitionVideo; ++entry) {
        SCOPED_TRACE(entry);
        const worldgen::VideoSpec spec =
            entry < worldgen::kFrontEndVideos ? worldgen::FrontEndVideo(entry) : worldgen::TransitionVideo();
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(entry, 0, 0));
        ASSERT_EQ(player->GetWidth(), spec.width);
        ASSERT_EQ(player->GetHeight(), spec.height);
        int updates = 0;
        // The limit ends the loop for a video that would repeat forever; the count below then
        // exposes it.
        while (player->Update() && updates < 100) {
            ++updates;
            // Each step makes exactly one more picture due, which is why the updates must equal
            // the number of frames.
            now += 70;
            // The player's frame number is one ahead of the generator's index, so frame 8 is
            // compared with picture 7.
            if (player->GetCurrentFrame() != 8) continue;
            const std::vector<uint8_t> rgb = worldgen::VideoFrameRgb(spec, 7);
            for (int y = 0; y < spec.height; y += 7)
                for (int x = 0; x < spec.width; x += 5) {
                    // Three bytes a pixel without row padding: at width 100, the pixel x = 5, y =
                    // 7 starts at byte 705 * 3 = 2115. The player's rows are stepped by its pitch
                    // instead.
                    const uint8_t* p = &rgb[(static_cast<size_t>(y) * spec.width + x) * 3];
                    ASSERT_EQ(player->GetPixels()[y * player->GetPitch() + x], PixelPack(p[0], p[1], p[2]));
                }
        }
        EXPECT_EQ(updates, spec.frames);
    }
}

TEST_F(MediaWorld, MusicAndEffectsAreThere) {
    EXPECT_EQ(Head(8, 0, 0), "");
    for (int entry : {1, 2}) EXPECT_EQ(Head(8, entry, 3), "ID3") << entry;
    for (const auto& [slot, entry] : {std::pair{6, 0}, {6, 9}, {7, 0}, {7, 3}}) {
        // A WAVE file begins with RIFF, four bytes of size, and then WAVE, hence twelve bytes and
        // the second check at offset 8.
        const std::string head = Head(slot, entry, 12);
        EXPECT_EQ(head.substr(0, 4), "RIFF") << slot << "/" << entry;
        EXPECT_EQ(head.substr(8, 4), "WAVE") << slot << "/" << entry;
    }
}

}  // namespace
