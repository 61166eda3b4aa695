/*
 * Builds a small front end around one hand-driven clock, so that tests can send input, draw frames
 * and read pixels without a real window loop. Input goes through the pane manager, drawing goes to
 * an 800 x 600 canvas, and each step the front end opens is recorded instead of made. The
 * destructor undoes the global hooks and the current canvas.
 */
#include "tests/frontend/FrontEndFixture.h"

#include "frontend/ISPLogoPane.h"
#include "frontend/IntroPane.h"
#include "frontend/LogoPane.h"
#include "graphics/VideoPlayer.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "ui/dialogs/DialogPane.h"

namespace frontendtest {

std::string FrontEndFixture::ProgramFolder() {
    const std::string path = platform::ToUtf8(platform::GetExecutablePath());
    // Cuts at the last separator of either kind: "/a/b/tests" gives "/a/b".
    return path.substr(0, path.find_last_of("/\\"));
}

FrontEndFixture::FrontEndFixture() {
    now = 1000;
    panes.SetClock([] { return now; });
    VideoPlayer::SetClock([] { return now; });
    ModalDialogPane::SetPause([](uint32_t) {});
    const std::string folder = ProgramFolder();
    EXPECT_TRUE(archives.Open(0, platform::FromUtf8(folder + "/Basic.dat"), true));
    EXPECT_TRUE(archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(folder + "/Font.dat"), true));
    EXPECT_TRUE(archives.Open(VideoPlayer::kVideoSlot, platform::FromUtf8(folder + "/Video.dat"), true));
    fonts = std::make_unique<FontImageLib>();
    fonts->SetFace(0);
    UseLanguage(1);
    skins = std::make_unique<SkinMan>(platform::FromUtf8(folder + "/Skins/Default.skn"), u"");
    canvas = std::make_unique<Canvas>(800, 600);
    canvas->Create(0);
    previousCanvas = Canvas::SetCurrent(canvas.get());
    SetFrontStepHook([this](const FrontStepArgs& args) {
        steps.push_back(args);
        return true;
    });
}

FrontEndFixture::~FrontEndFixture() {
    SetFrontStepHook(nullptr);
    // Panes still on the road close through the bin, as at the client's shutdown.
    if (LogoPane* logo = LogoPane::Instance()) logo->Close();
    if (IntroPane* intro = IntroPane::Instance()) intro->Close();
    if (ISPLogoPane* ispLogo = ISPLogoPane::Instance()) ispLogo->Close();
    if (skins) {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
    }
    // Deletes the closed panes while the skins still exist; the skins go next.
    bin.Flush();
    skins.reset();
    Canvas::SetCurrent(previousCanvas);
    ModalDialogPane::SetPause(nullptr);
    VideoPlayer::SetClock(nullptr);
}

void FrontEndFixture::UseLanguage(int language) {
    // Destroys the old service first; a plain assignment would have both alive at once.
    strings.reset();
    strings = std::make_unique<LanguageMan>(language);
}

void FrontEndFixture::Advance(uint32_t ms) {
    now += ms;
    panes.Tick();
}

void FrontEndFixture::Frame() {
    canvas->ResetDrawState();
    panes.DrawLayers();
    bin.Flush();
}

bool FrontEndFixture::FramesUntilStep(int limit) {
    const size_t before = steps.size();
    for (int i = 0; i < limit && steps.size() == before; ++i) {
        Frame();
        // Moves the clock without running the pane timers, unlike Advance. The default 200 frames
        // cover 13400 ms.
        now += 67;
    }
    return steps.size() > before;
}

bool FrontEndFixture::Key(uint8_t kind, uint8_t key) {
    Event event(kind);
    event.key = key;
    return panes.Route(&event);
}

bool FrontEndFixture::Mouse(uint8_t kind, int32_t y, int32_t x) {
    Event event(kind);
    event.y = y;
    event.x = x;
    return panes.Route(&event);
}

uint16_t FrontEndFixture::Pixel(int32_t y, int32_t x) const {
    // Rows are a stride apart, which need not equal the width.
    return canvas->GetPixels()[y * canvas->GetStride() + x];
}

}  // namespace frontendtest
