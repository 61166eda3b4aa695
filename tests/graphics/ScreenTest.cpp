// The screen on the headless video driver: the display device list, taking and giving back the
// display, frames as the window shows them, lost surfaces and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "app/DisplayLink.h"
#include "app/Error.h"
#include "graphics/DirectX.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "platform/Display.h"
#include "platform/File.h"
#include "platform/Window.h"
#include "tests/support/DisplayRig.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::DisplayRig;

// Fills the screen canvas with random pixels of the current layout; returns nothing, the
// canvas is the record.
void FillRandom(Screen& screen, uint32_t seed) {
    // A fixed seed makes a frame repeatable, and different seeds give frames that a stale window
    // cannot match by chance.
    std::mt19937 random(seed);
    uint16_t* pixels = screen.Lock();
    ASSERT_NE(pixels, nullptr);
    // Bit 15 belongs to no channel in 555, so it is left clear there.
    const uint16_t mask = IsRgb555() ? 0x7FFF : 0xFFFF;
    // Rows are a stride apart, which may be more than the width; pixels beyond the width are left
    // alone.
    for (int32_t y = 0; y < screen.GetHeight(); ++y) {
        for (int32_t x = 0; x < screen.GetWidth(); ++x)
            pixels[static_cast<size_t>(y) * screen.GetStride() + x] = static_cast<uint16_t>(random() & mask);
    }
    screen.Unlock();
}

// Compares what the window holds with the canvas widened to 32 bits. The rig must have been
// unscaled before, as otherwise the window is read back at desktop size and the size checks fail.
// A failed assertion leaves this helper but not the test that called it.
void ExpectWindowShowsTheCanvas(DisplayRig& rig) {
    Screen& screen = rig.GetScreen();
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> shown = rig.ReadBack(&width, &height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    const std::vector<uint32_t> expected =
        testsupport::Widened(screen.GetPixels(), screen.GetStride(), 800, 600, IsRgb555());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(shown[i], expected[i]) << "pixel " << i % 800 << ", " << i / 800;
}

// --- The device list ---

struct DeviceCase {
    // How many displays the platform layer is told to list for the case.
    int listed;
    // The device asked for; it may lie beyond the end of the list.
    uint32_t index;
    bool primary;
    int display;  // the device's display, -1 for the primary one
};

class DeviceList : public ::testing::TestWithParam<DeviceCase> {};

// The window class is registered before Init and unregistered after the inner block has destroyed
// the DirectX object. The listed count is shared state, so -1 is handed over at the end to keep
// this case's number out of later tests.
TEST_P(DeviceList, TheSecondDisplayIsUsedOnlyWhenAskedForAndThere) {
    const DeviceCase c = GetParam();
    platform::SetListedDisplayCount(c.listed);
    ASSERT_TRUE(platform::RegisterWindowClass(nullptr));
    {
        DirectX directX(c.index);
        // Construction just records the wish; the device appears with Init.
        EXPECT_EQ(directX.GetDirectDraw(), nullptr);
        directX.Init();
        ASSERT_NE(directX.GetDirectDraw(), nullptr);
        EXPECT_EQ(directX.UsesPrimaryDisplay(), c.primary);
        EXPECT_EQ(directX.GetDirectDraw()->GetDisplay(), c.display);
        // The device marks the primary display as -1, while the platform layer names it by index
        // 0, hence the clamp.
        EXPECT_EQ(platform::ChosenDisplay(), std::max(c.display, 0));
    }
    platform::UnregisterWindowClass();
    platform::SetListedDisplayCount(-1);
}

// Index 1 counts where two displays are listed. With one or none listed, or with index 5 of three,
// the choice falls back to the primary display instead of failing or taking the last one.
INSTANTIATE_TEST_SUITE_P(Rules, DeviceList,
                         ::testing::Values(DeviceCase{2, 0, true, -1}, DeviceCase{2, 1, false, 1},
                                           DeviceCase{1, 1, true, -1}, DeviceCase{0, 1, true, -1},
                                           DeviceCase{1, 0, true, -1}, DeviceCase{3, 5, true, -1}));

TEST(DeviceListFailure, NoVideoLayerIsADisplayError) {
    // Unlike the test above, nothing registers the window class first, so Init finds no video
    // layer to work with.
    DirectX directX(0);
    try {
        directX.Init();
        FAIL() << "no error";
    } catch (Error* error) {
        // Errors are thrown as pointers to the base type: the cast checks the real kind, and the
        // catcher owns the object and has to delete it.
        EXPECT_NE(dynamic_cast<DDError*>(error), nullptr);
        delete error;
    }
}

TEST(DeviceListFailure, TheDeviceMakesSurfacesInTheDisplaysLayout) {
    // The screen makes no surfaces of its own here, so the one below comes straight from the
    // current factory and shows which layout the device gave it.
    DisplayRig rig({.format = platform::ReportedFormat::Rgb555, .createSurfaces = false});
    int32_t result = 0;
    const auto surface = SurfaceFactory::Current().Create(8, 8, false, &result);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetPixelFormat(), kFormat555);
}

