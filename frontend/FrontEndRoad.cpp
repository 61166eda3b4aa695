#include "frontend/FrontEndRoad.h"

#include "app/LanguageMan.h"
#include "graphics/Canvas.h"
#include "graphics/Screen.h"
#include "graphics/VideoPlayer.h"
#include "ui/Pane.h"

int FrontEndLanguage() {
    const LanguageMan* strings = LanguageMan::Instance();
    return strings ? strings->GetLanguage() : 1;
}

void RegisterFullScreen(Pane& pane, int32_t layer) {
    const Rect r{0, 0, Screen::CurrentHeight(), Screen::CurrentWidth()};
    pane.Register(&r, nullptr, nullptr, layer);
}

bool DrawVideoFrame(VideoPlayer& video, int32_t top, int32_t left) {
    if (video.Update() == 0) return false;
    if (Canvas* canvas = Canvas::GetCurrent()) {
        canvas->SetDrawMode(0);
        canvas->DrawImage(&video, top, left);
    }
    return true;
}
