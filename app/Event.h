// One input or system event, handed at once to the pane manager. The kind numbers are shared by
// the whole system; the field groups of each kind come with the event manager.
#pragma once

#include <cstdint>

#include "app/LObject.h"

namespace EventKind {
constexpr uint8_t MouseMove = 0;
constexpr uint8_t LeftButtonDown = 1;
constexpr uint8_t LeftButtonDoubleClick = 2;
constexpr uint8_t LeftButtonUp = 3;
constexpr uint8_t RightButtonDown = 4;
constexpr uint8_t RightButtonDoubleClick = 5;
constexpr uint8_t RightButtonUp = 6;
constexpr uint8_t Wheel = 7;
constexpr uint8_t DragOver = 8;
constexpr uint8_t DragDrop = 9;
constexpr uint8_t TargetOver = 10;
constexpr uint8_t TargetChosen = 11;
constexpr uint8_t KeyDown = 12;
constexpr uint8_t KeyUp = 13;
constexpr uint8_t Character = 14;
constexpr uint8_t ImeStart = 15;
constexpr uint8_t ImeComposition = 16;
constexpr uint8_t ImeEnd = 17;
constexpr uint8_t ImeCandidates = 18;
constexpr uint8_t ImeCandidatesClosed = 19;
constexpr uint8_t InputLanguage = 20;
constexpr uint8_t ImeMode = 21;
constexpr uint8_t NetworkData = 22;
// Never made; the pane manager does not route it.
constexpr uint8_t System = 23;
constexpr uint8_t ServerClosed = 24;
constexpr uint8_t CloseRequest = 25;
constexpr uint8_t None = 255;
}  // namespace EventKind

class Event : public LObject {
public:
    DECLARE_CLASS_RECORD()

    Event() = default;
    explicit Event(uint8_t eventKind) : kind(eventKind) {}
    ~Event() override { kind = EventKind::None; }

    uint8_t kind = EventKind::None;

    // Key group (kinds 12 and 13): the virtual key, whether a key-down is an auto-repeat, and
    // the modifier mask (Alt 1, Ctrl 2, Shift 4).
    uint8_t key = 0;
    uint32_t repeat = 0;
    uint8_t modifiers = 0;
};