// --- Taking and giving back the display ---

TEST(ScreenDisplay, NothingIsTakenBeforeTheSurfacesExist) {
    DisplayRig rig({.createSurfaces = false});
    Screen& screen = rig.GetScreen();
    EXPECT_FALSE(screen.IsReady());
    // Before the surfaces exist all three calls must do nothing at all: both counters stay at 0
    // and no pixel mode is chosen.
    screen.AcquireDisplay();
    screen.RestoreIfLost();
    screen.ReleaseDisplay();
    EXPECT_EQ(rig.GetDevice().GetAcquireCount(), 0);
    EXPECT_EQ(rig.GetDevice().GetReleaseCount(), 0);
    EXPECT_EQ(GetPixelMode(), PixelMode::Unknown);
}

TEST(ScreenDisplay, TakingTwiceChangesTheDisplayOnceAndGivingBackTwiceOnce) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    platform::DisplayDevice& device = rig.GetDevice();
    auto* window = static_cast<SDL_Window*>(rig.GetWindow().NativeWindow());
    ASSERT_TRUE(screen.IsReady());
    EXPECT_EQ(device.GetAcquireCount(), 1);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Already taken by the rig, so a second call must not switch the display again.
    screen.AcquireDisplay();
    EXPECT_EQ(device.GetAcquireCount(), 1);

    screen.ReleaseDisplay();
    // The second release must be ignored too, or the counts of taking and giving back would drift
    // apart.
    screen.ReleaseDisplay();
    EXPECT_EQ(device.GetReleaseCount(), 1);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // After a real release, taking counts again: the guard follows the present state, not whether
    // the display was ever taken.
    screen.AcquireDisplay();
    EXPECT_EQ(device.GetAcquireCount(), 2);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST(ScreenDisplay, TheWindowProcedureReachesTheScreenThroughTheDeviceList) {
    DisplayRig rig;
    DisplayLink* link = DisplayLink::Installed();
    // The installed link is the rig's own DirectX object, so calls through it end at the rig's
    // screen without the caller knowing either class.
    ASSERT_EQ(link, &rig.GetDirectX());
    link->ReleaseDisplay();
    EXPECT_FALSE(rig.GetScreen().IsDisplayAcquired());
    // Lost while the display is given back; the link then takes the display first and restores
    // afterwards, and both effects are checked on the screen.
    rig.GetScreen().GetPresenter()->MarkLost();
    link->AcquireDisplay();
    link->RestoreIfLost();
    EXPECT_TRUE(rig.GetScreen().IsDisplayAcquired());
    EXPECT_FALSE(rig.GetScreen().GetPresenter()->IsLost());
    EXPECT_EQ(rig.GetDevice().GetAcquireCount(), 2);
}

