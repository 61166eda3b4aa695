/*
 * Drawing drives playback: each Draw updates the video, and a missing video or a zero from Update
 * leads to Finish. Esc takes the same route, so the server's answer and the closing of the pane
 * stay together in one place.
 */
#include "world/MapTransVideo.h"

#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "frontend/FrontEndRoad.h"
#include "graphics/Canvas.h"
#include "graphics/VideoPlayer.h"
#include "net/packets/CFieldMapPacket.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(MapTransVideo, Pane)

MapTransVideo::MapTransVideo(int32_t video, uint16_t a, uint16_t b, uint16_t c) : values_{a, b, c} {
    video_.reset(VideoPlayer::Open(video, 0, 1));
    RegisterFullScreen(*this, kLayer);
    if (UITrace::IsOn()) UITrace::Record("video started " + std::to_string(video));
}

MapTransVideo::~MapTransVideo() { Unregister(); }

void MapTransVideo::Draw(int32_t top, int32_t left) {
    if (finished_) return;
    // A null video finishes on the first Draw, so the server still gets its answer.
    if (!video_ || video_->Update() == 0) {
        Finish();
        return;
    }
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const Rect& area = GetRect();
    canvas->SetDrawMode(0);
    // Centred by halves: a height of 480 and a video of 240 give top + 240 - 120.
    canvas->DrawImage(video_.get(), top + (area.bottom - area.top) / 2 - video_->GetHeight() / 2,
                      left + (area.right - area.left) / 2 - video_->GetWidth() / 2);
}

bool MapTransVideo::OnMouseEvent(Event*) { return true; }

bool MapTransVideo::OnKeyEvent(Event* event) {
    if (event->kind == EventKind::KeyDown && event->key == kEscape) Finish();
    return true;
}

void MapTransVideo::Finish() {
    if (finished_) return;
    // Set before sending and closing, so a nested call returns at once.
    finished_ = true;
    auto* ready = new CFieldMapPacket();
    for (size_t i = 0; i < values_.size(); ++i) ready->values[i] = values_[i];
    MapPane::Send(ready);
    UITrace::Record("video finished");
    Close();
}
