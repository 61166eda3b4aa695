// The one main window and its message queue. SDL's events become message records with the
// Windows numbers and meanings the program is written against; other threads post records to a
// queue of our own, whose post wakes the main loop's wait directly. Everything here except
// PostMessage and WakeMessageWait runs on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Message numbers, as the window procedure knows them.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_INPUTLANGCHANGE = 0x0051;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_USER = 0x0400;

// WM_ACTIVATE's first parameter.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;
// WM_SIZE's first parameter.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
// The buttons and keys held, in the first parameter of the mouse messages.
constexpr uintptr_t MK_LBUTTON = 0x01;
constexpr uintptr_t MK_RBUTTON = 0x02;
constexpr uintptr_t MK_SHIFT = 0x04;
constexpr uintptr_t MK_CONTROL = 0x08;
constexpr uintptr_t MK_MBUTTON = 0x10;
// What a WM_IME_COMPOSITION carries, in its second parameter.
constexpr intptr_t GCS_COMPSTR = 0x0008;
constexpr intptr_t GCS_CURSORPOS = 0x0080;
constexpr intptr_t GCS_RESULTSTR = 0x0800;

struct WindowMessage;

// The release hook of a record: it moves with the record and is never copied, so exactly one
// record frees what it carries.
class MessageRelease {
public:
    using Function = void (*)(WindowMessage& message);
    MessageRelease() = default;
    // Implicit, so that `record.release = FreeIt;` reads as an assignment of the hook.
    MessageRelease(Function function) : function_(function) {}
    MessageRelease(MessageRelease&& other) noexcept : function_(other.function_) { other.function_ = nullptr; }
    MessageRelease& operator=(MessageRelease&& other) noexcept {
        function_ = other.function_;
        other.function_ = nullptr;
        return *this;
    }
    MessageRelease(const MessageRelease&) = delete;
    MessageRelease& operator=(const MessageRelease&) = delete;

    explicit operator bool() const { return function_ != nullptr; }
    void operator()(WindowMessage& message) const { function_(message); }

private:
    Function function_ = nullptr;
};

// A queued message. Move-only: a record with a release hook owns what it carries.
struct WindowMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // TickCount() when the message was queued.
    uint32_t time = 0;
    // The pointer in the 800 x 600 logical coordinates when the message was queued.
    int32_t pointY = 0;
    int32_t pointX = 0;
    // For a record that carries memory of its own (a buffer, a packet): frees it. Called when
    // the record cannot be posted, or is still queued when the queue is torn down; a record that
    // was taken off the queue belongs to whoever took it.
    MessageRelease release;
    // WM_IME_COMPOSITION: the composition string (GCS_COMPSTR) with its cursor in UTF-16
    // units, and the committed result string (GCS_RESULTSTR), as they were when the message
    // was made.
    std::u16string composition;
    int32_t cursor = 0;
    std::u16string result;
};

// The window procedure: gets every message the main loop dispatches, returns its result.
using WindowProcedure = intptr_t (*)(WindowMessage& message);

// Starts the video layer and records the procedure of the main window. False (with
// LastErrorCode()) when no video driver can be started.
bool RegisterWindowClass(WindowProcedure procedure);
// Ends the video layer once the main window is gone; queued records are released.
void UnregisterWindowClass();

class MainWindow {
public:
    // A hidden window covering the chosen display (EnterFullScreen), scaled to a logical
    // width x height, black. Null (with LastErrorCode()) when it cannot be made.
    static MainWindow* Create(std::u16string_view title, int width, int height, bool accelerated);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Covers a display (an index of ListDisplays) with the window, its picture scaled with the
    // aspect kept: full screen in the desktop's mode where a window manager grants it; on an X
    // desktop without one, where nothing would grant it, a borderless window of the display's
    // size at its corner. Either way the window's real size is the one the scaling and the
    // mouse mapping use.
    void EnterFullScreen(int display);
    // The window at its logical size again, framed, centred on its display; it no longer
    // confines the pointer. After either change the pointer's new place in the window reaches
    // the window procedure as a motion at the next pump.
    void LeaveFullScreen();

    void Show();
    void Hide();
    void BringToForeground();
    // Keeps the pointer inside the window (or frees it again).
    void ConfineCursor(bool confine);
    void Minimize();
    void Restore();
    bool IsShown() const;
    // Puts the pointer at a logical position.
    void SetCursorPosition(int x, int y);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The SDL window and renderer, for the display layer.
    void* NativeWindow() const { return window_; }
    void* NativeRenderer() const { return renderer_; }

private:
    MainWindow() = default;
    void PresentBlack();

    void* window_ = nullptr;
    void* renderer_ = nullptr;
    // Covering its display as a borderless window, for want of a window manager.
    bool covering_ = false;
    int width_ = 0;
    int height_ = 0;
};

// The one main window of the process, or null.
MainWindow* GetMainWindow();
// Times a main window was painted black by itself (when shown); the presenter shows its frame
// again after one.
uint64_t WindowBlackPaints();
// The main window's last paint was plain black; a presenter records its own paints here.
bool WindowShowsBlack();
void NoteWindowPainted(bool black);

enum class WaitResult { Quit, Message, Timeout };
// Waits up to timeoutMs for a message or for the quit event. The quit event is a flag that may
// be set from any thread; it resets itself when the wait reports it. A quit signal
// (IsQuitSignalled) is reported as the quit event too, and stays.
WaitResult WaitForMessage(uint32_t timeoutMs, std::atomic<bool>& quitEvent);
// Ends a WaitForMessage under way at once, from any thread (after setting its quit event).
void WakeMessageWait();
// True on the thread that runs WaitForMessage: it is not in that wait while it asks, and what it
// changes now is seen before it waits again, so it need not wake the wait.
bool OnMessageWaitThread();
// Takes the next queued message off the queue; false when none is left.
bool PeekMessage(WindowMessage& out);
// Hands a message to the window procedure; its result.
intptr_t DispatchMessage(WindowMessage& message);
// The default treatment of a message the procedure does not take.
intptr_t DefaultWindowProcedure(WindowMessage& message);

// From any thread. False when the record cannot be queued (its release hook has then run).
bool PostMessage(WindowMessage&& message);
bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage();
// Frees what a record owns (its release hook), once; for whoever took the record off the queue.
void ReleaseMessage(WindowMessage& message);

// Input of the main window.
// While the IME is closed, keys still type (text input stays on) but compositions are dropped;
// closing it ends a composition that is shown. Open at start.
void SetImeOpen(bool open);
bool IsImeOpen();
// Where the desktop input method opens its own candidate window (which cannot be hidden): a
// rectangle in the window's logical pixels, mapped to the window as it is scaled. Nothing
// without a main window.
void SetTextInputRect(int x, int y, int width, int height);
// The name of the language being typed in. Linux keyboard layouts name no language: it is the
// English name of the locale's language ("Korean"), empty when unknown.
std::u16string GetInputLanguageName();
// Keeps mouse messages coming while a button is held outside the window.
void SetMouseCapture(bool capture);
// The keyboard's name of a virtual key ("F4", "A"), empty when it has none.
std::u16string GetKeyName(uint8_t virtualKey);

}  // namespace platform