TEST(ScreenDisplay, CapturingRecordsNothing) {
    testsupport::TempDir dir;
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    // Starting must neither switch the capturing state on nor create the file, and stopping must
    // accept that nothing was running.
    screen.StartCapture(dir.WJoin("capture.avi").c_str());
    EXPECT_FALSE(screen.IsCapturing());
    screen.StopCapture();
    EXPECT_FALSE(dir.ReadFile("capture.avi").has_value());
}

// --- Frames ---

struct FormatCase {
    platform::ReportedFormat format;
    uint32_t mode;
    uint16_t colorKey;
    // Whether the canvas draws right into the surface's memory. It is false for the Unknown
    // format, where the canvas works in 555 on pixels of its own.
    bool pixelsInSurface;
};

class ScreenFrames : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ScreenFrames, TheWindowShowsTheCanvasWidened) {
    const FormatCase c = GetParam();
    DisplayRig rig({.format = c.format});
    Screen& screen = rig.GetScreen();
    EXPECT_EQ(GetPixelMode(), c.mode);
    EXPECT_EQ(GetCurrentColorKey(), c.colorKey);
    EXPECT_EQ(screen.ArePixelsInSurface(), c.pixelsInSurface);
    // Shows the frame at 800 x 600 instead of stretched to the desktop, so each window pixel can
    // be compared with one canvas pixel.
    rig.Unscale();

    FillRandom(screen, 1);
    screen.Present();
    ExpectWindowShowsTheCanvas(rig);

    // A renderer reset loses the texture: the next present restores it and shows its frame.
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    SDL_PushEvent(&reset);
    // The test runs no event loop between the push and this check, so the loss has to be noticed
    // without one.
    ASSERT_TRUE(screen.GetPresenter()->IsLost());
    // A new seed, so the old picture left in the window would be caught.
    FillRandom(screen, 2);
    screen.Present();
    EXPECT_FALSE(screen.GetPresenter()->IsLost());
    ExpectWindowShowsTheCanvas(rig);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ScreenFrames,
    ::testing::Values(FormatCase{platform::ReportedFormat::Rgb565, PixelMode::Rgb565, 0xF81F, true},
                      FormatCase{platform::ReportedFormat::Rgb555, PixelMode::Rgb555, 0x7C1F, true},
                      FormatCase{platform::ReportedFormat::Unknown, PixelMode::Rgb555, 0x7C1F, false}));

TEST(ScreenFrames, AnUnchangedFrameIsNotUploadedUntilTheWindowNeedsItAgain) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    rig.Unscale();
    const platform::Presenter& presenter = *screen.GetPresenter();
    // Pushes the event that tells the presenter its window needs painting again, though the canvas
    // is unchanged.
    auto expose = [&] {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&event);
    };
    // The very last pixel is used, so a comparison that stopped early would miss the change.
    auto setLastPixel = [&](uint16_t value) {
        screen.Lock()[static_cast<size_t>(599) * screen.GetStride() + 799] = value;
        screen.Unlock();
    };
    FillRandom(screen, 3);
    struct Step {
        const char* what;
        std::function<void()> before;
        // The running total expected after the step, not the uploads of the step itself.
        uint64_t uploads;
    };
    // The order matters: each total builds on the one before, and each step starts from the frame
    // the previous one left. A step that repeats its predecessor's total is one where the upload
    // must be skipped.
    const Step steps[] = {
        {"first frame", [] {}, 1},
        {"same frame", [] {}, 1},
        {"one pixel changed", [&] { setLastPixel(0x1234); }, 2},
        {"same again", [] {}, 2},
        {"exposed", expose, 3},
        {"after the expose", [] {}, 3},
        {"renderer reset", [&] { screen.GetPresenter()->MarkLost(); }, 4},
        {"window painted black", [&] { rig.GetWindow().Show(); }, 5},
        {"pixel back", [&] { setLastPixel(0x4321); }, 6},
        // A whole frame not kept to be compared with (a scroll goes on): the next is taken whole,
        // even where it equals the frame kept last.
        {"shown whole, not kept",
         [&] {
             // At this point the kept frame ends in 0x4321 while the window will show 0x5555. The
             // next step puts 0x4321 back, so a comparison with the kept frame would find no
             // difference and leave 0x5555 standing; a total of 8 proves that it is uploaded
             // anyway.
             expose();
             screen.GetPresenter()->KeepNoCopyOfNext();
             setLastPixel(0x5555);
         },
         7},
        {"pixel as the kept frame had it", [&] { setLastPixel(0x4321); }, 8},
        {"same after it", [] {}, 8},
    };
    for (const Step& step : steps) {
        step.before();
        screen.Present();
        EXPECT_EQ(presenter.GetUploadCount(), step.uploads) << step.what;
        // Checked after skipped uploads as well, since skipping is right only if the window
        // already shows the canvas.
        ExpectWindowShowsTheCanvas(rig);
    }
}

