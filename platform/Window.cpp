#include "platform/Window.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/DesktopWindowManager.h"
#include "platform/DisplayConnection.h"
#include "platform/Display.h"
#include "platform/File.h"
#include "platform/InputTranslate.h"
#include "platform/QuitSignals.h"
#include "platform/Locale.h"
#include "platform/Text.h"
#include "platform/VideoDriver.h"

namespace platform {

namespace {

// How long a quit may go unseen by a main loop that waits in SDL (no X connection to watch).
constexpr uint32_t kQuitSliceMs = 20;
// How long an SDL event pushed by another thread may wait when there is no display to watch.
constexpr uint32_t kHeadlessSliceMs = 5;
// Posted records not yet taken: as many as SDL's own queue held before, where they used to wait.
constexpr size_t kPostedCapacity = 65535;
WindowProcedure g_procedure = nullptr;
bool g_registered = false;
MainWindow* g_mainWindow = nullptr;
std::atomic<uint64_t> g_blackPaints{0};
// The main window's last paint was plain black (and no frame has been shown since).
std::atomic<bool> g_showsBlack{false};
// The SDL event type that carries posted records; registered once, read from any thread.
std::atomic<uint32_t> g_postedType{0};
// Messages already translated and waiting for the main loop (main thread only).
std::deque<WindowMessage> g_queue;
// Records posted by any thread, in order, for the main loop to take; the wake descriptor
// (an eventfd) ends its wait. Under X the wait watches the X connection and this descriptor
// itself, so a posted record wakes the main thread directly; under other drivers it waits in
// SDL, and a post also pushes an empty record event to end that wait.
std::mutex g_postedLock;
std::deque<WindowMessage> g_posted;
int g_wakeFd = -1;
// The X connection of the main window, and the window it was read for.
constexpr int kNoDisplayFd = -1;
constexpr int kWaitInSdl = -2;
int g_displayFd = kWaitInSdl;
const MainWindow* g_displayFdWindow = nullptr;
// The X library's side of that connection (null without one).
void* g_display = nullptr;
// SDL's pump reads the X connection even when nothing came (a system call each time, twice per
// server message). Under X it is left out while the last pump is younger than this and left
// nothing behind; SDL's own timed duties (key repeat, focus changes) then run at the pump that
// ends the wait, no later than after a wait that had just pumped.
constexpr uint32_t kPumpAgeMs = 2;

// A click asked for the input focus. SDL reports a change of focus only at a pump some 200 ms
// after the X server's notice of it came, and nothing else need wake the wait by then: an
// inactive game that the click brought back would go on sleeping, drawing nothing. So the wait
// pumps again after kFocusSettleMs, then every kFocusRecheckMs until the window has the focus,
// for at most kFocusWatchMs.
constexpr uint32_t kFocusSettleMs = 250;
constexpr uint32_t kFocusRecheckMs = 50;
constexpr uint32_t kFocusWatchMs = 1000;
// The main window moved or changed its size, or came back to the front, under a pointer that
// need not have moved: the pointer's place in the window changed without a motion, and the game
// would draw its pointer where it was until the mouse moves. The next pump reads where it is.
bool g_pointerResync = false;
// For a while after such a change a motion is checked the same way: one the X server reported
// for the window's old place can still be on its way.
constexpr uint32_t kPointerSettleMs = 1000;
uint32_t g_windowChangedAt = 0;
// SDL gives a button the place of its own last motion in the window, turned into logical
// coordinates through the window's size and place at the time of the button. A resync tells the
// game of a place SDL never heard of: after the window changed under a still pointer, SDL's is the
// old window's and a button would land there, not under the pointer, until SDL reports a motion
// of its own. Meanwhile a button is where the game last heard the pointer is.
bool g_sdlPointerBehind = false;
void WindowChanged() {
    g_pointerResync = true;
    g_windowChangedAt = TickCount();
}

struct FocusWatch {
    bool on = false;
    uint32_t askedAt = 0;
    uint32_t nextAt = 0;
} g_focusWatch;
// The thread that runs WaitForMessage (the main loop's).
std::atomic<std::thread::id> g_waitThread{};
// When SDL's queues were last pumped, and the connection's request mark then (main thread only).
uint32_t g_lastPump = 0;
unsigned long g_pumpMark = 0;
int WakeFd() {
    static const int fd = [] {
        const int made = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        g_wakeFd = made;
        SetQuitWakeFd(made);
        return made;
    }();
    return fd;
}

// Set while the main loop watches the descriptors rather than waiting in SDL.
std::atomic<bool> g_watchingDescriptors{false};

void SignalWake() {
    if (const int fd = WakeFd(); fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
    }
    // A main loop waiting in SDL does not watch the wake descriptor: an empty record event ends
    // that wait.
    const uint32_t type = g_postedType.load();
    if (!g_watchingDescriptors.load() && type != 0 && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
}

void ClearWake() {
    uint64_t count = 0;
    if (g_wakeFd >= 0) [[maybe_unused]] const ssize_t got = read(g_wakeFd, &count, sizeof count);
}

void TakePosted() {
    std::lock_guard<std::mutex> hold(g_postedLock);
    for (WindowMessage& record : g_posted) g_queue.push_back(std::move(record));
    g_posted.clear();
}

// A video driver without input of its own (headless runs): only posts and SDL events pushed
// by the program itself arrive.
bool DriverWithoutInput() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

void PumpAvailable();

// A wait ended by a wake: what the posted queue (and SDL's, when the display has news) holds
// then, else a time-out.
WaitResult Woken(std::atomic<bool>& quitEvent, bool displayReadable) {
    if (quitEvent.exchange(false) || IsQuitSignalled()) return WaitResult::Quit;
    if (displayReadable) {
        PumpAvailable();
    } else {
        TakePosted();
    }
    return g_queue.empty() ? WaitResult::Timeout : WaitResult::Message;
}

// The descriptor to watch beside the wake descriptor, kNoDisplayFd to watch that one alone, or
// kWaitInSdl.
int DisplayFd() {
    if (g_displayFdWindow != g_mainWindow || g_displayFd == kWaitInSdl) {
        g_displayFdWindow = g_mainWindow;
        g_displayFd = g_mainWindow ? DisplayConnectionFd(g_mainWindow->NativeWindow()) : kNoDisplayFd;
        g_display = g_displayFd >= 0 ? DisplayConnectionOf(g_mainWindow->NativeWindow()) : nullptr;
        if (g_displayFd < 0) g_displayFd = DriverWithoutInput() ? kNoDisplayFd : kWaitInSdl;
    }
    return g_displayFd;
}
// Keyboard, mouse and text input of the main window (main thread only).
InputTranslator g_input;

uint32_t PostedEventType() {
    uint32_t type = g_postedType.load();
    if (type == 0) {
        static std::once_flag once;
        std::call_once(once, [] {
            const uint32_t registered = SDL_RegisterEvents(1);
            g_postedType.store(registered == static_cast<uint32_t>(-1) ? 0 : registered);
        });
        type = g_postedType.load();
    }
    return type;
}

void Release(WindowMessage& message) {
    if (message.release) message.release(message);
    message.release = nullptr;
}

void Enqueue(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = TickCount();
    if (g_mainWindow && g_mainWindow->NativeRenderer()) {
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        float lx = 0;
        float ly = 0;
        SDL_RenderWindowToLogical(static_cast<SDL_Renderer*>(g_mainWindow->NativeRenderer()), wx, wy,
                                  &lx, &ly);
        record.pointX = static_cast<int32_t>(lx);
        record.pointY = static_cast<int32_t>(ly);
    }
    g_queue.push_back(std::move(record));
}

uint32_t MainWindowId() {
    return g_mainWindow ? SDL_GetWindowID(static_cast<SDL_Window*>(g_mainWindow->NativeWindow())) : 0;
}

bool IsMainWindowEvent(const SDL_WindowEvent& event) {
    return g_mainWindow && event.windowID == MainWindowId();
}

// The window an input event belongs to; 0 when it names none.
uint32_t InputWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_TEXTEDITING:
        return event.edit.windowID;
    case SDL_TEXTEDITING_EXT:
        return event.editExt.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

void ResyncPointer();

void EnqueueAll(std::vector<WindowMessage>& batch) {
    for (WindowMessage& record : batch) g_queue.push_back(std::move(record));
    batch.clear();
}

void TranslateInput(const SDL_Event& event) {
    // Input of another window (the splash) is not the main window's.
    const uint32_t window = InputWindowId(event);
    if (window != 0 && g_mainWindow && window != MainWindowId()) {
        if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
        return;
    }
    // A click on the window activates it, as players expect of any desktop. Where a window
    // manager runs it has done so already; on a desktop without one nobody else would, and the
    // game would stay inactive, drawing nothing, after another program took the focus and left.
    // Asked on every click: SDL reports a lost focus only some time after it was lost, so its
    // own flag may still claim the focus when the click comes.
    if (event.type == SDL_MOUSEBUTTONDOWN && g_mainWindow) {
        auto* window = static_cast<SDL_Window*>(g_mainWindow->NativeWindow());
        if (window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) == SDL_WINDOW_SHOWN) {
            SDL_SetWindowInputFocus(window);
            const uint32_t now = TickCount();
            g_focusWatch = FocusWatch{true, now, now + kFocusSettleMs};
        }
    }
    if (event.type == SDL_MOUSEMOTION) {
        g_sdlPointerBehind = false;
        if (TickCount() - g_windowChangedAt < kPointerSettleMs) g_pointerResync = true;
    }
    SDL_Event placed = event;
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        // A button that comes with a change of the window: the pointer's new place reaches the
        // game first, as a motion would have.
        if (g_pointerResync) ResyncPointer();
        if (g_sdlPointerBehind) {
            placed.button.x = g_input.PointerX();
            placed.button.y = g_input.PointerY();
        }
    }
    std::vector<WindowMessage> batch;
    g_input.Translate(placed, TickCount(), batch);
    EnqueueAll(batch);
}

void Translate(const SDL_Event& event) {
    const uint32_t posted = g_postedType.load();
    // Only wakes the wait: the records themselves are in the posted queue.
    if (posted != 0 && event.type == posted) return;
    switch (event.type) {
    case SDL_QUIT:
        // The session is ending: the same orderly path as closing the window.
        Enqueue(WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        if (!IsMainWindowEvent(event.window)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Enqueue(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Enqueue(WM_ACTIVATEAPP, 1, 0);
            Enqueue(WM_ACTIVATE, WA_ACTIVE, 0);
            WindowChanged();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            WindowChanged();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Enqueue(WM_ACTIVATE, WA_INACTIVE, 0);
            Enqueue(WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Enqueue(WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Enqueue(WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Enqueue(WM_SIZE, SIZE_RESTORED, 0);
            break;
        default:
            break;
        }
        break;
    default:
        TranslateInput(event);
        break;
    }
}

// Hands the pointer's place on as a motion when it differs from the last one the game heard of
// (g_pointerResync). SDL's renderer gives the logical place as it does for its own motions.
void ResyncPointer() {
    g_pointerResync = false;
    if (!g_mainWindow) return;
    auto* window = static_cast<SDL_Window*>(g_mainWindow->NativeWindow());
    auto* renderer = static_cast<SDL_Renderer*>(g_mainWindow->NativeRenderer());
    int x = 0, y = 0;
    if (!window || !renderer || !PointerInWindow(window, &x, &y)) return;
    float logicalX = 0, logicalY = 0;
    SDL_RenderWindowToLogical(renderer, x, y, &logicalX, &logicalY);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    int sdlX = 0, sdlY = 0;
    motion.motion.state = SDL_GetMouseState(&sdlX, &sdlY);
    motion.motion.x = static_cast<int32_t>(logicalX);
    motion.motion.y = static_cast<int32_t>(logicalY);
    const int32_t lastX = g_input.PointerX(), lastY = g_input.PointerY();
    g_sdlPointerBehind = sdlX != x || sdlY != y;
    std::vector<WindowMessage> batch;
    g_input.Translate(motion, TickCount(), batch);
    if (g_input.PointerX() != lastX || g_input.PointerY() != lastY) EnqueueAll(batch);
}

void PumpAvailable() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    if (g_pointerResync) ResyncPointer();
    TakePosted();
    g_lastPump = TickCount();
    g_pumpMark = DisplayRequestMark(g_display);
}

// PumpAvailable, or under X while a young pump left nothing behind only the posted records:
// SDL's queue is empty, nothing was asked of the X server since (nothing to send, no reply wait
// that read events) and the X library holds no event, so whatever comes next makes the
// connection readable. True when it pumped. displayReadable: the connection holds bytes.
bool PumpIfDue(bool displayReadable = false) {
    if (!displayReadable && g_display && g_displayFdWindow == g_mainWindow && TickCount() - g_lastPump < kPumpAgeMs &&
        DisplayRequestMark(g_display) == g_pumpMark && !DisplayHoldsEvents(g_display) && SDL_WasInit(SDL_INIT_EVENTS) &&
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
        TakePosted();
        return false;
    }
    PumpAvailable();
    return true;
}

// Releases every record that never reached the window procedure.
void DrainQueues() {
    TakePosted();
    for (WindowMessage& record : g_queue) Release(record);
    g_queue.clear();
    const uint32_t posted = g_postedType.load();
    if (posted == 0 || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    // Long compositions carry text that SDL leaves to the reader.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_TEXTEDITING_EXT, SDL_TEXTEDITING_EXT) > 0) {
        SDL_free(event.editExt.text);
    }
    SDL_FlushEvent(posted);
}

}  // namespace

bool RegisterWindowClass(WindowProcedure procedure) {
    if (g_registered) {
        g_procedure = procedure;
        return true;
    }
    // Compositions longer than SDL's short event text arrive whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (!AcquireVideo()) return false;
    PostedEventType();
    g_input = InputTranslator();
    g_procedure = procedure;
    g_registered = true;
    return true;
}

void UnregisterWindowClass() {
    DrainQueues();
    if (!g_registered) return;
    g_registered = false;
    g_procedure = nullptr;
    ReleaseVideo();
}

MainWindow* MainWindow::Create(std::u16string_view title, int width, int height, bool accelerated) {
    if (!g_registered || g_mainWindow) {
        SetLastErrorCode(EINVAL);
        return nullptr;
    }
    const std::string utf8 = ToUtf8(title);
    // On the display the display device chose (with "SecondaryMonitor", the second one).
    const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ChosenDisplay()));
    SDL_Window* window = SDL_CreateWindow(utf8.c_str(), position, position, width, height, SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        SetLastErrorCode(ENODEV);
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SetLastErrorCode(ENODEV);
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    auto* result = new MainWindow();
    result->window_ = window;
    result->renderer_ = renderer;
    result->width_ = width;
    result->height_ = height;
    result->EnterFullScreen(ChosenDisplay());
    // Hidden, it shows nothing yet: Show paints it black.
    g_showsBlack.store(false, std::memory_order_relaxed);
    g_mainWindow = result;
    g_input.SetLogicalSize(width, height);
    // Text input stays on for the window's whole life; the IME switch only drops compositions.
    SDL_StartTextInput();
    return result;
}

MainWindow::~MainWindow() {
    if (g_mainWindow == this) {
        g_mainWindow = nullptr;
        // Its connection is read again for the next window (which may come at the same address).
        g_display = nullptr;
        g_displayFd = kWaitInSdl;
        g_displayFdWindow = nullptr;
    }
    if (renderer_) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // Events of the window that is gone must not reach the next one.
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvent(SDL_WINDOWEVENT);
}

void MainWindow::PresentBlack() {
    g_blackPaints.fetch_add(1, std::memory_order_relaxed);
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    g_showsBlack.store(true, std::memory_order_relaxed);
}

void MainWindow::EnterFullScreen(int display) {
    auto* window = static_cast<SDL_Window*>(window_);
    if (display < 0 || display >= SDL_GetNumVideoDisplays()) display = 0;
    SDL_Rect bounds{};
    // Taking the display the window already covers (right after it was made) changes nothing;
    // asking whether a manager has come meanwhile would cost round trips to the X server.
    if (covering_ && SDL_GetDisplayBounds(display, &bounds) == 0) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        if (x == bounds.x && y == bounds.y && w == bounds.w && h == bounds.h) return;
    }
    if (DesktopHasWindowManager(window)) {
        covering_ = false;
        const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (fullScreen && SDL_GetWindowDisplayIndex(window) == display) return;
        if (fullScreen) SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Without a manager the X server takes a window's place and size as asked, at once.
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // Grown before it is moved, so that a window that confines the pointer never shrinks away
    // from it on the way: the X server would move the player's pointer into it.
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    covering_ = true;
    WindowChanged();
}

void MainWindow::LeaveFullScreen() {
    auto* window = static_cast<SDL_Window*>(window_);
    // A window that gives the display back lets the pointer go first: confined while it shrinks,
    // the X server would pull the player's pointer into it, where the display's owner let it be.
    SDL_SetWindowMouseGrab(window, SDL_FALSE);
    if (covering_) {
        covering_ = false;
        const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        // Moved before it shrinks: the window has its small size only at its place in the
        // middle, so whoever sees that size (and clicks where the window is) sees it there, not
        // for a moment in the corner.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x + (bounds.w - width_) / 2, bounds.y + (bounds.h - height_) / 2);
            SDL_SetWindowSize(window, width_, height_);
        } else {
            SDL_SetWindowSize(window, width_, height_);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
        WindowChanged();
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
}

void MainWindow::Show() {
    SDL_ShowWindow(static_cast<SDL_Window*>(window_));
    PresentBlack();
}

void MainWindow::Hide() { SDL_HideWindow(static_cast<SDL_Window*>(window_)); }

void MainWindow::BringToForeground() { SDL_RaiseWindow(static_cast<SDL_Window*>(window_)); }

void MainWindow::ConfineCursor(bool confine) {
    SDL_SetWindowMouseGrab(static_cast<SDL_Window*>(window_), confine ? SDL_TRUE : SDL_FALSE);
}

void MainWindow::Minimize() { SDL_MinimizeWindow(static_cast<SDL_Window*>(window_)); }

void MainWindow::Restore() { SDL_RestoreWindow(static_cast<SDL_Window*>(window_)); }

bool MainWindow::IsShown() const {
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_SHOWN) != 0;
}

void MainWindow::SetCursorPosition(int x, int y) {
    int wx = x;
    int wy = y;
    SDL_RenderLogicalToWindow(static_cast<SDL_Renderer*>(renderer_), static_cast<float>(x),
                              static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window_), wx, wy);
}

MainWindow* GetMainWindow() { return g_mainWindow; }

uint64_t WindowBlackPaints() { return g_blackPaints.load(std::memory_order_relaxed); }

bool WindowShowsBlack() { return g_showsBlack.load(std::memory_order_relaxed); }

void NoteWindowPainted(bool black) { g_showsBlack.store(black, std::memory_order_relaxed); }

WaitResult WaitForMessage(uint32_t timeoutMs, std::atomic<bool>& quitEvent) {
    g_waitThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    const uint32_t start = TickCount();
    const int wakeFd = WakeFd();
    bool displayReadable = false;
    for (;;) {
        // The quit event wins over waiting input, as the first object of the wait.
        if (quitEvent.exchange(false) || IsQuitSignalled()) return WaitResult::Quit;
        PumpIfDue(displayReadable);
        if (!g_queue.empty()) return WaitResult::Message;
        const uint32_t waited = TickCount() - start;
        if (waited >= timeoutMs) return WaitResult::Timeout;
        if (g_focusWatch.on && g_mainWindow) {
            const uint32_t now = TickCount();
            if (static_cast<int32_t>(now - g_focusWatch.nextAt) >= 0) {
                PumpAvailable();
                auto* window = static_cast<SDL_Window*>(g_mainWindow->NativeWindow());
                const bool focused = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
                g_focusWatch.on = !focused && now - g_focusWatch.askedAt < kFocusWatchMs;
                g_focusWatch.nextAt = now + kFocusRecheckMs;
                continue;
            }
        }
        const int displayFd = SDL_WasInit(SDL_INIT_EVENTS) && wakeFd >= 0 ? DisplayFd() : kWaitInSdl;
        g_watchingDescriptors.store(displayFd != kWaitInSdl);
        if (displayFd != kWaitInSdl) {
            // The pump above (or a young one that left nothing behind) left nothing in SDL's or
            // the X library's queue: whatever comes next arrives on the X connection or the wake
            // descriptor, which posts, quit requests and quit signals write, so the wait sleeps
            // through to its end. Without a display, SDL events another thread pushes are seen at
            // the next slice.
            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {displayFd, POLLIN, 0}};
            uint32_t left = timeoutMs - waited;
            if (g_focusWatch.on)
                left = std::min<uint32_t>(left, std::max(static_cast<int32_t>(g_focusWatch.nextAt - TickCount()), 1));
            const int limit = static_cast<int>(displayFd >= 0 ? left : std::min(left, kHeadlessSliceMs));
            const bool any = poll(fds, displayFd >= 0 ? 2 : 1, limit) > 0;
            displayReadable = any && displayFd >= 0 && fds[1].revents;
            if (any && fds[0].revents) {
                ClearWake();
                // The pump above emptied SDL's queues; only new bytes from the display need one.
                return Woken(quitEvent, displayReadable);
            }
            continue;
        }
        // SDL's wait cannot see a signal handler's quit, so it runs in slices short enough for
        // the quit to be seen promptly, and no shorter: every slice wakes the process.
        const uint32_t slice = std::min<uint32_t>(timeoutMs - waited, kQuitSliceMs);
        SDL_Event event;
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(slice))) {
                if (event.type == g_postedType.load()) return Woken(quitEvent, true);
                Translate(event);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        }
    }
}

