// Turns the window procedure's mouse and key messages and the input manager's text and IME
// messages into events, each handed at once to the pane manager. Keeps the mouse position, the
// button and key states and the modifier mask, re-sends the mouse position while some pane
// asks for it, and owns the socket thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "app/Event.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "app/TimerReceiver.h"

class SocketLink;

// The modifier bit (Modifier::Alt, Ctrl, Shift) of a virtual key, 0 for other keys.
uint8_t GetModifierOfKey(uint8_t virtualKey);
// "Alt+", "Ctrl+" and "Shift+" as the mask says, then the keyboard's name of the key; empty for
// key 0. At most capacity - 1 units are written.
void GetHotKeyName(uint8_t virtualKey, uint8_t modifiers, char16_t* buffer, size_t capacity);

class EventMan : public TimerReceiver, public Singleton<EventMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // The re-send timer of the hover keys.
    static constexpr uint32_t kHoverTimer = 'EMpm';

    EventMan();
    ~EventMan() override;

    // From the window procedure. Positions are client pixels.
    void OnMouseMove(int32_t y, int32_t x, uint32_t time);
    void OnLeftButtonDown(uint32_t time);
    void OnLeftButtonDoubleClick(uint32_t time);
    void OnLeftButtonUp(uint32_t time);
    void OnRightButtonDown(uint32_t time);
    void OnRightButtonDoubleClick(uint32_t time);
    void OnRightButtonUp(uint32_t time);
    void OnWheel(uint32_t time, int32_t steps);
    void OnKeyDown(uint32_t virtualKey, uint32_t repeat, uint32_t time);
    void OnKeyUp(uint32_t virtualKey, uint32_t time);
    // Forgets which modifier keys are down (they may go up while the window is inactive); the
    // key-down flags stay.
    void ResetModifiers(uint32_t ignored = 0);
    // The events own the buffers (new[]) from here on.
    void OnSocketBytes(uint8_t* bytes, int32_t length);
    void OnSocketData(uint8_t* bytes, int32_t length);
    void OnServerPacket(SPacket* packet);

    // From the input manager.
    void OnChar(char16_t unit, uint32_t time);
    void OnText(const char16_t* text, uint32_t time);
    void OnImeStartComposition(uint32_t time);
    void OnImeComposition(const char16_t* text, uint32_t time, uint32_t cursor);
    void OnImeEndComposition(uint32_t time);
    // The event owns the list from here on.
    void OnImeCandidateList(CandidateList* list, int32_t selection, uint32_t time);
    void OnImeCandidateClose(uint32_t time);
    void OnInputLanguageChange(const char16_t* name, uint32_t time);
    void OnImeConversionMode(uint32_t mode, uint32_t time);

    Point GetMousePosition() const { return Point{y_, x_}; }
    void GetButtonStates(int32_t* left, int32_t* right) const;
    void GetKeyStates(int32_t* states) const;
    uint8_t GetModifiers() const { return modifiers_; }
    // The socket thread, or null when the network layer installed no socket maker.
    SocketLink* GetSocket() const { return socket_; }

    // While any hover key is registered, the mouse position is re-sent as a mouse-move event
    // at the smallest of their intervals.
    void AddHoverTimer(uintptr_t key, uint32_t intervalMs);
    void RemoveHoverTimer(uintptr_t key);
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Its one timer re-sends the mouse move, which the pane manager answers with a frame only
    // where it may change the picture.
    bool RequestsItsOwnFrames() const override { return true; }

private:
    void Send(Event& event);
    void SendMouse(uint8_t kind, uint32_t time, bool repeated = false);
    void SendButton(uint8_t kind, uint32_t time);
    void SendIme(uint8_t kind, uint32_t time);
    void SendNetwork(uint32_t raw, uint8_t* bytes, int32_t length, SPacket* packet);
    void SetHoverTimer();
    void KillHoverTimer();

    SocketLink* socket_ = nullptr;
    int32_t y_ = 0;
    int32_t x_ = 0;
    int32_t leftDown_ = 0;
    int32_t rightDown_ = 0;
    std::map<uintptr_t, uint32_t> hoverTimers_;
    uint32_t hoverInterval_ = 0;
    uint8_t modifierOfKey_[256];
    int32_t keyDown_[256];
    uint8_t modifiers_ = 0;
};