TEST(ScreenFrames, AFrameChangedInPlacesShowsEveryRowAsTheCanvasHasIt) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    rig.Unscale();
    const platform::Presenter& presenter = *screen.GetPresenter();
    // Rows y0..y1 (inclusive) get a new colour between x0 and x1.
    auto paint = [&](int y0, int y1, int x0, int x1, uint16_t value) {
        uint16_t* pixels = screen.Lock();
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) pixels[static_cast<size_t>(y) * screen.GetStride() + x] = value;
        }
        screen.Unlock();
    };
    FillRandom(screen, 5);
    screen.Present();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The places are picked for their edges: first and last row, one lone pixel, a narrow band,
    // and two areas with rows 13 to 579 untouched between them. A wrong first or last changed row
    // would leave old pixels in the window.
    const Step steps[] = {
        {"first row", [&] { paint(0, 0, 0, 799, 0x1111); }},
        {"last row, last pixel", [&] { paint(599, 599, 799, 799, 0x2222); }},
        {"a band in the middle", [&] { paint(250, 330, 100, 120, 0x3333); }},
        {"two far apart, the rows between unchanged", [&] {
             paint(10, 12, 5, 6, 0x4444);
             paint(580, 590, 700, 790, 0x5555);
         }},
        {"the last pixel once more", [&] { paint(599, 599, 799, 799, 0x6666); }},
        {"everything", [&] { FillRandom(screen, 6); }},
    };
    uint64_t uploads = presenter.GetUploadCount();
    for (const Step& step : steps) {
        step.change();
        screen.Present();
        // One present is one upload, even when two separate areas have changed.
        EXPECT_EQ(presenter.GetUploadCount(), ++uploads) << step.what;
        ExpectWindowShowsTheCanvas(rig);
    }
}

