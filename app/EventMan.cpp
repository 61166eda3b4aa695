/*
 * Turns input, text, IME and socket calls into events on the stack and passes them through Send to
 * the pane manager, so routing runs inside the call that reported the happening. Mouse and key
 * calls update the kept position, button, key and modifier state before they send, so handlers
 * that ask for it see the new state. A map of hover keys drives a single heap timer, and each
 * firing sends the stored mouse position again. The socket is created and started with the object
 * and is closed, flushed and deleted with it.
 */
#include "app/EventMan.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/Application.h"
#include "app/PaneManLink.h"
#include "app/SocketLink.h"
#include "app/TimerHeap.h"
#include "platform/Text.h"
#include "platform/Window.h"

DEFINE_CLASS_RECORD(EventMan, LObject)

namespace {

constexpr uint8_t kKeyF4 = 0x73;

}  // namespace

// Codes 16 to 18 are the side-neutral Shift, Ctrl and Alt keys, 160 to 165 their left and right
// variants; all three codes of a modifier give the same bit.
uint8_t GetModifierOfKey(uint8_t virtualKey) {
    switch (virtualKey) {
    case 18:
    case 164:
    case 165:
        return Modifier::Alt;
    case 17:
    case 162:
    case 163:
        return Modifier::Ctrl;
    case 16:
    case 160:
    case 161:
        return Modifier::Shift;
    default:
        return 0;
    }
}

void GetHotKeyName(uint8_t virtualKey, uint8_t modifiers, char16_t* buffer, size_t capacity) {
    if (capacity == 0) return;
    // Terminated before the key is tested, so key 0 leaves an empty text and not the buffer's old
    // content.
    buffer[0] = 0;
    if (virtualKey == 0) return;
    std::u16string name;
    // The order of the prefixes is fixed: mask 5 (Alt and Shift) puts "Alt+Shift+" before the
    // key's name.
    if (modifiers & Modifier::Alt) name += u"Alt+";
    if (modifiers & Modifier::Ctrl) name += u"Ctrl+";
    if (modifiers & Modifier::Shift) name += u"Shift+";
    name += platform::GetKeyName(virtualKey);
    platform::WCopy(buffer, capacity, name);
}

EventMan::EventMan() {
    for (int key = 0; key < 256; ++key) modifierOfKey_[key] = GetModifierOfKey(static_cast<uint8_t>(key));
    std::fill(std::begin(keyDown_), std::end(keyDown_), 0);
    socket_ = SocketLink::Create();
    if (socket_) socket_->Start();
}

EventMan::~EventMan() {
    // The timer is armed only while the map has entries. It was set with this object as its
    // receiver, so it must go before the object does.
    if (!hoverTimers_.empty()) {
        if (TimerHeap* heap = TimerHeap::Current()) heap->KillTimer(this, -1, false, 0, false, 0);
    }
    if (socket_) {
        if (socket_->IsConnected()) socket_->Close();
        socket_->Flush();
        delete socket_;
        socket_ = nullptr;
    }
}

// The event stays in the caller's frame; whatever it still owns after routing is freed when it
// goes out of scope there.
void EventMan::Send(Event& event) {
    if (PaneManLink* panes = PaneManLink::Installed()) {
        panes->HandleEvent(&event);
    } else {
        // Nobody to route to: what the event owns is still let go of.
        event.ReleaseOwned();
    }
}

// The position is the one stored by the last OnMouseMove, since the button calls bring none of
// their own.
void EventMan::SendMouse(uint8_t kind, uint32_t time, bool repeated) {
    Event event(kind);
    event.repeat = repeated ? 1 : 0;
    event.y = y_;
    event.x = x_;
    event.modifiers = modifiers_;
    event.time = time;
    Send(event);
}

// One button message gives three events with the same time: move, button, move. The second move
// lets the panes look again at what lies under the pointer, which handling the button may have
// changed.
void EventMan::SendButton(uint8_t kind, uint32_t time) {
    SendMouse(EventKind::MouseMove, time);
    SendMouse(kind, time);
    SendMouse(EventKind::MouseMove, time);
}

void EventMan::OnMouseMove(int32_t y, int32_t x, uint32_t time) {
    y_ = y;
    x_ = x;
    SendMouse(EventKind::MouseMove, time);
}

void EventMan::OnLeftButtonDown(uint32_t time) {
    // Stored before sending, so a handler calling GetButtonStates already sees the button down. A
    // double click sets the flag too, as it stands in for the second press.
    leftDown_ = 1;
    SendButton(EventKind::LeftButtonDown, time);
}

