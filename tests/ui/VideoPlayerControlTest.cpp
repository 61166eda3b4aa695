// The video control: its video centred in its rectangle and cut by it, the last picture kept
// after the end, nothing drawn without a video.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/PixelMode.h"
#include "graphics/VideoPlayer.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"
#include "ui/core/PaneMan.h"
#include "ui/media/VideoPlayerControl.h"

namespace {

// The time in milliseconds that TestClock hands to the player. Tests move it by hand, so the
// picture due depends only on this value and not on how long a test takes.
uint32_t now = 0;
uint32_t TestClock() { return now; }
constexpr uint32_t kStep = 67;  // one picture at 15 a second
// Not zero, so a pixel wrongly painted black differs from untouched background too.
constexpr uint16_t kBackground = 0x0841;

// The archive is written from this and ExpectCentred computes its pictures from it, so both sides
// follow when a value here changes.
worldgen::VideoSpec Spec() {
    worldgen::VideoSpec spec;
    spec.width = 36;
    spec.height = 20;
    spec.frames = 3;
    spec.look = 1;
    spec.sound = false;
    return spec;
}

class VideoPlayerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoPlayer::SetClock(&TestClock);
        now = 1000;
        worldgen::ArchiveWriter video;
        video.Add("00.avi", worldgen::EncodeAvi(Spec()));
        video.WriteTo(dir_.Join("Video.dat"));
        ASSERT_TRUE(archives_.Open(VideoPlayer::kVideoSlot, platform::FromUtf8(dir_.Join("Video.dat")), true));
        canvas_.Create(0);
        // The current canvas is global. The earlier one is kept so that TearDown can put it back
        // before canvas_ is destroyed.
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    void TearDown() override {
        Canvas::SetCurrent(previous_);
        VideoPlayer::SetClock(nullptr);
    }

    void DrawFrame() {
        canvas_.ResetDrawState();
        // Fills by stride rather than width, so any padding at the end of a row is covered as
        // well.
        std::fill_n(canvas_.GetPixels(), static_cast<size_t>(canvas_.GetStride()) * canvas_.GetHeight(), kBackground);
        panes_.DrawLayers();
    }

    // Every pixel: picture k where the control and the centred video overlap, background elsewhere.
    void ExpectCentred(const Rect& control, int k) {
        const worldgen::VideoSpec spec = Spec();
        const std::vector<uint8_t> rgb = worldgen::VideoFrameRgb(spec, k);
        // Each half is truncated on its own. For the larger rectangle, 41 high from 10, the top is
        // 10 + 20 - 10 = 20; the smaller one gives 70 + 5 - 10 = 65, above the control, so its
        // first rows are cut.
        const int32_t top = control.top + control.Height() / 2 - spec.height / 2;
        const int32_t left = control.left + control.Width() / 2 - spec.width / 2;
        for (int32_t y = 0; y < canvas_.GetHeight(); ++y)
            for (int32_t x = 0; x < canvas_.GetWidth(); ++x) {
                uint16_t expected = kBackground;
                const int32_t vy = y - top;
                const int32_t vx = x - left;
                // Contains takes y before x. Callers pass an empty Rect to demand background at
                // every pixel.
                if (Rect::Contains(y, x, control) && vy >= 0 && vy < spec.height && vx >= 0 && vx < spec.width) {
                    // Three bytes a pixel and no row padding: row 1 starts at (1 * 36 + 0) * 3 =
                    // 108.
                    const uint8_t* p = &rgb[(static_cast<size_t>(vy) * spec.width + vx) * 3];
                    expected = PixelPack(p[0], p[1], p[2]);
                }
                ASSERT_EQ(canvas_.GetPixels()[y * canvas_.GetStride() + x], expected) << "at " << x << "," << y;
            }
    }

    testsupport::IsolatedXdg xdg_;
    testsupport::TempDir dir_;
    PixelModeScope mode_{PixelMode::Rgb565};
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    PaneMan panes_;
    DATFilePool archives_;
    Canvas canvas_{160, 120};
    Canvas* previous_ = nullptr;
};

TEST_F(VideoPlayerControlTest, CentresTheVideoAndCutsItToTheControl) {
    Rect larger;
    Rect smaller;
    Rect corner;
    MakeRect(larger, 20, 10, 80, 51);    // odd height: the centre rounds toward the top
    MakeRect(smaller, 50, 70, 70, 80);   // 20 x 10 around a 36 x 20 video
    MakeRect(corner, -10, -6, 14, 8);    // partly off the canvas
    for (const Rect& r : {larger, smaller, corner}) {
        SCOPED_TRACE(::testing::Message() << r.left << "," << r.top);
        VideoPlayerControl control(&r);
        control.Register(&r, nullptr, nullptr, 2);
        // The clock stands still between opening and drawing, so picture 0 is due.
        control.OpenVideo(0, 0, 0);
        DrawFrame();
        ExpectCentred(r, 0);
    }
}

TEST_F(VideoPlayerControlTest, KeepsTheLastPictureAfterTheEndAndDrawsNothingWithoutAVideo) {
    Rect r;
    MakeRect(r, 10, 10, 100, 60);
    VideoPlayerControl control(&r);
    control.Register(&r, nullptr, nullptr, 2);
    DrawFrame();
    ExpectCentred(Rect{}, 0);

    control.OpenVideo(0, 0, 0);
    // A picture lasts 66.7 ms, so steps of 67 land just inside the next one: 0, 67 and 134 ms show
    // pictures 0, 1 and 2.
    for (int k = 0; k < Spec().frames; ++k, now += kStep) {
        DrawFrame();
        ExpectCentred(r, k);
    }
    // The first pass is at 201 ms, just past the 200 ms the three pictures last.
    for (int i = 0; i < 2; ++i, now += kStep) {
        DrawFrame();
        EXPECT_EQ(control.GetPlayer()->Update(), 0u);
        ExpectCentred(r, Spec().frames - 1);
    }

    control.OpenVideo(7, 0, 0);  // no such entry: an empty player that has finished
    ASSERT_NE(control.GetPlayer(), nullptr);
    DrawFrame();
    ExpectCentred(Rect{}, 0);
    // Closed before any frame is drawn, so neither this video nor an earlier one may show.
    control.OpenVideo(0, 1, 0);
    control.CloseVideo();
    EXPECT_EQ(control.GetPlayer(), nullptr);
    DrawFrame();
    ExpectCentred(Rect{}, 0);
}

}  // namespace
