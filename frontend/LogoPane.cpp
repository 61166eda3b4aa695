/*
 * Plays two logo videos in turn, driven by Draw: while a frame can be drawn nothing else happens,
 * and when none can, stage_ decides between the second video and the end. Finish then closes the
 * pane and opens the next front step.
 */
#include "frontend/LogoPane.h"

#include "app/Event.h"
#include "app/UITrace.h"
#include "frontend/FrontEndRoad.h"
#include "graphics/Canvas.h"
#include "graphics/VideoPlayer.h"

DEFINE_CLASS_RECORD(LogoPane, Pane)

LogoPane::LogoPane(const char16_t* text) : text_(text ? text : u"") {
    RegisterFullScreen(*this, kLayer);
    video_ = VideoPlayer::Open(kFirstVideo, 0, 0);
    UITrace::Record("ready logo");
}

LogoPane::~LogoPane() {
    Unregister();
    delete video_;
}

void LogoPane::Draw(int32_t top, int32_t left) {
    // A draw that still arrives after Finish must not run it again and open the next step twice.
    if (finished_) return;
    if (video_ && DrawVideoFrame(*video_, top, left)) return;
    if (stage_ == 0)
        StartSecondVideo();
    else
        Finish();
}

void LogoPane::StartSecondVideo() {
    delete video_;
    video_ = VideoPlayer::Open(kSecondVideo, 0, 0);
    stage_ = 1;
}

void LogoPane::Finish() {
    finished_ = true;
    delete video_;
    video_ = nullptr;
    Close();
    FrontStepArgs next;
    if (FrontEndLanguage() == kJapaneseLanguage) {
        next.step = FrontStep::IspLogo;
    } else {
        next.step = FrontStep::Intro;
        next.video = 0;
        next.text = text_;
    }
    OpenFrontStep(next);
}

bool LogoPane::OnKeyEvent(Event* event) {
    if (stage_ == 0 && event->kind == EventKind::KeyDown && event->key == kEscape) StartSecondVideo();
    return true;
}
