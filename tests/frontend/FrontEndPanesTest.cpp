// The full-screen panes of the front end: which videos the logo and intro panes play, how keys
// and clicks skip them, which step follows in each language, and the provider logo's fade (and
// its absence).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ISPLogoPane.h"
#include "frontend/IntroPane.h"
#include "frontend/LogoPane.h"
#include "graphics/PixelMode.h"
#include "platform/Text.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tools/worldgen/lib/MediaContent.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace {

using frontendtest::FrontEndFixture;

using frontendtest::kEscape;
constexpr uint8_t kSpace = 32;

// The colour of picture k of front-end video `entry` at (y, x), as the canvas stores it.
uint16_t VideoPixel(int entry, int k, int32_t y, int32_t x) {
    const worldgen::VideoSpec spec = worldgen::FrontEndVideo(entry);
    const std::vector<uint8_t> rgb = worldgen::VideoFrameRgb(spec, k);
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * spec.width + x) * 3];
    return PixelPack(p[0], p[1], p[2]);
}

// A pixel where the first pictures of the two logo videos differ.
Point LogoProbe() {
    const std::vector<uint8_t> first = worldgen::VideoFrameRgb(worldgen::FrontEndVideo(5), 0);
    const std::vector<uint8_t> second = worldgen::VideoFrameRgb(worldgen::FrontEndVideo(6), 0);
    for (size_t i = 0; i + 2 < first.size() && i + 2 < second.size(); i += 3)
        if (first[i] != second[i] || first[i + 1] != second[i + 1] || first[i + 2] != second[i + 2])
            return Point{static_cast<int32_t>(i / 3 / 800), static_cast<int32_t>(i / 3 % 800)};
    return Point{0, 0};
}

using LogoPaneTest = FrontEndFixture;

TEST_F(LogoPaneTest, PlaysVideosFiveAndSixThenOpensTheLanguagesNextStep) {
    const Point probe = LogoProbe();
    const int32_t kProbeY = probe.y;
    const int32_t kProbeX = probe.x;
    ASSERT_NE(VideoPixel(5, 0, kProbeY, kProbeX), VideoPixel(6, 0, kProbeY, kProbeX));
    struct Case {
        int language;
        FrontStep next;
    };
    for (const Case c : {Case{0, FrontStep::Intro}, Case{1, FrontStep::Intro}, Case{2, FrontStep::IspLogo},
                         Case{3, FrontStep::Intro}}) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        steps.clear();
        auto* logo = new LogoPane(u"terms");
        Frame();
        EXPECT_EQ(logo->GetStage(), 0);
        EXPECT_EQ(Pixel(kProbeY, kProbeX), VideoPixel(5, 0, kProbeY, kProbeX));
        // The first video runs to its end, then the second starts at its first picture.
        int frames = 0;
        while (logo->GetStage() == 0 && frames++ < 100) {
            now += 67;
            Frame();
        }
        ASSERT_EQ(logo->GetStage(), 1);
        Frame();
        EXPECT_EQ(Pixel(kProbeY, kProbeX), VideoPixel(6, 0, kProbeY, kProbeX));
        ASSERT_TRUE(FramesUntilStep());
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].step, c.next);
        if (c.next == FrontStep::Intro) {
            EXPECT_EQ(steps[0].video, 0);
            EXPECT_EQ(steps[0].text, u"terms");
        }
        EXPECT_EQ(LogoPane::Instance(), nullptr);
    }
}

TEST_F(LogoPaneTest, EscSkipsOnlyTheFirstVideoAndEveryKeyIsTaken) {
    const Point probe = LogoProbe();
    const int32_t kProbeY = probe.y;
    const int32_t kProbeX = probe.x;
    auto* logo = new LogoPane(nullptr);
    Frame();
    EXPECT_TRUE(Key(EventKind::KeyDown, kSpace));
    EXPECT_TRUE(Key(EventKind::KeyUp, kEscape));
    EXPECT_EQ(logo->GetStage(), 0);
    EXPECT_TRUE(Key(EventKind::KeyDown, kEscape));
    EXPECT_EQ(logo->GetStage(), 1);
    Frame();
    EXPECT_EQ(Pixel(kProbeY, kProbeX), VideoPixel(6, 0, kProbeY, kProbeX));
    // Esc in the second video does nothing: it plays to its end.
    now += 67;
    Frame();
    EXPECT_TRUE(Key(EventKind::KeyDown, kEscape));
    EXPECT_EQ(logo->GetStage(), 1);
    EXPECT_TRUE(steps.empty());
    ASSERT_TRUE(FramesUntilStep());
    EXPECT_EQ(steps[0].step, FrontStep::Intro);
    EXPECT_EQ(steps[0].text, u"");
}

using IntroPaneTest = FrontEndFixture;

