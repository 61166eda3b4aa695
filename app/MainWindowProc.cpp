/*
 * Receives the main window's messages and turns them into calls on the managers and the display.
 * The input manager sees each message first and can end its handling; what it leaves goes through
 * one switch, whose unclaimed messages get a second offer to the input manager before the default
 * procedure. Socket data arrives as posted records that carry a heap pointer in the first
 * parameter and a release function, and the handlers here decide who frees that pointer. Managers
 * are looked up at each use and may be absent, so a message that comes early or late in the
 * program's life is dropped quietly. Wheel movement is the one piece of state kept between
 * messages.
 */
#include "app/MainWindowProc.h"

#include <cstring>
#include <utility>

#include "app/Application.h"
#include "app/DisplayLink.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "app/InputMan.h"
#include "app/PaneManLink.h"
#include "app/SocketLink.h"
#include "app/WorkerErrorRelay.h"
#include "platform/Window.h"

namespace {

// Wheel movement that makes one whole step; finer wheels report smaller amounts, which add up in
// g_wheelRemainder.
constexpr int32_t kWheelDelta = 120;

// Carried from one wheel message to the next. After each one it lies between -119 and 119 and
// keeps the sign of the movement still owed.
int32_t g_wheelRemainder = 0;

// The cast through int16_t extends the sign: a low word of 0xFFFF gives -1, not 65535. Captured
// mouse messages can have such negative coordinates, left of or above the window.
int32_t SignedLow(intptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
int32_t SignedHigh(intptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// Release function for the block made in PostSocketBytes, hence delete[]. Clearing the parameter
// keeps the record from pointing at freed memory.
void FreeBytes(platform::WindowMessage& message) {
    delete[] reinterpret_cast<uint8_t*>(message.wParam);
    message.wParam = 0;
}

void FreePacket(platform::WindowMessage& message) {
    Event::ReleasePacket(reinterpret_cast<SPacket*>(message.wParam));
    message.wParam = 0;
}

// The event lives on this stack frame, so a pane must not keep its address after HandleEvent
// returns.
void SendToPanes(uint8_t kind) {
    Event event(kind);
    if (PaneManLink* panes = PaneManLink::Installed()) panes->HandleEvent(&event);
}

// The window is restored before the display is acquired, and lost contents are restored after
// that. The application is marked active last, when window and display are ready for it.
void OnActivated() {
    DisplayLink* display = DisplayLink::Installed();
    platform::MainWindow* window = platform::GetMainWindow();
    if (display && display->UsesPrimaryDisplay() && window) window->ConfineCursor(true);
    // Keys released while another window had the focus sent no key-up here, so a held Shift or
    // Ctrl would otherwise seem stuck.
    if (EventMan* events = EventMan::Instance()) events->ResetModifiers();
    if (window) window->Restore();
    if (display) {
        display->AcquireDisplay();
        display->RestoreIfLost();
    }
    if (Application* app = Application::Instance()) app->SetActive(true);
}

void OnOtherApplicationActivated() {
    Application* app = Application::Instance();
    DisplayLink* display = DisplayLink::Installed();
    // Without both objects nothing below runs, the modifier reset included.
    if (!app || !display) return;
    app->SetActive(false);
    if (display->UsesPrimaryDisplay()) {
        // A full-screen window that is left gives the display back and gets out of the way.
        display->ReleaseDisplay();
        if (platform::MainWindow* window = platform::GetMainWindow()) {
            window->Minimize();
            window->ConfineCursor(false);
        }
    }
    if (EventMan* events = EventMan::Instance()) events->ResetModifiers();
}

void OnSocketNotice(const platform::WindowMessage& message) {
    // The low word names the network event; the high word is ignored here.
    switch (static_cast<uint32_t>(message.lParam & 0xFFFF)) {
    case SocketMessage::kRead:
        if (EventMan* events = EventMan::Instance()) {
            if (SocketLink* socket = events->GetSocket()) socket->OnReadable();
        }
        break;
    case SocketMessage::kClose:
        SendToPanes(EventKind::ServerClosed);
        break;
    default:
        break;
    }
}

// Makes a second, terminated copy for the event manager and releases the posted one. For a count
// of 3 it allocates 4 bytes and sets copy[3] to 0. The new block is not freed here after the call.
void OnSocketBytes(platform::WindowMessage& message) {
    const auto count = static_cast<int32_t>(message.lParam);
    EventMan* events = EventMan::Instance();
    if (count > 0 && message.wParam != 0 && events) {
        // The panes get a block of their own with a 0 behind the bytes.
        auto* copy = new uint8_t[static_cast<size_t>(count) + 1];
        std::memcpy(copy, reinterpret_cast<const uint8_t*>(message.wParam), static_cast<size_t>(count));
        copy[count] = 0;
        events->OnSocketBytes(copy, count);
    }
    // The posted copy is let go of here, handled or not.
    platform::ReleaseMessage(message);
}

void OnServerPacket(platform::WindowMessage& message) {
    EventMan* events = EventMan::Instance();
    // Returning early leaves the release function in place, so a packet that nobody took is still
    // freed with its record.
    if (!events || message.wParam == 0) return;
    // The event handling owns the packet now; the record no longer does.
    message.release = nullptr;
    events->OnServerPacket(reinterpret_cast<SPacket*>(message.wParam));
}

// Last stop for a message. The input manager's result counts only when it reports the message as
// handled; otherwise the default procedure's answer is returned.
intptr_t Unhandled(platform::WindowMessage& message) {
    if (InputMan* input = InputMan::Instance()) {
        intptr_t result = 0;
        if (input->OnUnhandledMessage(message, &result)) return result;
    }
    return platform::DefaultWindowProcedure(message);
}

}  // namespace

int32_t GetWheelRemainder() { return g_wheelRemainder; }
void ResetWheelRemainder() { g_wheelRemainder = 0; }

// The caller keeps its own buffer and may reuse it at once. With a null pointer or a count of 0 or
// less the message is still posted, without block or release function, and OnSocketBytes then
// skips the event manager.
bool PostSocketBytes(const uint8_t* bytes, int32_t count) {
    platform::WindowMessage message;
    message.message = SocketMessage::Bytes;
    message.lParam = count;
    if (count > 0 && bytes) {
        auto* copy = new uint8_t[static_cast<size_t>(count)];
        std::memcpy(copy, bytes, static_cast<size_t>(count));
        message.wParam = reinterpret_cast<uintptr_t>(copy);
        message.release = FreeBytes;
    }
    return platform::PostMessage(std::move(message));
}

// The packet itself travels in the record, not a copy, so the caller must not touch it after this
// call, even when the result is false.
bool PostServerPacket(SPacket* packet) {
    platform::WindowMessage message;
    message.message = SocketMessage::Packet;
    message.wParam = reinterpret_cast<uintptr_t>(packet);
    if (packet) message.release = FreePacket;
    return platform::PostMessage(std::move(message));
}

intptr_t MainWindowProc(platform::WindowMessage& message) {
    if (InputMan* input = InputMan::Instance()) {
        intptr_t result = 0;
        if (input->OnWindowMessage(message, &result)) return result;
    }
    EventMan* events = EventMan::Instance();
    switch (message.message) {
    case platform::WM_ACTIVATE:
        // The low word holds the activation state; the high word tells whether the window is
        // minimized and must be masked off before the comparison.
        if ((message.wParam & 0xFFFF) != platform::WA_INACTIVE) OnActivated();
        return 0;
    case platform::WM_ACTIVATEAPP:
        // Zero means another application takes over. The opposite case needs nothing here, as
        // WM_ACTIVATE does that work.
        if (message.wParam == 0) OnOtherApplicationActivated();
        return 0;
    case platform::WM_PAINT:
        // Drawing is the frame tick's.
        return 0;
    case platform::WM_CLOSE: {
        // The window is not destroyed here: a close request no pane takes quits the program.
        Event close(EventKind::CloseRequest);
        // An installed pane manager gets the request alone; this procedure asks the application to
        // quit only when there is none.
        if (PaneManLink* panes = PaneManLink::Installed()) {
            panes->HandleEvent(&close);
        } else if (Application* app = Application::Instance()) {
            app->RequestQuit();
        }
        return 0;
    }
    // Bit 30 of the second parameter is the key's previous state: 1 marks an auto-repeat of a key
    // already down, 0 a fresh press.
    case platform::WM_KEYDOWN:
    case platform::WM_SYSKEYDOWN:
        // System keys stop here too: Alt+F4 becomes the event manager's close request, never
        // the default procedure's.
        if (events) events->OnKeyDown(static_cast<uint32_t>(message.wParam), (message.lParam >> 30) & 1, message.time);
        return 0;
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
        if (events) events->OnKeyUp(static_cast<uint32_t>(message.wParam), message.time);
        return 0;
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_LBUTTONDBLCLK:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
    case platform::WM_RBUTTONDBLCLK:
    case platform::WM_MOUSEWHEEL:
        if (!events) return 0;
        // The position is passed on before the button or wheel call, so that call acts at the
        // place of this message and not of the last move. The vertical coordinate, from the high
        // word, goes first.
        events->OnMouseMove(SignedHigh(message.lParam), SignedLow(message.lParam), message.time);
        switch (message.message) {
        case platform::WM_LBUTTONDOWN:
            // Capture keeps mouse messages coming while the pointer is outside the window, so the
            // matching button-up is not missed.
            platform::SetMouseCapture(true);
            events->OnLeftButtonDown(message.time);
            break;
        case platform::WM_LBUTTONUP:
            events->OnLeftButtonUp(message.time);
            platform::SetMouseCapture(false);
            break;
        case platform::WM_LBUTTONDBLCLK:
            platform::SetMouseCapture(true);
            events->OnLeftButtonDoubleClick(message.time);
            break;
        case platform::WM_RBUTTONDOWN:
            platform::SetMouseCapture(true);
            events->OnRightButtonDown(message.time);
            break;
        case platform::WM_RBUTTONUP:
            events->OnRightButtonUp(message.time);
            platform::SetMouseCapture(false);
            break;
        case platform::WM_RBUTTONDBLCLK:
            events->OnRightButtonDoubleClick(message.time);
            break;
        case platform::WM_MOUSEWHEEL:
            // The signed movement is in the high word of the first parameter. With 90 left over
            // and 60 arriving the sum is 150: one step is sent and 30 stays. Division and
            // remainder both round toward zero, so -150 gives step -1 and leaves -30.
            g_wheelRemainder += SignedHigh(static_cast<intptr_t>(message.wParam));
            if (g_wheelRemainder >= kWheelDelta || g_wheelRemainder <= -kWheelDelta) {
                const int32_t steps = g_wheelRemainder / kWheelDelta;
                g_wheelRemainder %= kWheelDelta;
                events->OnWheel(message.time, steps);
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_WORKER_ERROR:
        ShowWorkerError(message);
        return 0;
    case SocketMessage::Notice:
        OnSocketNotice(message);
        return 0;
    // Raw bytes and packets are still offered to Unhandled after their handler has run. By then
    // the record no longer owns the data.
    case SocketMessage::Bytes:
        OnSocketBytes(message);
        return Unhandled(message);
    case SocketMessage::Packet:
        OnServerPacket(message);
        return Unhandled(message);
    default:
        return Unhandled(message);
    }
}
