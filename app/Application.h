// The application object: the single-instance guard, the order in which every service is
// created and deleted, the main loop, the quit request, the program clock and the version.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MSGHandler.h"
#include "app/Singleton.h"

class HeldMessages;

namespace platform {
class MainWindow;
class SingleInstanceLock;
class Splash;
struct WindowMessage;
}  // namespace platform

struct WindowSize {
    int16_t width;
    int16_t height;
};

class Application : public Singleton<Application>, public MSGHandler {
public:
    Application(void* instance, const char16_t* company, const char16_t* product);
    ~Application() override;

    virtual void Init(WindowSize size);
    virtual void OpenArchives();
    virtual void Shutdown();

    // Server messages are handled up to kServerMessageBudgetMs a pass, in order; those left
    // wait for the next pass, after the frame tick, while the other messages (input, a close)
    // are handled on every pass ahead of them. A quit is looked at after every message.
    void Run();
    static constexpr uint32_t kServerMessageBudgetMs = 32;
    // Safe from any thread.
    void RequestQuit();
    bool IsQuitting() const { return quitting_.load(std::memory_order_relaxed); }
    // The process's exit code after an orderly quit: 0, or 1 once a failure was shown (the
    // archive size check, an error of a worker). Safe from any thread.
    void SetExitCode(int code) { exitCode_.store(code); }
    int GetExitCode() const { return exitCode_.load(); }

    // Milliseconds since start-up; 0 during initialisation; refreshed once per pass of the main
    // loop. The clock of every timer in the system.
    uint32_t GetElapsedTime() const { return elapsed_; }
    void* GetInstance() const { return instance_; }
    // The main window, from its creation during Init until the end of Shutdown.
    platform::MainWindow* GetMainWindow() const { return mainWindow_; }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    int GetOSKind() const { return osKind_; }
    static int GetClientLeft() { return 0; }
    static int GetClientTop() { return 0; }

    const char16_t* GetProgramDirectory() const { return programDirectory_.c_str(); }
    // The program folder followed by "\.".
    void GetDataDirectory(char16_t* buffer, size_t capacity) const;
    void GetCompanyName(char16_t* buffer, size_t capacity) const;
    void GetProductName(char16_t* buffer, size_t capacity) const;
    const std::u16string& CompanyName() const { return company_; }
    const std::u16string& ProductName() const { return product_; }

    // The executable's file name from the command line (up to 259 units examined).
    static void GetExeName(char16_t* buffer, size_t capacity);
    static std::u16string ExeNameFromCommandLine(std::u16string_view commandLine);
    static uint16_t GetVersion();
    static uint16_t GetBuildNumber();
    static void GetVersionText(char16_t* buffer, size_t capacity);

    // What the application was given at start-up for the front end. This system is given none
    // of them: the user id is the command line's account name (empty), the account flag and the
    // server id stay 0.
    // The first user id of the login (language 3: the locked id), at most 255 characters.
    static const char16_t* PresetUserId();
    // 1: in language 3 the terms dialog opens the main menu for a new account.
    static uint8_t StartupAccountFlag() { return 0; }
    // The game server whose list entry and terms the language-3 connect pane asks for.
    static uint8_t StartupServerId() { return 0; }

    void ShowSplash();
    void CloseSplash();

    MSGHandler* SetMessageHandler(MSGHandler* handler);
    MSGHandler* GetMessageHandler() const { return handler_; }
    bool HandleMessage(platform::WindowMessage& message) override;

    bool IsHardwareAccelerated() const { return hardwareAccelerated_; }
    void SetHardwareAccelerated(bool flag) { hardwareAccelerated_ = flag; }
    bool IsFullScreen() const { return fullScreen_; }

    // The resource archives: the size check and the orderly quit it may request.
    void VerifyDatFiles();
    // Patch hand-off.
    void CheckPendingPatch();
    // Writes the hand-off record for the patcher, starts it and requests the quit.
    void LaunchPatcher(uint16_t number, const std::vector<std::u16string>& texts);
    // Starts the patcher beside the client; false (with the reason on standard error) when it
    // cannot be started.
    bool StartPatcher();
    bool IsPatching() const { return patching_; }

protected:
    // The services of the layers above app, made and deleted by the composition root at fixed
    // points of Init and Shutdown. The base application has none of them.
    // Before the main window: the display device.
    virtual void CreateDisplayDevice() {}
    // After the input manager: screen, images, fonts, panes, skins and the packet factory (and
    // the socket factory the event manager uses).
    virtual void CreateFrameServices(WindowSize) {}
    // After the event manager: sound.
    virtual void CreateSoundServices() {}
    // First in Shutdown: the dialogs, holders and skins.
    virtual void DeleteDialogServices() {}
    // After the event manager: the packet factory and sound.
    virtual void DeleteMessageServices() {}
    // After the configuration is saved: everything CreateFrameServices and CreateDisplayDevice
    // made, in reverse order.
    virtual void DeleteFrameServices() {}

    static bool CommandLineHas(std::u16string_view word);

    void* instance_;
    std::u16string company_;
    std::u16string product_;
    std::u16string programDirectory_;
    int osKind_ = 0;
    bool hardwareAccelerated_ = false;
    bool fullScreen_ = true;
    bool active_ = false;
    bool patching_ = false;
    uint32_t startTick_ = 0;
    uint32_t elapsed_ = 0;
    // The application's own link is made current by its constructor body, after these
    // initialisers have run.
    MSGHandler* handler_ = nullptr;
    // The quit event: auto-reset, set by RequestQuit from any thread and reset by the main
    // loop's wait that reports it.
    std::atomic<bool> quitEvent_{false};
    std::atomic<bool> quitting_{false};
    std::atomic<int> exitCode_{0};
    platform::SingleInstanceLock* instanceLock_ = nullptr;
    platform::Splash* splash_ = nullptr;
    platform::MainWindow* mainWindow_ = nullptr;

    friend class ApplicationServices;

private:
    enum class PassEnd { Going, QuitMessage, Quit };
    // One pass's messages: the queue's, then the server messages held back.
    PassEnd HandleQueued();
    void Dispatch(platform::WindowMessage& message);
    // Takes the quit event (or sees a quit signal), as the loop's wait does.
    bool TakeQuit();

    // Server messages left over from earlier passes; freed at shutdown when never handled.
    std::unique_ptr<HeldMessages> held_;
};
