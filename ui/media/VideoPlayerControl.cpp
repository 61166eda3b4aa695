/*
 * Owns one video player at a time; Draw advances the video and then paints its picture centred in
 * the control.
 */
#include "ui/media/VideoPlayerControl.h"

#include "graphics/Canvas.h"
#include "graphics/VideoPlayer.h"

DEFINE_CLASS_RECORD(VideoPlayerControl, ControlPane)

VideoPlayerControl::VideoPlayerControl(const Rect* rect) : ControlPane(rect) {}

VideoPlayerControl::~VideoPlayerControl() = default;

void VideoPlayerControl::OpenVideo(int32_t entry, uint32_t loop, uint32_t scale) {
    // Releases the old player before the new one is opened, so the two never exist together.
    player_.reset();
    player_.reset(VideoPlayer::Open(entry, loop, scale));
}

void VideoPlayerControl::CloseVideo() { player_.reset(); }

void VideoPlayerControl::Draw(int32_t top, int32_t left) {
    if (!player_) return;
    // Comes before the canvas check, so the video moves on even when there is nothing to draw on.
    player_->Update();
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const Rect& r = GetRect();
    canvas->SetDrawMode(DrawMode::Normal);
    // A video larger than the control gets a negative offset: heights of 100 and 140 give 50 - 70
    // = -20.
    canvas->DrawImage(player_.get(), (r.bottom - r.top) / 2 - player_->GetHeight() / 2 + top,
                      (r.right - r.left) / 2 - player_->GetWidth() / 2 + left);
}