// The screen hands over only the cells its canvas wrote since the last frame; a lock by others
// and a damaged window take every pixel. A pixel put straight into the canvas's memory (seen by
// no grid) beside a drawn one in its row shows only once everything is compared.
TEST(ScreenFrames, OnlyTheCellsWrittenSinceTheLastFrameAreComparedAndEachFrameIsShownExactly) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    rig.Unscale();
    const platform::Presenter& presenter = *screen.GetPresenter();
    // Gives the presenter a complete first frame to compare the later ones with.
    FillRandom(screen, 9);
    screen.Present();
    const size_t stride = static_cast<size_t>(screen.GetStride());
    // Draws through the canvas, so the cells touched are recorded. The rectangle is top, left,
    // bottom, right: 590, 700, 640, 800 reaches 40 rows below the screen and has to be cut at 600.
    auto fill = [&](const Rect& r, uint8_t red) {
        screen.SetDrawMode(DrawMode::Normal);
        screen.SetColor(Color{red, 40, 200, 255});
        screen.FillRect(&r);
    };
    // Writes through GetPixels without a lock, so nothing records the change. Column 10 lies left
    // of the columns 100 to 300 filled in the same band.
    auto unseen = [&](int y, uint16_t value) { screen.GetPixels()[static_cast<size_t>(y) * stride + 10] = value; };
    // Overwrites the window's own pixels and then reports it exposed. The canvas does not change,
    // so the event is the presenter's sole hint that what it showed last is gone.
    auto damage = [&] {
        auto* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(rig.GetWindow().NativeWindow()));
        ASSERT_NE(surface, nullptr);
        std::memset(surface->pixels, 0x5A, static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&event);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool uploaded;
        int staleRow;  // the row whose unseen pixel the window must not show yet, else -1
        // The colour the window must still show at that place.
        uint16_t stale;
    };
    // Read before any step runs. The first three steps do not touch row 46, so this is still what
    // the window shows when the fourth changes the pixel.
    const uint16_t before46 = screen.GetPixels()[46 * stride + 10];
    // Each step relies on the ones before it. Drawing the same again marks cells but finds equal
    // pixels, so nothing is uploaded.
    const Step steps[] = {
        {"a few rows drawn", [&] { fill(Rect{40, 100, 45, 300}, 10); }, true, -1, 0},
        {"two places far apart, one cut by the bottom", [&] {
             fill(Rect{300, 0, 302, 800}, 20);
             fill(Rect{590, 700, 640, 800}, 30);
         }, true, -1, 0},
        {"the same drawn again", [&] {
             fill(Rect{300, 0, 302, 800}, 20);
             fill(Rect{590, 700, 640, 800}, 30);
         }, false, -1, 0},
        {"a pixel nobody marked in a drawn band of cells", [&] {
             // Flipping all bits makes the new value differ from the old one for certain. Row 46
             // is just below the filled rows 40 to 45.
             unseen(46, static_cast<uint16_t>(before46 ^ 0xFFFF));
             fill(Rect{40, 100, 45, 300}, 50);
         }, true, 46, before46},
        {"a raw lock", [&] {
             // Nothing is written under this lock. The upload comes from the unseen pixel of the
             // step before, which is found now that every pixel is compared.
             screen.Lock();
             screen.Unlock();
         }, true, -1, 0},
        {"a damaged window", [&] {
             unseen(250, 0x1234);
             damage();
         }, true, -1, 0},
        {"nothing", [] {}, false, -1, 0},
    };
    uint64_t uploads = presenter.GetUploadCount();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        screen.Present();
        uploads += step.uploaded ? 1 : 0;
        EXPECT_EQ(presenter.GetUploadCount(), uploads);
        if (step.staleRow < 0) {
            ExpectWindowShowsTheCanvas(rig);
            continue;
        }
        // Puts the old colour into the canvas for the length of the check, so the canvas equals
        // what the window should show, and then puts the new one back. The write goes straight to
        // memory and so marks no cell; the next step still has to find the pixel itself.
        uint16_t* at = screen.GetPixels() + static_cast<size_t>(step.staleRow) * stride + 10;
        const uint16_t now = *at;
        *at = step.stale;
        ExpectWindowShowsTheCanvas(rig);
        *at = now;
    }
}

// The rig is not unscaled here. Both directions grow by the same factor, 1024 / 800 = 768 / 600 =
// 1.28, so no bars are left at the sides.
TEST(ScreenFrames, ScaledToTheDesktopTheFrameFillsItWithItsAspectKept) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    uint16_t* pixels = screen.Lock();
    // Left half red, right half blue.
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) pixels[static_cast<size_t>(y) * screen.GetStride() + x] = x < 400 ? 0xF800 : 0x001F;
    }
    screen.Unlock();
    screen.Present();
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> shown = rig.ReadBack(&width, &height);
    // The headless driver's desktop is 1024 x 768, as 4:3 as the frame.
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_EQ(shown[0], 0xFFFF0000u);
    // The colour edge at column 400 lands at 512. Columns 500 and 530 keep a distance from it, so
    // blending at the edge cannot disturb the result.
    EXPECT_EQ(shown[767 * 1024 + 500], 0xFFFF0000u);
    EXPECT_EQ(shown[767 * 1024 + 530], 0xFF0000FFu);
    EXPECT_EQ(shown[768 * 1024 - 1], 0xFF0000FFu);
}

