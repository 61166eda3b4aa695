// A dialog control that plays a video of the Video archive centred in its rectangle; a video
// larger than the control is cut by the control's clip. A finished video stays on its last
// picture until the owner closes or replaces it.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/ControlPane.h"

class VideoPlayer;

class VideoPlayerControl : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    explicit VideoPlayerControl(const Rect* rect);
    ~VideoPlayerControl() override;

    // Replaces the current video (see VideoPlayer::Open).
    void OpenVideo(int32_t entry, uint32_t loop, uint32_t scale);
    void CloseVideo();
    VideoPlayer* GetPlayer() const { return player_.get(); }

    // Advances the video and draws it, whether or not it has finished.
    void Draw(int32_t top, int32_t left) override;

private:
    std::unique_ptr<VideoPlayer> player_;
};
