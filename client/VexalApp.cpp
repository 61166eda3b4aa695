#include "client/VexalApp.h"

#include "app/BlackHole.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/InputMan.h"
#include "app/LanguageMan.h"
#include "app/MetaDataMan.h"
#include "app/RegistryConfig.h"
#include "app/ServiceSteps.h"
#include "app/SocketLink.h"
#include "app/UserProfile.h"
#include "dialogs/web/ShowAdBanner.h"
#include "frontend/ConnectPane.h"
#include "frontend/ISPLogoPane.h"
#include "frontend/IntroPane.h"
#include "frontend/LogoPane.h"
#include "frontend/MainMenuPane.h"
#include "graphics/DirectX.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/EffectImageLib.h"
#include "graphics/FontImageLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/Screen.h"
#include "graphics/SoundManager.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/TileImageLib.h"
#include "net/NetServices.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "net/Socket.h"
#include "platform/Window.h"
#include "script/ScriptHost.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/IMEPane.h"

namespace {

constexpr int kChineseLanguage = 3;
constexpr uint32_t kBannerWidth = 490;
constexpr uint32_t kBannerHeight = 190;
constexpr uint32_t kBannerSeconds = 60;

}  // namespace

void VexalApp::Init(WindowSize size) {
    dialogs_.InstallLinks();
    TraceStep("ShowSplash");
    ShowSplash();
    CreateService<DATFilePool>("DATFilePool");
    Application::Init(size);

    char16_t languageName[256];
    InputMan::Instance()->GetInputLanguageName(languageName, 256);
    CreateService<IMEPane>("IMEPane", languageName);
    CreateService<Cursor>("Cursor");
    CreateService<TileImageLib>("TileImageLib");
    CreateService<StaticObjImageLib>("StaticObjImageLib");
    CreateService<HumanImageLib>("HumanImageLib");
    CreateService<MonsterImageLib>("MonsterImageLib");
    CreateService<EffectImageLib>("EffectImageLib");
    CreateService<DrawOrderLib>("DrawOrderLib");
    CreateService<ItemImageLib>("ItemImageLib");
    // From now on the panes hand the server's script messages to the host.
    ScriptHook::Install(CreateService<ScriptHost>("ScriptHost"));

    if (LanguageMan::Instance()->GetLanguage() == kChineseLanguage) {
        // The connect pane opens the window once the server's terms text has arrived.
        CreateService<ConnectPane>("ConnectPane");
    } else {
        TraceStep("ShowMainWindow");
        mainWindow_->SetCursorPosition(size.width / 2, size.height / 2);
        mainWindow_->BringToForeground();
        mainWindow_->Show();
        TraceStep("CloseSplash");
        CloseSplash();
        TraceStep("CreateSurfaces");
        Screen::Instance()->CreateSurfaces();
        CreateService<LogoPane>("LogoPane", nullptr);
    }
    CreateService<MetaDataMan>("MetaDataMan");
}

void VexalApp::LeaveWorld() {
    // The profile exists exactly while the player is in the world.
    if (!UserProfile::Instance()) return;
    TraceStep("LeaveWorld");
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
    }
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
    // Saves the profile.
    MainMenuPane::ExitGame();
    // The map screen left through the bin: it goes while the image libraries it draws from are
    // still there.
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
}

void VexalApp::Shutdown() {
    // The settings go with the application's services; the banner comes after them.
    const Config* config = Config::Instance();
    const std::u16string bannerPage = config ? config->GetAdBannerPage() : std::u16string();
    // A signal, the map check's mismatch or a close request can end the program in the world.
    LeaveWorld();
    // Front-end panes close through the bin, which the application's shutdown empties.
    if (LogoPane* logo = LogoPane::Instance()) logo->Close();
    if (IntroPane* intro = IntroPane::Instance()) intro->Close();
    if (ISPLogoPane* ispLogo = ISPLogoPane::Instance()) ispLogo->Close();
    // A language-3 road that ended before the terms (a quit, an update offer) leaves its pane.
    if (ConnectPane* connect = ConnectPane::Current()) connect->Close();
    DeleteService<IMEPane>("IMEPane");
    DeleteService<Cursor>("Cursor");
    DeleteService<MetaDataMan>("MetaDataMan");
    DeleteService<EffectImageLib>("EffectImageLib");
    DeleteService<DrawOrderLib>("DrawOrderLib");
    DeleteService<MonsterImageLib>("MonsterImageLib");
    DeleteService<HumanImageLib>("HumanImageLib");
    DeleteService<ItemImageLib>("ItemImageLib");
    DeleteService<StaticObjImageLib>("StaticObjImageLib");
    DeleteService<TileImageLib>("TileImageLib");
    Application::Shutdown();
    DeleteService<DATFilePool>("DATFilePool");
    if (!patching_) {
        TraceStep("ShowAdBanner");
        ShowAdBanner(instance_, bannerPage.c_str(), kBannerWidth, kBannerHeight, kBannerSeconds);
    }
    dialogs_.UninstallLinks();
}

void VexalApp::CreateDisplayDevice() {
    CreateService<DirectX>("DirectX", CommandLineHas(u"SecondaryMonitor") ? 1u : 0u)->Init();
}

void VexalApp::CreateFrameServices(WindowSize size) {
    CreateService<Screen>("Screen", size.width, size.height, fullScreen_);
    CreateService<ImagePool>("ImagePool");
    CreateService<ImageLib>("ImageLib");
    CreateService<FontImageLib>("FontImageLib")->SetFace(Config::Instance()->GetFontIndex());
    CreateService<PaneMan>("PaneMan");
    CreateService<SkinMan>("SkinMan");
    CreateService<PacketFactory>("PacketFactory")->RegisterAll();
    // The socket, and server messages the panes are done with deleted unless a handler kept them;
    // events may end as late as the process, so the link stays to the end.
    static NetServices net;
    NetLink::Install(&net);
    CrashLogSender::Install(&crashLogs_);
}

void VexalApp::CreateSoundServices() { CreateService<SoundManager>("SoundManager"); }

void VexalApp::DeleteDialogServices() {
    // Scripts go before the skins: their dialogs and documents end while the panes and the XML
    // platform they need are still there.
    if (ScriptHost* scripts = ScriptHost::Instance()) {
        // A script message that comes later is dropped by the pane that gets it.
        ScriptHook::Uninstall(scripts);
        scripts->Empty();
    }
    DeleteService<ScriptHost>("ScriptHost");
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
    }
    DeleteService<SkinMan>("SkinMan");
}

void VexalApp::DeleteMessageServices() {
    CrashLogSender::Uninstall(&crashLogs_);
    DeleteService<PacketFactory>("PacketFactory");
    DeleteService<SoundManager>("SoundManager");
}

void VexalApp::DeleteFrameServices() {
    DeleteService<PaneMan>("PaneMan");
    DeleteService<FontImageLib>("FontImageLib");
    DeleteService<ImageLib>("ImageLib");
    DeleteService<ImagePool>("ImagePool");
    DeleteService<Screen>("Screen");
    DeleteService<DirectX>("DirectX");
}
