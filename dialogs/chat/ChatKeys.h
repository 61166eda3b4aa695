// The chat window's keys: the plain keys its line and the whisper picker answer, and the four
// mode keys (say, group, channel, whisper), which switch the chat window the same way whether
// the line is open (the chat window reads them) or closed (the key bindings do).
#pragma once

#include <cstdint>

class DialogPane;

class ChatKeys {
public:
    static constexpr uint8_t kEnter = 13;
    static constexpr uint8_t kEscape = 27;
    static constexpr uint8_t kPageUp = 33;
    static constexpr uint8_t kPageDown = 34;
    // The shortcut bar's chat button while the history shows itself, whatever the mode.
    static constexpr int32_t kOwnLogChatButton = 2;

    struct Mode {
        int32_t action;      // the key action
        int32_t mode;        // ChatInputDialog::Mode
        int32_t value;       // the mode buttons' value
        int32_t chatButton;  // the shortcut bar's chat button while the history is collapsed
        int32_t part;        // the mode buttons' command part
    };
    // The row of a mode key's action, or of a chat window mode; null for any other.
    static const Mode* OfAction(int32_t action);
    static const Mode* OfMode(int32_t mode);

    // The mode buttons and the shortcut bar's chat button show the mode.
    static void ShowMode(DialogPane* chat, const Mode& mode, bool ownLog);
    // A mode key: shows the mode and runs the mode button's command. False for other actions.
    static bool SwitchMode(DialogPane* chat, int32_t action, bool ownLog);
};
