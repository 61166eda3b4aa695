// Application::Init and Application::Shutdown: the order in which the base services are made
// and deleted. Steps of the Windows original that have no meaning here (floating-point
// precision, working-set size, timer period, socket library start-up) are left out; the
// program computes in float wherever it computes in floating point.
#include "app/Application.h"

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Error.h"
#include "app/EventMan.h"
#include "app/ExceptionHandler.h"
#include "app/InputMan.h"
#include "app/LanguageMan.h"
#include "app/MainWindowProc.h"
#include "app/RegistryConfig.h"
#include "app/WorkerErrorRelay.h"
#include "app/root/ServiceSteps.h"
#include "graphics/DirectX.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/Screen.h"
#include "graphics/SoundManager.h"
#include "app/SocketLink.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "net/Socket.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/KVA.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "ui/PaneMan.h"
#include "ui/SkinMan.h"

namespace {

constexpr size_t kMaxFolderLength = 259;

// Matches the word anywhere in the command line, even inside a longer argument, and respects case.
bool CommandLineHas(std::u16string_view word) {
    return platform::GetCommandLine().find(word) != std::u16string::npos;
}

}  // namespace

// The order matters: the window title needs LanguageMan, the font face needs the loaded
// configuration, and EventMan needs the packet and socket hooks. A failure to register the class
// or create the window throws Win32Error and leaves the services made so far in place.
void Application::Init(WindowSize size) {
    CreateService<ExceptionHandler>("ExceptionHandler");
    // The seed is cut to whole seconds, so two starts within the same second get the same seed.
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
    // Keeps what precedes the last backslash: "C:\Game\Client.exe" gives "C:\Game". A path without
    // a backslash gives an empty folder, and an overlong one loses its end.
    programDirectory_ = exePath.substr(0, folderEnd == std::u16string::npos ? 0 : folderEnd);
    if (programDirectory_.size() > kMaxFolderLength) programDirectory_.resize(kMaxFolderLength);
    // Relative paths resolve against the program folder from here on, wherever the client was
    // started from, so this comes before the archives are opened.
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
    // Loaded this early because SetFace below reads the font index through Config::Instance().
    CreateService<RegistryConfig>("RegistryConfig")->Load();
    CreateService<BlackHole>("BlackHole");
    TraceStep("CheckPendingPatch");
    CheckPendingPatch();

    TraceStep("RegisterWindowClass");
    if (!platform::RegisterWindowClass(MainWindowProc)) throw new Win32Error();
    // Must come before EventMan starts the socket thread, so that an error there already finds the
    // relay in place.
    InstallWorkerErrorRelay();
    CreateService<DirectX>("DirectX", CommandLineHas(u"SecondaryMonitor") ? 1u : 0u)->Init();
    fullScreen_ = true;
    if (CommandLineHas(u"HWAccel")) hardwareAccelerated_ = true;
    TraceStep("CreateMainWindow");
    // String 0 of the language table is the window title.
    mainWindow_ = platform::MainWindow::Create(LanguageMan::Instance()->GetString(0), size.width,
                                               size.height, hardwareAccelerated_);
    if (!mainWindow_) throw new Win32Error();

    CreateService<InputMan>("InputMan");
    CreateService<Screen>("Screen", size.width, size.height, fullScreen_);
    CreateService<ImagePool>("ImagePool");
    CreateService<ImageLib>("ImageLib");
    CreateService<FontImageLib>("FontImageLib")->SetFace(Config::Instance()->GetFontIndex());
    CreateService<PaneMan>("PaneMan");
    CreateService<SkinMan>("SkinMan");
    CreateService<PacketFactory>("PacketFactory")->RegisterAll();
    // The event manager makes and starts the network layer's socket thread.
    SocketLink::SetFactory(&Socket::Create);
    // Set, like the socket factory, before EventMan exists, because its thread may start work as
    // soon as it is made.
    Event::SetPacketReleaser(&SPacket::Release);
    CreateService<EventMan>("EventMan");
    CreateService<SoundManager>("SoundManager");
}

// Undoes Init, though not in exact reverse. Dialogs and the skin manager go first, while PaneMan
// and the image services they were built on still exist; the main window goes near the end. Steps
// that look up an instance first are skipped when that service was never made, as after an Init
// that threw.
void Application::Shutdown() {
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
    }
    DeleteService<SkinMan>("SkinMan");
    DeleteService<BlackHole>("BlackHole");
    // EventMan owns the socket thread, so it goes before the packet factory that was set up ahead
    // of it.
    DeleteService<EventMan>("EventMan");
    DeleteService<PacketFactory>("PacketFactory");
    DeleteService<SoundManager>("SoundManager");
    // Saving comes after the dialogs have closed, so a setting changed while they close is still
    // written, and just before the object is deleted.
    if (Config* config = Config::Instance()) {
        TraceStep("SaveConfig");
        config->Save();
    }
    // Deleted through the base type Config, under the same label Init used to create it.
    DeleteService<Config>("RegistryConfig");
    DeleteService<PaneMan>("PaneMan");
    DeleteService<FontImageLib>("FontImageLib");
    DeleteService<ImageLib>("ImageLib");
    DeleteService<ImagePool>("ImagePool");
    DeleteService<Screen>("Screen");
    DeleteService<DirectX>("DirectX");
    DeleteService<InputMan>("InputMan");
    // The pool is only closed here, not deleted, and only once the font and image services are
    // gone.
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
    // Deleting null is harmless, so this also holds when Init failed before making the window.
    delete mainWindow_;
    mainWindow_ = nullptr;
    RemoveWorkerErrorRelay();
    // Comes last because a window class can be unregistered only once its windows are destroyed.
    platform::UnregisterWindowClass();
}