TEST_F(IntroPaneTest, AKeyOrAReleaseFinishesAtOnceWithTheStepOfItsModeAndLanguage) {
    enum class Input { KeyDown, LeftUp, VideoEnd };
    struct Case {
        int language;
        uint8_t video;
        Input input;
        FrontStep next;
        std::u16string text;  // handed to the terms dialog
    };
    const Case cases[] = {
        {1, 0, Input::KeyDown, FrontStep::SelectServer, u""},
        {0, 0, Input::LeftUp, FrontStep::SelectServer, u""},
        {2, 0, Input::VideoEnd, FrontStep::SelectServer, u""},
        {3, 0, Input::KeyDown, FrontStep::Terms, u"the terms"},
        {3, 0, Input::VideoEnd, FrontStep::Terms, u"the terms"},
        {1, 1, Input::LeftUp, FrontStep::MainMenu, u""},
        {3, 1, Input::KeyDown, FrontStep::MainMenu, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " video " << int(c.video) << " input "
                                        << static_cast<int>(c.input));
        UseLanguage(c.language);
        steps.clear();
        auto* intro = new IntroPane(c.video, u"the terms");
        EXPECT_EQ(intro->GetMode(), c.video);
        Frame();
        EXPECT_EQ(Pixel(300, 400), VideoPixel(c.video, 0, 300, 400));
        // Presses, moves and other kinds are taken without finishing.
        EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, 300, 400));
        EXPECT_TRUE(Mouse(EventKind::MouseMove, 310, 400));
        EXPECT_TRUE(Key(EventKind::KeyUp, kSpace));
        EXPECT_TRUE(steps.empty());
        switch (c.input) {
        case Input::KeyDown: EXPECT_TRUE(Key(EventKind::KeyDown, kSpace)); break;
        case Input::LeftUp: EXPECT_TRUE(Mouse(EventKind::LeftButtonUp, 300, 400)); break;
        case Input::VideoEnd: ASSERT_TRUE(FramesUntilStep()); break;
        }
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].step, c.next);
        EXPECT_EQ(steps[0].text, c.text);
        if (c.next == FrontStep::MainMenu) {
            EXPECT_EQ(steps[0].direct, 0);
            EXPECT_EQ(steps[0].newAccount, -1);
        }
        // A second finish in the same frame (the release after the key, the video's end) makes
        // nothing more.
        Key(EventKind::KeyDown, kSpace);
        Mouse(EventKind::LeftButtonUp, 300, 400);
        Frame();
        EXPECT_EQ(steps.size(), 1u);
        EXPECT_EQ(IntroPane::Instance(), nullptr);
    }
}

TEST_F(IntroPaneTest, TheVersionIsDrawnInTheCornerInEveryFrameUntilTheEnd) {
    char16_t expected[64];
    Application::GetVersionText(expected, 64);
    auto* intro = new IntroPane(0, nullptr);
    EXPECT_EQ(intro->GetVersionText(), expected);
    EXPECT_EQ(intro->GetVersionText().rfind(u"Vers. ", 0), 0u);
    // White pixels of the text lie in the top-left corner over the picture; in the frame in
    // which the video ends they are drawn over its last picture.
    auto whiteInCorner = [&] {
        int white = 0;
        for (int32_t y = 0; y < fonts->GetLineHeight(); ++y)
            for (int32_t x = 0; x < 80; ++x) white += Pixel(y, x) == 0xFFFF;
        return white;
    };
    Frame();
    EXPECT_GT(whiteInCorner(), 0);
    ASSERT_TRUE(FramesUntilStep());
    EXPECT_GT(whiteInCorner(), 0);
}

using ISPLogoPaneTest = FrontEndFixture;

TEST_F(ISPLogoPaneTest, FadesInHoldsAndFadesOutThenOpensTheServerSelection) {
    // The generated world beside the test program has the picture.
    ISPLogoPane::SetPictureFolder(platform::FromUtf8(ProgramFolder()));
    auto* logo = new ISPLogoPane();
    ISPLogoPane::SetPictureFolder(u"");
    ASSERT_TRUE(logo->HasPicture());
    EXPECT_EQ(logo->GetLevel(), 0);
    // Black at level 0.
    Frame();
    EXPECT_EQ(Pixel(0, 0), 0u);
    std::vector<int32_t> levels;
    uint32_t elapsed = 0;
    uint32_t firstDarker = 0;
    while (steps.empty() && elapsed < 5000) {
        Advance(12);
        elapsed += 12;
        if (!steps.empty()) break;
        if (logo->GetLevel() == ISPLogoPane::kOpaque && levels.back() != ISPLogoPane::kOpaque) {
            EXPECT_EQ(elapsed, 31u * 12);
            Frame();
            EXPECT_NE(Pixel(0, 0), 0u) << "the picture is drawn from the top-left corner";
        }
        if (!levels.empty() && logo->GetLevel() < levels.back() && firstDarker == 0) firstDarker = elapsed;
        levels.push_back(logo->GetLevel());
    }
    // 32 steps up (the last only arms the pause), 1500 ms held, 31 steps down (the last finds 0).
    EXPECT_EQ(firstDarker, 32u * 12 + 1500);
    EXPECT_EQ(elapsed, 32u * 12 + 1500 + 31 * 12);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step, FrontStep::SelectServer);
    Frame();
    EXPECT_EQ(ISPLogoPane::Instance(), nullptr);
}

TEST_F(ISPLogoPaneTest, WithoutThePictureGoesStraightToTheServerSelection) {
    testsupport::TempDir empty;
    ISPLogoPane::SetPictureFolder(platform::FromUtf8(empty.Path()));
    auto* logo = new ISPLogoPane();
    ISPLogoPane::SetPictureFolder(u"");
    EXPECT_FALSE(logo->HasPicture());
    EXPECT_FALSE(logo->IsRegistered());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step, FrontStep::SelectServer);
    EXPECT_EQ(logo->GetPendingTimerCount(), 0);
    Frame();
    EXPECT_EQ(ISPLogoPane::Instance(), nullptr);
}

}  // namespace
