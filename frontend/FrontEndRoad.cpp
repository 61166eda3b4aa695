/*
 * Holds the one place where the front end's next step is made, with small helpers its full-screen
 * panes share. OpenFrontStep asks the installed hook first and builds the pane or dialog only when
 * the hook is empty or declines.
 */
#include "frontend/FrontEndRoad.h"

#include <utility>

#include "app/LanguageMan.h"
#include "frontend/ISPLogoPane.h"
#include "frontend/IntroPane.h"
#include "frontend/MainMenuPane.h"
#include "frontend/SelectServerDialog.h"
#include "frontend/StipulationDialog.h"
#include "graphics/Canvas.h"
#include "graphics/Screen.h"
#include "graphics/VideoPlayer.h"
#include "ui/core/Pane.h"

namespace {

FrontStepHook& Hook() {
    static FrontStepHook hook;
    return hook;
}

}  // namespace

void SetFrontStepHook(FrontStepHook hook) { Hook() = std::move(hook); }

void OpenFrontStep(const FrontStepArgs& args) {
    // Calling an empty std::function would throw, so it is tested first.
    if (Hook() && Hook()(args)) return;
    switch (args.step) {
    case FrontStep::Intro: new IntroPane(static_cast<uint8_t>(args.video), args.text.c_str()); break;
    case FrontStep::IspLogo: new ISPLogoPane(); break;
    case FrontStep::SelectServer: new SelectServerDialog(); break;
    case FrontStep::Terms: new StipulationDialog(args.text.c_str()); break;
    case FrontStep::MainMenu: new MainMenuPane(args.direct, args.newAccount); break;
    }
}

int FrontEndLanguage() {
    const LanguageMan* strings = LanguageMan::Instance();
    return strings ? strings->GetLanguage() : 1;
}

void RegisterFullScreen(Pane& pane, int32_t layer) {
    // Rect takes top, left, bottom, right: a screen 640 wide and 480 high gives {0, 0, 480, 640}.
    const Rect r{0, 0, Screen::CurrentHeight(), Screen::CurrentWidth()};
    pane.Register(&r, nullptr, nullptr, layer);
}

bool DrawVideoFrame(VideoPlayer& video, int32_t top, int32_t left) {
    if (video.Update() == 0) return false;
    // Without a canvas the frame is skipped, yet the video still counts as playing.
    if (Canvas* canvas = Canvas::GetCurrent()) {
        canvas->SetDrawMode(0);
        canvas->DrawImage(&video, top, left);
    }
    return true;
}
