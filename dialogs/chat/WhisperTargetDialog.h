// The small window in which the player names the character to whisper to: typed, or picked from
// the profile's whisper history with Page Up and Page Down. Enter with a name makes it the chat
// line's partner; Enter with none or Esc cancels, and the chat line goes back to its mode before.
// It lives only while it is open; its instance is gone for everyone the moment it closes.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class TextEditControlPane;

class WhisperTargetDialog : public ModelessDialogPane, public Singleton<WhisperTargetDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kCancelledNotice = 'WDcd';
    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{540, 129, 567, 429};
    static constexpr int kLabelString = 80;

    WhisperTargetDialog();
    ~WhisperTargetDialog() override;

    int16_t GetHistoryIndex() const { return historyIndex_; }
    TextEditControlPane* NameBox() const;

    bool OnKeyEvent(Event* event) override;
    bool OnMouseEvent(Event* event) override;
    // Its controls are see-through: the dialog lays their back colour under them, so the name
    // stays readable over the chat mode buttons it covers.
    void Draw(int32_t top, int32_t left) override;

private:
    // Closes; the instance is cleared at once so that a new picker can open.
    void Finish(bool cancelled);
    void ShowHistoryEntry(int32_t index);

    int16_t historyIndex_ = -1;
};
