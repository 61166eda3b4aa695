// The page view of the web dialogs. Pages open in the desktop's browser: the pane decides what
// may be handed over (the board's base, the one address rule of the platform, the local page its
// own dialog built), hands it over once and asks its dialog to close (notification 'BCrc'),
// since the page now lives outside the game. Until then, and for good when nothing could be
// handed over, it is a black rectangle that Esc closes. Navigate and CloseBrowser are the whole
// seam to the page: a browser drawn inside the game would replace what they do, not the dialogs.
//
// While it exists the pane is the newest link of the main loop's message handlers, so that Esc
// closes it whatever pane holds the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/MSGHandler.h"
#include "ui/controls/ControlPane.h"

class FunctionObject;

class BrowserControlPane : public ControlPane, public MSGHandler {
public:
    DECLARE_CLASS_RECORD()

    // The notification to the observers: close the dialog (no values).
    static constexpr uint32_t kCloseRequest = 'BCrc';
    // Timers, each started with no delay so that the pane never goes inside its own call.
    static constexpr uint32_t kCloseTimer = 'BCdp';
    static constexpr uint32_t kLoadFailedTimer = 'BCfl';
    static constexpr uint32_t kTimeoutTimer = 'BCto';
    // The language strings of the two alerts: the page failed to load; it takes too long.
    static constexpr int kLoadFailedString = 352;
    static constexpr int kTimeoutString = 353;
    static constexpr uint32_t kDefaultTimeoutMs = 30000;
    static constexpr size_t kBaseCapacity = 255;
    // Forwarding modes: 2 none, 1 forwarded and handled further, 0 forwarded and swallowed.
    static constexpr uint8_t kNoForwarding = 2;

    explicit BrowserControlPane(const Rect* rect);
    // Timers first, then the page, then the message handler's link, then the control.
    ~BrowserControlPane() override;

    // Opens an address: "javascript:close();" closes, "res://" fails, an "http://" address
    // outside the base is refused silently; then a web address or this pane's own local page is
    // handed over (closing the dialog, or failing when it cannot be), anything else is refused
    // silently. Nothing once the page was closed.
    void Navigate(const char16_t* url);
    // The local page `name` under the folder, as the platform builds its address; a missing page
    // fails like a page that does not load.
    void NavigateLocalPage(std::u16string_view folder, std::u16string_view name);
    // Null empties the base; else at most 255 characters are kept.
    void SetBaseURL(const char16_t* base);
    // Ends the page for good: both forwarding modes 0, nothing handed over any more. Safe twice.
    void CloseBrowser();
    void SetScrollBars(uint32_t flag) { scrollBars_ = flag; }
    // 0 also stops a running time-out.
    void SetTimeout(uint32_t ms);
    void SetKeyForwarding(uint8_t mode) { keyForwarding_ = mode; }
    void SetMouseForwarding(uint8_t mode) { mouseForwarding_ = mode; }
    void SetBrowserShown(uint32_t flag) { showFlag_ = flag; }

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // Opaque black over the pane's rectangle.
    void Draw(int32_t top, int32_t left) override;
    // With the show flag set an Esc key-down closes the page; every message goes on.
    bool HandleMessage(platform::WindowMessage& message) override;

    // The alerts' answers: any answer closes; at the time-out 1 closes and 0 waits on.
    void OnLoadFailedAnswer(uint32_t answer);
    void OnTimeoutAnswer(uint32_t answer);

    bool IsBrowserOpen() const { return open_; }
    const std::u16string& GetBaseURL() const { return base_; }
    uint32_t GetTimeout() const { return timeoutMs_; }
    uint8_t GetKeyForwarding() const { return keyForwarding_; }
    uint8_t GetMouseForwarding() const { return mouseForwarding_; }
    uint32_t GetScrollBars() const { return scrollBars_; }
    uint32_t GetBrowserShown() const { return showFlag_; }

    // The program folder the dialogs' local pages are under: the application's, else the
    // current folder.
    static std::u16string ProgramFolder();

private:
    void StartTimer(uint32_t id, uint32_t delayMs);
    // The page is over: torn down, then the observers are asked to close.
    void CloseAndNotify();
    void ShowFailure(int stringNumber, int32_t secondImage, FunctionObject* answer);

    bool open_ = true;
    std::u16string base_;
    std::u16string localPage_;
    uint32_t scrollBars_ = 0;
    uint32_t showFlag_ = 1;
    uint32_t timeoutMs_ = kDefaultTimeoutMs;
    uint8_t keyForwarding_ = kNoForwarding;
    uint8_t mouseForwarding_ = kNoForwarding;
};
