// The visible tooltip: a pane in layer 4 that takes no events, with up to five wrapped lines
// below the pointer (above it when there is no room below). At most one exists at a time.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "ui/core/Pane.h"

class ToolTip : public Pane {
public:
    static constexpr int32_t kLayer = 4;
    static constexpr int32_t kMaxLines = 5;
    static constexpr int32_t kLineCapacity = 256;

    // Replace the current tooltip by a new one laid out for the mouse position (y, x).
    static void Show(const char16_t* text, int32_t y, int32_t x, Color textColor);
    static void ShowEx(const char16_t* text, int32_t y, int32_t x, Color textColor, Color backColor);
    static void Hide();
    static ToolTip* Current() { return current_; }

    ~ToolTip() override;
    void Draw(int32_t top, int32_t left) override;

    int32_t GetLineCount() const { return lineCount_; }
    const char16_t* GetLine(int32_t i) const { return lines_[i]; }

private:
    ToolTip(Color textColor, Color backColor, bool twoColors);
    static void Replace(const char16_t* text, int32_t y, int32_t x, Color textColor, Color backColor,
                        bool twoColors);
    void Layout(const char16_t* text, int32_t y, int32_t x);

    static inline ToolTip* current_ = nullptr;

    uint32_t drawable_ = 0;
    int32_t lineCount_ = 0;
    char16_t lines_[kMaxLines][kLineCapacity] = {};
    uint32_t twoColors_ = 0;
    Color textColor_;
    Color backColor_;
};