void EventMan::OnLeftButtonDoubleClick(uint32_t time) {
    leftDown_ = 1;
    SendButton(EventKind::LeftButtonDoubleClick, time);
}

void EventMan::OnLeftButtonUp(uint32_t time) {
    leftDown_ = 0;
    SendButton(EventKind::LeftButtonUp, time);
}

void EventMan::OnRightButtonDown(uint32_t time) {
    rightDown_ = 1;
    SendButton(EventKind::RightButtonDown, time);
}

void EventMan::OnRightButtonDoubleClick(uint32_t time) {
    rightDown_ = 1;
    SendButton(EventKind::RightButtonDoubleClick, time);
}

void EventMan::OnRightButtonUp(uint32_t time) {
    rightDown_ = 0;
    SendButton(EventKind::RightButtonUp, time);
}

// Sent alone, without the moves that surround a button event, and at the stored position.
void EventMan::OnWheel(uint32_t time, int32_t steps) {
    Event event(EventKind::Wheel);
    event.y = y_;
    event.x = x_;
    event.modifiers = modifiers_;
    event.wheelSteps = steps;
    event.time = time;
    Send(event);
}

void EventMan::OnKeyDown(uint32_t virtualKey, uint32_t repeat, uint32_t time) {
    // Only the low 8 bits count, which keeps the index inside both 256-entry tables: 0x141 is
    // handled as 0x41.
    const uint8_t key = static_cast<uint8_t>(virtualKey);
    // The mask changes before the event is built, so the key-down of Shift itself carries Shift,
    // while its key-up in OnKeyUp no longer does.
    modifiers_ |= modifierOfKey_[key];
    keyDown_[key] = 1;
    if (key == kKeyF4 && (modifiers_ & Modifier::Alt)) {
        // Alt+F4 asks to close, as the window's close box does; the key still goes to the panes.
        Event close(EventKind::CloseRequest);
        Send(close);
    } else if (key == 0) {
        // Key 0 has its flag set in the table but sends no event.
        return;
    }
    Event event(EventKind::KeyDown);
    event.key = key;
    event.repeat = repeat;
    event.modifiers = modifiers_;
    event.time = time;
    Send(event);
}

void EventMan::OnKeyUp(uint32_t virtualKey, uint32_t time) {
    const uint8_t key = static_cast<uint8_t>(virtualKey);
    modifiers_ &= static_cast<uint8_t>(~modifierOfKey_[key]);
    keyDown_[key] = 0;
    if (key == 0) return;
    Event event(EventKind::KeyUp);
    event.key = key;
    event.modifiers = modifiers_;
    event.time = time;
    Send(event);
}

void EventMan::ResetModifiers(uint32_t) { modifiers_ = 0; }

// The buffer and the packet belong to the event before it is sent, so they are freed however
// routing ends. A negative length becomes 0; cast directly to the unsigned field, -1 would read as
// 4294967295.
void EventMan::SendNetwork(uint32_t raw, uint8_t* bytes, int32_t length, SPacket* packet) {
    Event event(EventKind::NetworkData);
    event.raw = raw;
    event.bytes.reset(bytes);
    event.length = static_cast<uint32_t>(std::max(length, 0));
    event.packet.reset(packet);
    Send(event);
}

void EventMan::OnSocketBytes(uint8_t* bytes, int32_t length) {
    // The buffer was handed over even when it holds nothing, and with no event to own it, it is
    // freed here.
    if (length <= 0) {
        delete[] bytes;
        return;
    }
    SendNetwork(1, bytes, length, nullptr);
}

// Unlike OnSocketBytes, this sends an event for an empty buffer too.
void EventMan::OnSocketData(uint8_t* bytes, int32_t length) { SendNetwork(0, bytes, length, nullptr); }

void EventMan::OnServerPacket(SPacket* packet) { SendNetwork(0, nullptr, 0, packet); }

void EventMan::SendIme(uint8_t kind, uint32_t time) {
    Event event(kind);
    event.time = time;
    Send(event);
}

// The unit is written directly; text[1] is already 0 from the field's initializer, so the text is
// terminated.
void EventMan::OnChar(char16_t unit, uint32_t time) {
    Event event(EventKind::Character);
    event.textLength = 1;
    event.text[0] = unit;
    event.time = time;
    Send(event);
}

