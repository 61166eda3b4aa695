#include "app/Application.h"

#include <cstdio>
#include <thread>
#include <utility>

#include "ProductVersion.h"
#include "app/CommandLine.h"
#include "app/HeldMessages.h"
#include "app/MainWindowProc.h"
#include "app/PaneManLink.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/Splash.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr char16_t kInstanceMutex[] = u"Zemko.SingleInstance";
constexpr uint32_t kInstanceWaitMs = 5000;
constexpr uint32_t kLoopWaitMs = 5;
// An unchanged screen with no timer due sleeps this long at most; requests wake it sooner.
constexpr uint32_t kLongestLoopWaitMs = 100;
// The command line is examined up to this many units.
constexpr size_t kMaxExamined = 259;

// The loop ticks after every wait of kLoopWaitMs; a tick before the next frame or timer is due
// does nothing, so the wait runs on in whole steps to the first one at or after that moment.
uint32_t LoopWait() {
    const PaneManLink* panes = PaneManLink::Installed();
    const uint32_t due = panes ? std::min(panes->UntilDue(), kLongestLoopWaitMs) : 0;
    return std::max<uint32_t>(1, (due + kLoopWaitMs - 1) / kLoopWaitMs) * kLoopWaitMs;
}

// What the socket posts: each may cost a handler much (a placement fades the screen), and a
// server may send thousands at once.
bool IsServerMessage(uint32_t message) {
    return message == SocketMessage::Notice || message == SocketMessage::Bytes || message == SocketMessage::Packet;
}

}  // namespace

Application::Application(void* instance, const char16_t* company, const char16_t* product)
    : MSGHandler(BottomLink{}), instance_(instance), held_(std::make_unique<HeldMessages>()) {
    handler_ = this;
    // There is no Windows 9x family here: always the current NT family.
    osKind_ = 0;
    instanceLock_ = new platform::SingleInstanceLock();
    const platform::SingleInstanceLock::Result lock = instanceLock_->TryAcquire(kInstanceMutex);
    if (lock == platform::SingleInstanceLock::Result::AlreadyHeld && !instanceLock_->Wait(kInstanceWaitMs)) {
        platform::ExitProcess(0);
    }
    if (lock == platform::SingleInstanceLock::Result::Failed) {
        // It still runs, but a second copy would share the profile and settings files.
        const int code = platform::LastErrorCode();
        std::fprintf(stderr,
                     "Warning: the single-instance lock cannot be taken (%s); another copy started now "
                     "would share the profile and settings files\n",
                     platform::ErrorText(code).c_str());
    }
    company_ = company;
    product_ = product;
}

Application::~Application() {
    CloseSplash();
    delete instanceLock_;
    instanceLock_ = nullptr;
    handler_ = nullptr;
}

void Application::Run() {
    for (;;) {
        // Held messages are due at once.
        const uint32_t wait = held_->IsEmpty() ? LoopWait() : 0;
        const platform::WaitResult result = platform::WaitForMessage(wait, quitEvent_);
        elapsed_ = platform::TickCount() - startTick_;
        if (result == platform::WaitResult::Quit) {
            // Also reached on a quit signal, which does not go through RequestQuit.
            quitting_.store(true, std::memory_order_relaxed);
            return;
        }
        if (result == platform::WaitResult::Message || !held_->IsEmpty()) {
            switch (HandleQueued()) {
            case PassEnd::QuitMessage:
                return;
            case PassEnd::Quit:
                quitting_.store(true, std::memory_order_relaxed);
                return;
            case PassEnd::Going:
                break;
            }
            // Input, a server message, an expose: any of them may change what is shown.
            PaneManLink::RequestFrame(FrameAsker::Message);
        }
        if (PaneManLink* panes = PaneManLink::Installed()) panes->Tick();
    }
}

Application::PassEnd Application::HandleQueued() {
    const uint32_t start = platform::TickCount();
    const auto spent = [start] { return platform::TickCount() - start >= kServerMessageBudgetMs; };
    // Once one server message waits, every later one waits behind it, so they keep their order;
    // the rest of the queue is handled as it comes, so input never waits for the held ones.
    platform::WindowMessage message;
    while (!held_->IsFull() && platform::PeekMessage(message)) {
        if (message.message == platform::WM_QUIT) return PassEnd::QuitMessage;
        if (IsServerMessage(message.message) && (!held_->IsEmpty() || spent())) {
            held_->Hold(std::move(message));
            continue;
        }
        Dispatch(message);
        if (TakeQuit()) return PassEnd::Quit;
    }
    while (!held_->IsEmpty() && !spent()) {
        platform::WindowMessage held = held_->Take();
        Dispatch(held);
        if (TakeQuit()) return PassEnd::Quit;
    }
    return PassEnd::Going;
}

void Application::Dispatch(platform::WindowMessage& message) {
    handler_->HandleMessage(message);
    // Memory the record still owns was taken over by no handler.
    platform::ReleaseMessage(message);
    std::this_thread::yield();
}

bool Application::TakeQuit() { return quitEvent_.exchange(false) || platform::IsQuitSignalled(); }

void Application::RequestQuit() {
    quitting_.store(true, std::memory_order_relaxed);
    quitEvent_.store(true);
    platform::WakeMessageWait();
}

bool Application::HandleMessage(platform::WindowMessage& message) {
    platform::DispatchMessage(message);
    return true;
}

MSGHandler* Application::SetMessageHandler(MSGHandler* handler) {
    MSGHandler* previous = handler_;
    handler_ = handler;
    return previous;
}

void Application::GetDataDirectory(char16_t* buffer, size_t capacity) const {
    platform::FormatTo(buffer, capacity, u"%s\\%s", programDirectory_, u".");
}

void Application::GetCompanyName(char16_t* buffer, size_t capacity) const {
    platform::WCopy(buffer, capacity, company_);
}

void Application::GetProductName(char16_t* buffer, size_t capacity) const {
    platform::WCopy(buffer, capacity, product_);
}

std::u16string Application::ExeNameFromCommandLine(std::u16string_view commandLine) {
    std::u16string path(commandLine.substr(0, kMaxExamined));
    // A quoted path runs to its closing quote; an unquoted one to the first space.
    const size_t end = path.starts_with(u'"') ? path.find(u'"', 1) : path.find(u' ');
    if (end != std::u16string::npos) path.resize(end);
    const size_t folder = path.find_last_of(u"\\/");
    if (folder != std::u16string::npos) path.erase(0, folder + 1);
    std::erase(path, u'"');
    return path;
}

void Application::GetExeName(char16_t* buffer, size_t capacity) {
    platform::WCopy(buffer, capacity, ExeNameFromCommandLine(platform::GetCommandLine()));
}

uint16_t Application::GetVersion() {
    return static_cast<uint16_t>(MORVAI_PRODUCT_VERSION_0 % 10 * 100 + MORVAI_PRODUCT_VERSION_1 % 10 * 10 +
                                 MORVAI_PRODUCT_VERSION_2 % 10);
}

uint16_t Application::GetBuildNumber() { return static_cast<uint16_t>(MORVAI_PRODUCT_VERSION_3); }

void Application::GetVersionText(char16_t* buffer, size_t capacity) {
    const int version = GetVersion();
    platform::FormatTo(buffer, capacity, u"Vers. %d.%02d", version / 100, version % 100);
}

const char16_t* Application::PresetUserId() { return CommandLine::Get().GetAccountName(); }

void Application::ShowSplash() {
    if (!splash_) splash_ = platform::Splash::Show();
}

void Application::CloseSplash() {
    delete splash_;
    splash_ = nullptr;
}
