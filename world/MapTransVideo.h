// The transition video between two maps: played once over the whole screen, centred; when it
// ends, or on Esc, the client tells the server it is ready in the new map (the three values the
// server gave with the exit) and the pane closes. Every mouse and key event stops here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/core/Pane.h"

class VideoPlayer;

class MapTransVideo : public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr uint8_t kEscape = 27;

    // Entry `video` of the Video archive; a, b and c go back to the server in their order.
    MapTransVideo(int32_t video, uint16_t a, uint16_t b, uint16_t c);
    ~MapTransVideo() override;

    void Draw(int32_t top, int32_t left) override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;

    // Answers the server and closes, once: the video's end and an Esc in the same frame, or an
    // Esc after the end, send nothing more.
    void Finish();
    bool IsFinished() const { return finished_; }
    const VideoPlayer* GetVideo() const { return video_.get(); }

private:
    std::unique_ptr<VideoPlayer> video_;
    std::array<uint16_t, 3> values_;
    bool finished_ = false;
};
