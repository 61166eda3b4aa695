/*
 * Plays one video over the full screen with the version text drawn on top, until the video ends, a
 * key goes down or the left button is released. Each of these leads to Finish, which closes the
 * pane and opens the next front step, chosen by the mode and the language.
 */
#include "frontend/IntroPane.h"

#include <utility>

#include "app/Application.h"
#include "app/Event.h"
#include "app/UITrace.h"
#include "frontend/FrontEndRoad.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/VideoPlayer.h"

DEFINE_CLASS_RECORD(IntroPane, Pane)

namespace {

constexpr size_t kVersionCapacity = 64;

}  // namespace

IntroPane::IntroPane(uint8_t video, const char16_t* text) : mode_(video) {
    if (FrontEndLanguage() == kChineseLanguage && text) text_ = text;
    char16_t version[kVersionCapacity] = {};
    Application::GetVersionText(version, kVersionCapacity);
    version_ = version;
    RegisterFullScreen(*this, kLayer);
    video_ = VideoPlayer::Open(video, 0, 0);
    UITrace::Record("ready intro");
}

IntroPane::~IntroPane() {
    Unregister();
    delete video_;
}

void IntroPane::Draw(int32_t top, int32_t left) {
    // A player that did not open counts as a video that has ended, so the pane moves on at its
    // first draw instead of staying blank.
    if (!video_ || !DrawVideoFrame(*video_, top, left)) Finish();
    FontImageLib* fonts = FontImageLib::Instance();
    Canvas* canvas = Canvas::GetCurrent();
    if (!fonts || !canvas) return;
    canvas->SetColor(kVersionColor);
    fonts->DrawText(version_.c_str(), Point{top + fonts->GetLineHeight(), left}, -1);
}

bool IntroPane::OnMouseEvent(Event* event) {
    if (event->kind == EventKind::LeftButtonUp) Finish();
    return true;
}

bool IntroPane::OnKeyEvent(Event* event) {
    if (event->kind == EventKind::KeyDown) Finish();
    return true;
}

void IntroPane::Finish() {
    // A release and a key in the same frame, or the video's end after a key, finish once.
    if (finished_) return;
    finished_ = true;
    Close();
    FrontStepArgs next;
    // Mode 1 goes to the main menu in any language; the language matters only for the other mode.
    if (mode_ == 1) {
        next.step = FrontStep::MainMenu;
        next.direct = 0;
        next.newAccount = -1;
    } else if (FrontEndLanguage() == kChineseLanguage) {
        next.step = FrontStep::Terms;
        next.text = std::move(text_);
        text_.clear();
    } else {
        next.step = FrontStep::SelectServer;
    }
    OpenFrontStep(next);
}
