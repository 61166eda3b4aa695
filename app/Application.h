// The application object: the single-instance guard, the order in which every service is
// created and deleted, the main loop, the quit request, the program clock and the version.
#pragma once

#include <cstdint>
#include <string>

#include "app/MSGHandler.h"
#include "app/Singleton.h"

namespace platform {
class Event;
class SingleInstanceLock;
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

    void Run();
    // Safe from any thread and from a signal handler.
    void RequestQuit();
    bool IsQuitting() const;

    // Milliseconds since start-up; 0 during initialisation; refreshed once per pass of the main
    // loop. The clock of every timer in the system.
    uint32_t GetElapsedTime() const { return elapsed_; }
    void* GetInstance() const { return instance_; }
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

    void ShowSplash();
    void CloseSplash();

    MSGHandler* SetMessageHandler(MSGHandler* handler);
    MSGHandler* GetMessageHandler() const { return handler_; }
    bool HandleMessage(platform::WindowMessage& message) override;

    bool IsHardwareAccelerated() const { return hardwareAccelerated_; }
    void SetHardwareAccelerated(bool flag) { hardwareAccelerated_ = flag; }
    bool IsFullScreen() const { return fullScreen_; }

    // Archives (resource archive Part): the size check and the orderly quit it may request.
    void VerifyDatFiles();
    // Patch hand-off.
    void CheckPendingPatch();
    bool LaunchPatcher();
    bool IsPatching() const { return patching_; }

protected:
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
    // Set by the MSGHandler part while the application is still being built: no initialiser here.
    MSGHandler* handler_;
    platform::Event* quitEvent_ = nullptr;
    platform::SingleInstanceLock* instanceLock_ = nullptr;
};
