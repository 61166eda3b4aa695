// The first full-screen pane after start-up: plays logo video 5, then video 6, and hands on to
// the intro (or, in language 2, the provider's logo). Esc skips the first video only.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "ui/core/Pane.h"

class VideoPlayer;

class LogoPane : public Singleton<LogoPane>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr int32_t kFirstVideo = 5;
    static constexpr int32_t kSecondVideo = 6;
    static constexpr uint8_t kEscape = 27;

    // The text is the server's terms text or null; it is handed on to the intro pane.
    explicit LogoPane(const char16_t* text);
    ~LogoPane() override;

    void Draw(int32_t top, int32_t left) override;
    // Every key event is taken.
    bool OnKeyEvent(Event* event) override;

    int32_t GetStage() const { return stage_; }

private:
    void StartSecondVideo();
    void Finish();

    VideoPlayer* video_ = nullptr;
    int32_t stage_ = 0;
    bool finished_ = false;
    std::u16string text_;
};