TEST(ScreenFrames, ClearEachFrameBlanksTheCanvasOnlyWhileSet) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    EXPECT_FALSE(screen.GetClearEachFrame());
    FillRandom(screen, 3);
    // Copies whole strides, so a change in the space behind each row would be noticed too.
    const std::vector<uint16_t> before(screen.GetPixels(), screen.GetPixels() + screen.GetStride() * 600);
    screen.BeginFrame();
    EXPECT_EQ(Canvas::GetCurrent(), &screen);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.GetPixels()));

    screen.SetClearEachFrame(true);
    EXPECT_TRUE(screen.GetClearEachFrame());
    // Set on purpose: black drawn additively would change nothing, so BeginFrame has to return to
    // Normal for the clearing to work.
    screen.SetDrawMode(DrawMode::Additive);
    screen.BeginFrame();
    EXPECT_EQ(screen.GetDrawMode(), DrawMode::Normal);
    const uint16_t* pixels = screen.GetPixels();
    EXPECT_TRUE(std::all_of(pixels, pixels + screen.GetStride() * 600, [](uint16_t p) { return p == 0; }));
}

// --- Screenshots ---

class ScreenShots : public ::testing::Test {
protected:
    // Screenshots go to a path relative to the current directory, so each test moves into its own
    // temporary folder.
    void SetUp() override {
        previous_ = platform::GetCurrentDirectory();
        ASSERT_TRUE(platform::SetCurrentDirectory(dir_.WJoin("")));
    }
    // Runs before dir_ is destroyed, so the process is no longer inside the folder by then.
    void TearDown() override { platform::SetCurrentDirectory(previous_); }

    // Copies the bytes because header fields such as the one at offset 2 are not aligned for a
    // direct read. The value is taken in the machine's byte order, which fits BMP files on a
    // little-endian machine. The caller has to know that the file is long enough.
    static uint32_t U32(const std::string& file, size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    }
    static uint16_t U16(const std::string& file, size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, file.data() + at, 2);
        return v;
    }

    testsupport::TempDir dir_;
    std::u16string previous_;
};

