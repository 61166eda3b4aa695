// Application::Init and Application::Shutdown: the order in which the base services are made
// and deleted. The services of the layers above this one are made and deleted by the
// composition root through the hooks, at fixed points of the same order. Steps that have no
// meaning on this platform (floating-point precision, working-set size, timer period, socket
// library start-up) are left out; the program computes in float wherever it computes in
// floating point.
#include "app/Application.h"

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Error.h"
#include "app/EventMan.h"
#include "app/ExceptionHandler.h"
#include "app/HeldMessages.h"
#include "app/InputMan.h"
#include "app/LanguageMan.h"
#include "app/MainWindowProc.h"
#include "app/RegistryConfig.h"
#include "app/ServiceSteps.h"
#include "app/WorkerErrorRelay.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/KVA.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr size_t kMaxFolderLength = 259;

}  // namespace

bool Application::CommandLineHas(std::u16string_view word) {
    return platform::GetCommandLine().find(word) != std::u16string::npos;
}

void Application::Init(WindowSize size) {
    CreateService<ExceptionHandler>("ExceptionHandler");
    platform::SeedRandom(static_cast<uint32_t>(platform::TimeSeconds()));

    // Where the client is installed, for the patcher and other tools. A user who may not write
    // the machine's settings still runs the client, without this value.
    const std::u16string exePath = platform::GetExecutablePath();
    TraceStep("RegisterExePath");
    if (auto key = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                               platform::Format(u"Software\\%s", company_),
                                               platform::RegistryKey::Access::ReadWrite, true)) {
        key->SetString(product_, exePath);
    }
    const size_t folderEnd = exePath.rfind(u'\\');
    programDirectory_ = exePath.substr(0, folderEnd == std::u16string::npos ? 0 : folderEnd);
    if (programDirectory_.size() > kMaxFolderLength) programDirectory_.resize(kMaxFolderLength);
    platform::SetCurrentDirectory(programDirectory_);

    CreateService<ChangeMan>("ChangeMan");
    startTick_ = platform::TickCount();
    elapsed_ = 0;

    TraceStep("OpenArchives");
    OpenArchives();
    CreateService<LanguageMan>("LanguageMan");
    TraceStep("VerifyDatFiles");
    VerifyDatFiles();
    TraceStep("KVAInitialize");
    platform::KVAInitialize(1, GetVersion());
    CreateService<RegistryConfig>("RegistryConfig")->Load();
    CreateService<BlackHole>("BlackHole");
    TraceStep("CheckPendingPatch");
    CheckPendingPatch();

    TraceStep("RegisterWindowClass");
    if (!platform::RegisterWindowClass(MainWindowProc)) throw new Win32Error();
    InstallWorkerErrorRelay();
    CreateDisplayDevice();
    fullScreen_ = true;
    if (CommandLineHas(u"HWAccel")) hardwareAccelerated_ = true;
    TraceStep("CreateMainWindow");
    mainWindow_ = platform::MainWindow::Create(LanguageMan::Instance()->GetString(0), size.width,
                                               size.height, hardwareAccelerated_);
    if (!mainWindow_) throw new Win32Error();

    CreateService<InputMan>("InputMan");
    CreateFrameServices(size);
    // The event manager makes and starts the network layer's socket thread through the factory
    // the frame services installed.
    CreateService<EventMan>("EventMan");
    CreateSoundServices();
}

void Application::Shutdown() {
    DeleteDialogServices();
    DeleteService<BlackHole>("BlackHole");
    DeleteService<EventMan>("EventMan");
    DeleteMessageServices();
    if (Config* config = Config::Instance()) {
        TraceStep("SaveConfig");
        config->Save();
    }
    DeleteService<Config>("RegistryConfig");
    DeleteFrameServices();
    DeleteService<InputMan>("InputMan");
    if (DATFilePool* archives = DATFilePool::Instance()) {
        TraceStep("CloseArchives");
        archives->CloseAll();
    }
    DeleteService<ChangeMan>("ChangeMan");
    DeleteService<LanguageMan>("LanguageMan");
    DeleteService<ExceptionHandler>("ExceptionHandler");
    TraceStep("KVATerminate");
    platform::KVATerminate();
    TraceStep("DestroyMainWindow");
    delete mainWindow_;
    mainWindow_ = nullptr;
    RemoveWorkerErrorRelay();
    // The server messages the loop held back go with the queue they came from.
    held_->Release();
    platform::UnregisterWindowClass();
}
