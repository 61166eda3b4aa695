// One input or system event, built on the stack by whoever notices the happening and handed at
// once to the pane manager, which routes it and then frees what it owns. The kind numbers and
// the fields of each kind are shared by the whole system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/LObject.h"

class Pane;
class SPacket;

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

// Modifier mask of events, key bindings and the user profile.
namespace Modifier {
constexpr uint8_t Alt = 1;
constexpr uint8_t Ctrl = 2;
constexpr uint8_t Shift = 4;
}  // namespace Modifier

// The candidates of an IME candidate list, in the order shown.
using CandidateList = std::vector<std::u16string>;

class Event : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kTextCapacity = 256;
    // Texts are cut to this many UTF-16 units; the unit after them is 0.
    static constexpr int kMaxTextLength = kTextCapacity - 1;

    Event() = default;
    explicit Event(uint8_t eventKind) : kind(eventKind) {}
    ~Event() override { kind = EventKind::None; }
    // An event owns its bytes, packet and candidate list: it is moved, never copied, so that
    // exactly one record lets go of them.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    // The kind is tested as a signed byte: None belongs to no class.
    bool IsMouse() const { return InRange(0, 7); }
    bool IsDrag() const { return InRange(8, 9); }
    bool IsTargeting() const { return InRange(10, 11); }
    bool IsKey() const { return InRange(12, 14); }
    bool IsIme() const { return InRange(15, 21); }
    bool IsNetwork() const { return InRange(22, 22); }
    bool IsSystem() const { return InRange(23, 25); }

    // Copies at most kMaxTextLength units of a 0-terminated text and sets textLength.
    void SetText(const char16_t* source);

    // What the pane manager does after routing: frees the byte buffer of kind 22, its packet
    // (through the packet releaser) and the candidate list of kind 18; the fields are cleared,
    // so a second call frees nothing. An event that goes out of scope frees them too.
    void ReleaseOwned();

    // How a server packet is let go of after routing, or when its message never reached the
    // window procedure: through the installed NetLink; without one a packet is not freed here.
    static void ReleasePacket(SPacket* packet);
    struct PacketRelease {
        void operator()(SPacket* packet) const { ReleasePacket(packet); }
    };
    using PacketPtr = std::unique_ptr<SPacket, PacketRelease>;

    // Each kind fills the fields of its class and leaves the others as they are.
    uint8_t kind = EventKind::None;

    // Mouse (0 to 7), drag (8, 9) and targeting (10, 11).
    // The dragged pane (8, 9) or the targeting pane (10, 11).
    Pane* pane = nullptr;
    // Client pixels; for 9 and 11 relative to the receiving pane's absolute position.
    int32_t y = 0;
    int32_t x = 0;
    // Kind 7: whole steps of 120 units, positive away from the user.
    int32_t wheelSteps = 0;

    // Key (12 to 14): the virtual key (12, 13), whether a key-down is an auto-repeat (12), and
    // the modifier mask, which mouse, drag and targeting events carry too. A mouse move (0) with
    // repeat set is the last one sent again at the same place (the hover keys' re-send).
    uint8_t key = 0;
    uint32_t repeat = 0;
    uint8_t modifiers = 0;

    // Typed text (14), IME texts (16) and the language name (20).
    uint8_t textLength = 0;
    char16_t text[kTextCapacity] = {};
    // IME (15 to 21): kind 16 the cursor in the composition string, kind 21 the conversion
    // mode bits; kind 18 the candidate list, which the event owns, and the index of the
    // candidate the IME has selected.
    uint32_t value = 0;
    std::unique_ptr<CandidateList> candidates;
    int32_t selection = 0;

    // Network data (22): raw is 1 when bytes were received in raw mode; bytes and the packet
    // belong to the event.
    uint32_t raw = 0;
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t length = 0;
    PacketPtr packet;

    // Milliseconds: the message time, or the application clock for re-sent mouse moves.
    uint32_t time = 0;

private:
    bool InRange(int first, int last) const {
        const int value = static_cast<int8_t>(kind);
        return value >= first && value <= last;
    }
};
