#include "dialogs/web/BrowserControlPane.h"

#include "app/Application.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/PaneAnswer.h"

DEFINE_CLASS_RECORD(BrowserControlPane, ControlPane)

namespace {

constexpr uintptr_t kEscapeKey = 0x1B;
constexpr Color kBlack{0, 0, 0, 255};

bool BeginsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A server's text in the one-line trace: what is not printable ASCII shows as '?'.
void TraceAddress(const char* what, std::u16string_view address) {
    if (!UITrace::IsOn()) return;
    std::string line = what;
    line.push_back(' ');
    for (const char16_t c : address.substr(0, 600)) line.push_back(c > 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    UITrace::Record(line);
}

}  // namespace

BrowserControlPane::BrowserControlPane(const Rect* rect) : ControlPane(rect) {}

BrowserControlPane::~BrowserControlPane() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    CloseBrowser();
    // The message handler's base unlinks the pane next, whatever link came after it.
}

std::u16string BrowserControlPane::ProgramFolder() {
    const Application* app = Application::Instance();
    if (app && app->GetProgramDirectory()[0] != 0) return app->GetProgramDirectory();
    return platform::GetCurrentDirectory();
}

void BrowserControlPane::StartTimer(uint32_t id, uint32_t delayMs) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, id, delayMs, 0, 0);
}

void BrowserControlPane::Navigate(const char16_t* url) {
    if (!open_ || !url) return;
    const std::u16string_view address(url);
    if (BeginsWith(address, u"javascript:close();")) {
        StartTimer(kCloseTimer, 0);
        return;
    }
    // The error and resource pages of an embedded browser: a page that did not load.
    if (BeginsWith(address, u"res://")) {
        StartTimer(kLoadFailedTimer, 0);
        return;
    }
    const bool outsideBase = !base_.empty() && BeginsWith(address, u"http://") && !BeginsWith(address, base_);
    // The desktop would open other schemes (a local file, text without a scheme) with whatever
    // program it likes: only the rule's web addresses and the dialog's own page leave the game.
    const bool allowed = platform::IsWebAddress(address) || (!localPage_.empty() && address == localPage_);
    if (outsideBase || !allowed) {
        TraceAddress("refused", address);
        return;
    }
    if (!platform::OpenAddress(address)) {
        TraceAddress("failed", address);
        StartTimer(kLoadFailedTimer, 0);
        return;
    }
    TraceAddress("open", address);
    // The page lives in the browser now; an empty modal dialog would only block play.
    StartTimer(kCloseTimer, 0);
}

void BrowserControlPane::NavigateLocalPage(std::u16string_view folder, std::u16string_view name) {
    if (!open_) return;
    localPage_ = platform::LocalPageAddress(folder, name);
    if (localPage_.empty()) {
        TraceAddress("missing", name);
        StartTimer(kLoadFailedTimer, 0);
        return;
    }
    Navigate(localPage_.c_str());
}

void BrowserControlPane::SetBaseURL(const char16_t* base) {
    base_ = base ? std::u16string_view(base).substr(0, kBaseCapacity) : std::u16string_view();
}

void BrowserControlPane::CloseBrowser() {
    keyForwarding_ = 0;
    mouseForwarding_ = 0;
    open_ = false;
}

void BrowserControlPane::SetTimeout(uint32_t ms) {
    timeoutMs_ = ms;
    if (ms == 0)
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, static_cast<int32_t>(kTimeoutTimer), false, 0, false, 0);
}

void BrowserControlPane::CloseAndNotify() {
    CloseBrowser();
    UITrace::Record("browser closed");
    Message request(kCloseRequest);
    Notify(&request);
}

void BrowserControlPane::ShowFailure(int stringNumber, int32_t secondImage, FunctionObject* answer) {
    keyForwarding_ = 0;
    mouseForwarding_ = 0;
    Show(false);
    const LanguageMan* strings = LanguageMan::Instance();
    new AlertPane(strings ? strings->GetString(stringNumber) : u"", this, 0, secondImage, answer);
}

void BrowserControlPane::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    switch (id) {
    case kCloseTimer: CloseAndNotify(); return;
    case kLoadFailedTimer: ShowFailure(kLoadFailedString, -1, AnswerTo(this, &BrowserControlPane::OnLoadFailedAnswer)); return;
    case kTimeoutTimer: ShowFailure(kTimeoutString, 1, AnswerTo(this, &BrowserControlPane::OnTimeoutAnswer)); return;
    default: ControlPane::OnTimer(id, a, b); return;
    }
}

void BrowserControlPane::OnLoadFailedAnswer(uint32_t) { CloseAndNotify(); }

void BrowserControlPane::OnTimeoutAnswer(uint32_t answer) {
    // Waiting on would show what had loaded so far; a handed-over page shows itself.
    if (answer == 1) CloseAndNotify();
}

void BrowserControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const Rect& r = GetRect();
    const Rect screen{top, left, top + r.bottom - r.top, left + r.right - r.left};
    canvas->SetDrawMode(0);
    canvas->SetColor(kBlack);
    canvas->FillRect(&screen);
}

bool BrowserControlPane::HandleMessage(platform::WindowMessage& message) {
    // The page's own window took Esc from the game and closed; the game still hears the key.
    if (showFlag_ != 0 && open_ && message.message == platform::WM_KEYDOWN && message.wParam == kEscapeKey)
        StartTimer(kCloseTimer, 0);
    return CallNext(message);
}