void EventMan::OnText(const char16_t* text, uint32_t time) {
    // Empty text is dropped here, whereas OnImeComposition passes it on as an empty composition.
    if (!text || text[0] == 0) return;
    Event event(EventKind::Character);
    event.SetText(text);
    event.time = time;
    Send(event);
}

void EventMan::OnImeStartComposition(uint32_t time) { SendIme(EventKind::ImeStart, time); }

void EventMan::OnImeComposition(const char16_t* text, uint32_t time, uint32_t cursor) {
    Event event(EventKind::ImeComposition);
    event.SetText(text);
    event.time = time;
    event.value = cursor;
    Send(event);
}

void EventMan::OnImeEndComposition(uint32_t time) { SendIme(EventKind::ImeEnd, time); }

void EventMan::OnImeCandidateList(CandidateList* list, int32_t selection, uint32_t time) {
    Event event(EventKind::ImeCandidates);
    event.candidates.reset(list);
    event.selection = selection;
    event.time = time;
    Send(event);
}

void EventMan::OnImeCandidateClose(uint32_t time) { SendIme(EventKind::ImeCandidatesClosed, time); }

void EventMan::OnInputLanguageChange(const char16_t* name, uint32_t time) {
    Event event(EventKind::InputLanguage);
    event.SetText(name);
    event.time = time;
    Send(event);
}

void EventMan::OnImeConversionMode(uint32_t mode, uint32_t time) {
    Event event(EventKind::ImeMode);
    event.value = mode;
    event.time = time;
    Send(event);
}

// Either pointer may be null when the caller wants only one button.
void EventMan::GetButtonStates(int32_t* left, int32_t* right) const {
    if (left) *left = leftDown_;
    if (right) *right = rightDown_;
}

// Copies the whole table, so the caller's array must have room for 256 values.
void EventMan::GetKeyStates(int32_t* states) const { std::memcpy(states, keyDown_, sizeof(keyDown_)); }

void EventMan::SetHoverTimer() {
    // A re-armed timer of 0 ms would be due again at once, and the frame tick would never end.
    const uint32_t delay = std::max<uint32_t>(hoverInterval_, 1);
    if (TimerHeap* heap = TimerHeap::Current()) heap->SetTimer(this, kHoverTimer, delay, 0, 0);
}

void EventMan::KillHoverTimer() {
    if (TimerHeap* heap = TimerHeap::Current()) {
        heap->KillTimer(this, static_cast<int32_t>(kHoverTimer), false, 0, false, 0);
    }
}

// With a timer running at 100 ms, adding a key of 40 ms arms it again at 40, while adding one of
// 200 ms leaves it running undisturbed.
void EventMan::AddHoverTimer(uintptr_t key, uint32_t intervalMs) {
    // With no keys, hoverInterval_ may still hold the value of an earlier key, so the first key
    // sets it outright and is not compared with it.
    if (hoverTimers_.empty()) {
        hoverTimers_[key] = intervalMs;
        hoverInterval_ = intervalMs;
        SetHoverTimer();
        return;
    }
    hoverTimers_[key] = intervalMs;
    uint32_t smallest = std::numeric_limits<uint32_t>::max();
    for (const auto& [owner, interval] : hoverTimers_) smallest = std::min(smallest, interval);
    if (smallest < hoverInterval_) {
        KillHoverTimer();
        hoverInterval_ = smallest;
        SetHoverTimer();
    }
}

void EventMan::RemoveHoverTimer(uintptr_t key) {
    auto entry = hoverTimers_.find(key);
    if (entry == hoverTimers_.end()) return;
    // The timer is stopped whichever key goes, then armed again for those left: with 40 and 100 ms
    // registered, removing the first gives 100. The wait starts anew even when the smallest
    // interval stays the same.
    KillHoverTimer();
    hoverTimers_.erase(entry);
    if (hoverTimers_.empty()) return;
    uint32_t smallest = 2147483647u;
    for (const auto& [owner, interval] : hoverTimers_) smallest = std::min(smallest, interval);
    hoverInterval_ = smallest;
    SetHoverTimer();
}

void EventMan::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kHoverTimer) return;
    const Application* app = Application::Instance();
    SendMouse(EventKind::MouseMove, app ? app->GetElapsedTime() : 0, true);
    // A pane may have removed the last hover key, or added one, while the move was routed:
    // the re-send goes on only while keys remain, and with one timer.
    if (hoverTimers_.empty()) return;
    KillHoverTimer();
    SetHoverTimer();
}