TEST_F(ScreenShots, A565ScreenIsWrittenBottomUpIn555) {
    DisplayRig rig;
    Screen& screen = rig.GetScreen();
    uint16_t* pixels = screen.Lock();
    std::fill_n(pixels, screen.GetStride() * 600, uint16_t{0x1234});
    pixels[599 * screen.GetStride()] = 0x07E0;        // bottom left: pure green
    pixels[599 * screen.GetStride() + 1] = 0xFFFF;    // white
    pixels[0] = 0xF81F;                               // top left: the colour key
    pixels[799] = 0x0821;                             // top right: the lowest bit of each channel
    screen.Unlock();
    screen.SaveScreenShot();

    const auto file = dir_.ReadFile("ScreenShots/MV0000.bmp");
    ASSERT_TRUE(file.has_value());
    // 54 bytes of headers and 800 * 600 pixels of two bytes: 54 + 960000.
    ASSERT_EQ(file->size(), 960054u);
    EXPECT_EQ(file->substr(0, 2), "BM");
    // The 32-bit header fields in order; offsets 26 and 28 are left out because planes and bit
    // depth are 16-bit and checked on their own.
    const uint32_t header[] = {U32(*file, 2),  U32(*file, 6),  U32(*file, 10), U32(*file, 14),
                               U32(*file, 18), U32(*file, 22), U32(*file, 30), U32(*file, 34),
                               U32(*file, 38), U32(*file, 42), U32(*file, 46), U32(*file, 50)};
    // File size, reserved, pixel offset, header size, width and height; a positive height means
    // the rows are stored bottom up. The rest, from compression onwards, is zero.
    EXPECT_EQ(std::vector<uint32_t>(std::begin(header), std::end(header)),
              (std::vector<uint32_t>{960054, 0, 54, 40, 800, 600, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(U16(*file, 26), 1);
    EXPECT_EQ(U16(*file, 28), 16);
    // The first stored pixel is the bottom left one. Its green of 63 halves to 31, and 31 << 5 is
    // 0x03E0.
    EXPECT_EQ(U16(*file, 54), 0x03E0);
    EXPECT_EQ(U16(*file, 56), 0x7FFF);
    EXPECT_EQ(U16(*file, 58), 0x0914);  // 0x1234: red 2, green 17 -> 8, blue 20
    // The top row is stored last. A row takes 800 * 2 = 1600 bytes, already a multiple of four, so
    // there is no padding to count.
    const size_t topRow = 54 + 599 * 1600;
    EXPECT_EQ(U16(*file, topRow), 0x7C1F);
    // The top right pixel, 799 * 2 = 1598 bytes into the row. Red and blue keep their 1, while a
    // green of 1 is halved away, so 0x0821 becomes 0x0401.
    EXPECT_EQ(U16(*file, topRow + 1598), 0x0401);
}

TEST_F(ScreenShots, A555ScreenIsWrittenUnchangedButForBit15) {
    DisplayRig rig({.format = platform::ReportedFormat::Rgb555});
    Screen& screen = rig.GetScreen();
    uint16_t* pixels = screen.Lock();
    std::fill_n(pixels, screen.GetStride() * 600, uint16_t{0});
    pixels[599 * screen.GetStride()] = 0xFFFF;
    pixels[599 * screen.GetStride() + 1] = 0x1234;
    screen.Unlock();
    screen.SaveScreenShot();
    const auto file = dir_.ReadFile("ScreenShots/MV0000.bmp");
    ASSERT_TRUE(file.has_value());
    // Bit 15 is cleared, turning 0xFFFF into 0x7FFF; 0x1234 has it clear already and passes
    // through as it is.
    EXPECT_EQ(U16(*file, 54), 0x7FFF);
    EXPECT_EQ(U16(*file, 56), 0x1234);
}

TEST_F(ScreenShots, TheFirstFreeNumberIsTakenAndNothingIsOverwritten) {
    // With 0 and 2 taken, the first shot has to fill the gap at 1 and the second has to step over
    // 2 to 3.
    dir_.WriteFile("ScreenShots/MV0000.bmp", "zero");
    dir_.WriteFile("ScreenShots/MV0002.bmp", "two");
    DisplayRig rig;
    rig.GetScreen().SaveScreenShot();
    // A missing file counts as an empty string here, so the size check fails instead of throwing.
    EXPECT_EQ(dir_.ReadFile("ScreenShots/MV0001.bmp").value_or("").size(), 960054u);
    EXPECT_EQ(dir_.ReadFile("ScreenShots/MV0000.bmp"), "zero");
    EXPECT_EQ(dir_.ReadFile("ScreenShots/MV0002.bmp"), "two");
    rig.GetScreen().SaveScreenShot();
    EXPECT_EQ(dir_.ReadFile("ScreenShots/MV0002.bmp"), "two");
    EXPECT_EQ(dir_.ReadFile("ScreenShots/MV0003.bmp").value_or("").size(), 960054u);
}

TEST_F(ScreenShots, AFolderThatCannotBeMadeWritesNothing) {
    // A file where the folder should be.
    dir_.WriteFile("ScreenShots", "in the way");
    DisplayRig rig;
    // The call has to return normally although it cannot write, and leave the file in the way
    // untouched.
    rig.GetScreen().SaveScreenShot();
    EXPECT_EQ(dir_.ReadFile("ScreenShots"), "in the way");
}

}  // namespace
