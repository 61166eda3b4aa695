// A full-screen intro video with the client's version in the corner. Video 0 leads on to the
// server selection (in language 3 to the terms dialog with the text the connect pane fetched),
// video 1 to the main menu. A key or a left-button release ends it at once.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "ui/core/Pane.h"

class VideoPlayer;

class IntroPane : public Singleton<IntroPane>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Color kVersionColor{255, 255, 255, 255};

    // Video 0 or 1 is both the video entry and the mode. The text (terms, or null) is copied and
    // kept in language 3 only.
    IntroPane(uint8_t video, const char16_t* text);
    ~IntroPane() override;

    void Draw(int32_t top, int32_t left) override;
    // Mouse and key events are all taken; a left-button release or a key-down finishes.
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;

    int32_t GetMode() const { return mode_; }
    const std::u16string& GetVersionText() const { return version_; }

private:
    void Finish();

    std::u16string version_;
    std::u16string text_;
    VideoPlayer* video_ = nullptr;
    int32_t mode_ = 0;
    bool finished_ = false;
};
