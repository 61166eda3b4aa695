// The kinds of the server's system and chat messages (0 to 17): each has a colour, an alert
// flag (shown in an alert box by the map screen, never written into a log) and a styled flag
// (its text carries inline style codes). A kind past 17 is treated as kind 1: a plain styled
// chat line that goes to the logs.
#pragma once

#include <cstdint>

#include "app/Color.h"

class MessageTypes {
public:
    static constexpr uint8_t kWhisper = 0;
    static constexpr uint8_t kLastType = 17;

    static void GetTypeColor(uint8_t type, Color* out);
    static bool IsFilteredType(uint8_t type);
    static bool IsStyledType(uint8_t type);
    // Whether the logs leave the kind out by the player's settings: whispers while
    // "Game.ShowWhisper" is off; the other kinds only while "Game.ShowMessage" is off, and then
    // all but the alert kinds. Nothing is left out without a profile.
    static bool IsTypeSuppressed(uint8_t type);
};

// The chat modes the chat line may be in: -1 to 3.
bool IsValidChatType(int32_t value);