void WakeMessageWait() { SignalWake(); }

bool OnMessageWaitThread() { return g_waitThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

bool PeekMessage(WindowMessage& out) {
    if (g_queue.empty()) PumpIfDue();
    if (g_queue.empty()) return false;
    out = std::move(g_queue.front());
    g_queue.pop_front();
    return true;
}

intptr_t DispatchMessage(WindowMessage& message) {
    if (g_procedure) return g_procedure(message);
    return DefaultWindowProcedure(message);
}

intptr_t DefaultWindowProcedure(WindowMessage&) { return 0; }

bool PostMessage(WindowMessage&& message) {
    const uint32_t type = SDL_WasInit(SDL_INIT_EVENTS) ? PostedEventType() : 0;
    if (type == 0) {
        Release(message);
        SetLastErrorCode(ENODEV);
        return false;
    }
    if (message.time == 0) message.time = TickCount();
    {
        std::lock_guard<std::mutex> hold(g_postedLock);
        if (g_posted.size() >= kPostedCapacity) {
            Release(message);
            SetLastErrorCode(EAGAIN);
            return false;
        }
        g_posted.push_back(std::move(message));
    }
    SignalWake();
    return true;
}

bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowMessage record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    return PostMessage(std::move(record));
}

void PostQuitMessage() { PostMessage(WM_QUIT, 0, 0); }

void ReleaseMessage(WindowMessage& message) { Release(message); }

void SetImeOpen(bool open) {
    std::vector<WindowMessage> batch;
    g_input.SetImeOpen(open, TickCount(), batch);
    // The input method drops what it was composing, so no late result arrives.
    if (!open && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ClearComposition();
    EnqueueAll(batch);
}

bool IsImeOpen() { return g_input.IsImeOpen(); }

void SetTextInputRect(int x, int y, int width, int height) {
    if (!g_mainWindow) return;
    auto* renderer = static_cast<SDL_Renderer*>(g_mainWindow->NativeRenderer());
    int left = 0, top = 0, right = 0, bottom = 0;
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &left, &top);
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x + width), static_cast<float>(y + height), &right, &bottom);
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_SetTextInputRect(&rect);
}

std::u16string GetInputLanguageName() { return GetLanguageName(GetSystemDefaultLanguage()); }

void SetMouseCapture(bool capture) {
    if (g_mainWindow) SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

std::u16string GetKeyName(uint8_t virtualKey) {
    const int32_t keycode = KeycodeOfVirtualKey(virtualKey);
    if (keycode == 0) return {};
    return FromUtf8(SDL_GetKeyName(keycode));
}

}  // namespace platform
