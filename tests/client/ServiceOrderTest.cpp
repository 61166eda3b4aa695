/*
 * Checks the order in which the client makes its services at start-up and destroys them at
 * shutdown, comparing the steps recorded by StartupTrace with fixed lists. The trace is shared by
 * the whole process and taking it empties it, so a take after Init and another after Shutdown see
 * separate phases. The tests build a real VexalApp in isolated settings folders and vary one
 * condition at a time, such as the language, unwritable settings or a started patch. Whatever the
 * app reads, such as environment variables, command line and settings, has to be in place before
 * it is built.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/CrashLogSender.h"
#include "app/DATFilePool.h"
#include "app/EventMan.h"
#include "app/ExceptionHandler.h"
#include "app/InputMan.h"
#include "app/LanguageMan.h"
#include "app/MetaDataMan.h"
#include "app/RegistryConfig.h"
#include "app/StartupTrace.h"
#include "client/VexalApp.h"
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
#include "net/PacketFactory.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "script/ScriptHost.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/TempDir.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/IMEPane.h"

namespace {

using Steps = std::vector<std::string>;

// A leading plus marks a service being made, a minus one being destroyed; entries without a sign
// are other steps. The comparison is exact, so a step added to or moved in the start-up code must
// change here too.
const Steps kBaseInit = {
    "+ExceptionHandler", "RegisterExePath", "+ChangeMan",  "OpenArchives",     "+LanguageMan",
    "VerifyDatFiles",    "KVAInitialize",   "+RegistryConfig", "+BlackHole",   "CheckPendingPatch",
    "RegisterWindowClass", "+DirectX",      "CreateMainWindow", "+InputMan",   "+Screen",
    "+ImagePool",        "+ImageLib",       "+FontImageLib", "+PaneMan",       "+SkinMan",
    "+PacketFactory",    "+EventMan",       "+SoundManager",
};
// Both language runs expect these ten steps directly after kBaseInit; the runs differ only in what
// follows.
const Steps kLibraries = {
    "+IMEPane",      "+Cursor",       "+TileImageLib", "+StaticObjImageLib", "+HumanImageLib",
    "+MonsterImageLib", "+EffectImageLib", "+DrawOrderLib", "+ItemImageLib", "+ScriptHost",
};
// Not the plain reverse of start-up: IMEPane goes before Cursor though it was made first, and
// MetaDataMan, made last, goes third. DATFilePool is the first service made and the last
// destroyed. The settings are saved just before RegistryConfig goes.
const Steps kShutdown = {
    "-IMEPane",     "-Cursor",         "-MetaDataMan",  "-EffectImageLib", "-DrawOrderLib",
    "-MonsterImageLib", "-HumanImageLib", "-ItemImageLib", "-StaticObjImageLib", "-TileImageLib",
    "-ScriptHost",  "-SkinMan",     "-BlackHole",      "-EventMan",     "-PacketFactory",  "-SoundManager",
    "SaveConfig",   "-RegistryConfig", "-PaneMan",      "-FontImageLib",   "-ImageLib",
    "-ImagePool",   "-Screen",         "-DirectX",      "-InputMan",       "CloseArchives",
    "-ChangeMan",   "-LanguageMan",    "-ExceptionHandler", "KVATerminate", "DestroyMainWindow",
    "-DATFilePool", "ShowAdBanner",
};

// Appends the parts in the order given and keeps duplicates. The English start-up, for example,
// joins 2, 23, 10 and 5 steps into one list of 40.
Steps Join(std::initializer_list<Steps> parts) {
    Steps all;
    for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Whether each service of the start-up lists exists.
std::vector<bool> Existing() {
    // The position in the result identifies the service when a comparison fails. CrashLogSender
    // has no step in the trace lists, so this check alone covers it.
    return {ExceptionHandler::Instance() != nullptr, ChangeMan::Instance() != nullptr,
            LanguageMan::Instance() != nullptr,      Config::Instance() != nullptr,
            BlackHole::Instance() != nullptr,        DirectX::Instance() != nullptr,
            InputMan::Instance() != nullptr,         Screen::Instance() != nullptr,
            ImagePool::Instance() != nullptr,        ImageLib::Instance() != nullptr,
            FontImageLib::Instance() != nullptr,     PaneMan::Instance() != nullptr,
            SkinMan::Instance() != nullptr,          PacketFactory::Instance() != nullptr,
            EventMan::Instance() != nullptr,         SoundManager::Instance() != nullptr,
            DATFilePool::Instance() != nullptr,      IMEPane::Instance() != nullptr,
            Cursor::Instance() != nullptr,           TileImageLib::Instance() != nullptr,
            StaticObjImageLib::Instance() != nullptr, HumanImageLib::Instance() != nullptr,
            MonsterImageLib::Instance() != nullptr,  EffectImageLib::Instance() != nullptr,
            DrawOrderLib::Instance() != nullptr,     ItemImageLib::Instance() != nullptr,
            MetaDataMan::Instance() != nullptr,    CrashLogSender::Installed() != nullptr,
            ScriptHost::Instance() != nullptr};
}

// The process's command line names the login server "127.0.0.1 PORT", as a player's shortcut
// may; the test program's own (empty) line comes back at the end.
class ServerOnCommandLine {
public:
    explicit ServerOnCommandLine(uint16_t port) : port_(std::to_string(port)) {
        char* words[] = {program_.data(), address_.data(), port_.data()};
        platform::SetCommandLine(3, words);
    }
    ~ServerOnCommandLine() { platform::SetCommandLine(0, nullptr); }

private:
    std::string program_ = "tests_client";
    std::string address_ = "127.0.0.1";
    std::string port_;
};

class ServiceOrder : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops steps left by an earlier test, since not every test takes its trace at the end;
        // the window-closing test, for one, leaves its steps behind.
        StartupTrace::Take();
        StartupTrace::Enable(true);
    }
    void TearDown() override { StartupTrace::Enable(false); }

    // As a fixture member it outlives every app made in a test body, so settings written during
    // Shutdown still land in the isolated folders.
    testsupport::IsolatedXdg xdg_;
};

TEST_F(ServiceOrder, StartUpAndShutdownFollowTheirLists) {
    // The language decides the path through Init: this one leads straight to the logo pane and a
    // visible window, while zh_TW goes through the connect pane.
    testsupport::ScopedEnv language("LC_ALL", "en_US.UTF-8");
    {
        VexalApp app(nullptr, u"Zemko", u"Morvai");
        app.Init(WindowSize{800, 600});
        // Taking the trace here also empties it, so the later comparison with kShutdown sees no
        // start-up steps.
        EXPECT_EQ(StartupTrace::Take(),
                  Join({{"ShowSplash", "+DATFilePool"}, kBaseInit, kLibraries,
                        {"ShowMainWindow", "CloseSplash", "CreateSurfaces", "+LogoPane", "+MetaDataMan"}}));
        EXPECT_EQ(Existing(), std::vector<bool>(Existing().size(), true));
        EXPECT_TRUE(Screen::Instance()->IsReady());
        EXPECT_EQ(FontImageLib::Instance()->GetFace(), Config::Instance()->GetFontIndex());
        // An assertion rather than an expectation, because the next line dereferences the window.
        ASSERT_NE(app.GetMainWindow(), nullptr);
        EXPECT_TRUE(app.GetMainWindow()->IsShown());
        // The clock starts with the main loop.
        EXPECT_EQ(app.GetElapsedTime(), 0u);
        // The executable's path is recorded for the machine, and its folder is the program's.
        const std::u16string exePath = platform::GetExecutablePath();
        auto key = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, u"Software\\Zemko",
                                               platform::RegistryKey::Access::Read, false);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetString(u"Morvai"), exePath);
        // Holds only while the test executable is named tests_client and the program directory
        // comes without a trailing backslash.
        EXPECT_EQ(std::u16string(app.GetProgramDirectory()) + u"\\tests_client", exePath);
        EXPECT_EQ(platform::GetCurrentDirectory(), app.GetProgramDirectory());

        // The quit is requested before the loop begins, so Run returns without waiting for any
        // input.
        app.RequestQuit();
        app.Run();
        app.Shutdown();
        EXPECT_EQ(StartupTrace::Take(), kShutdown);
        EXPECT_EQ(Existing(), std::vector<bool>(Existing().size(), false));
        EXPECT_EQ(app.GetMainWindow(), nullptr);
    }
    // The inner block exists so that app has been destroyed before this check.
    EXPECT_EQ(Application::Instance(), nullptr);
}

// The connect pane opens the window only once the terms text has arrived; with no login server
// to reach, the failure box is shown, the window stays hidden and the client quits.
TEST_F(ServiceOrder, TheChineseClientOpensItsWindowOnlyThroughTheConnectPane) {
    testsupport::ScopedEnv language("LC_ALL", "zh_TW.UTF-8");
    // The one login server, from the command line, refuses: the world's own port may have a
    // server (the run command's) beside the tests.
    testsupport::ClosedPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    // Declared before app, so the command line is reset only after the app is gone.
    const ServerOnCommandLine server(refusing.Port());
    int boxes = 0;
    platform::SetMessageBoxHook([&](std::u16string_view, std::u16string_view, platform::MessageBoxButtons) {
        ++boxes;
        return platform::MessageBoxResult::Ok;
    });
    VexalApp app(nullptr, u"Zemko", u"Morvai");
    app.Init(WindowSize{800, 600});
    // The hook can go before the checks because the whole failure, box included, happens inside
    // Init; Run is never called here.
    platform::SetMessageBoxHook({});
    // The steps that show the main window, close the splash and create the surfaces are absent,
    // yet MetaDataMan is still made, giving 37 steps in all.
    EXPECT_EQ(StartupTrace::Take(), Join({{"ShowSplash", "+DATFilePool"}, kBaseInit, kLibraries,
                                          {"+ConnectPane", "+MetaDataMan"}}));
    EXPECT_EQ(LanguageMan::Instance()->GetLanguage(), 3);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_FALSE(app.GetMainWindow()->IsShown());
    EXPECT_FALSE(Screen::Instance()->IsReady());
    app.Shutdown();
}

TEST_F(ServiceOrder, ClosingTheWindowQuitsThroughThePaneManager) {
    VexalApp app(nullptr, u"Zemko", u"Morvai");
    app.Init(WindowSize{800, 600});
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event carries the id of the app's own window, as a real close event from SDL would.
    close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(app.GetMainWindow()->NativeWindow()));
    SDL_PushEvent(&close);
    // Pushing only queues the event, so nothing has changed yet. Run has to handle it, and no
    // other line of this test asks the app to quit.
    EXPECT_FALSE(app.IsQuitting());
    app.Run();
    EXPECT_TRUE(app.IsQuitting());
    app.Shutdown();
}

TEST_F(ServiceOrder, StartUpGoesOnWhenTheMachineSettingsCannotBeWritten) {
    // The settings folder is a plain file: no key can be made under it.
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", xdg_.Dir().WriteFile("not-a-folder", "x"));
    testsupport::ScopedEnv language("LC_ALL", "en_US.UTF-8");
    // Confirms the precondition: if this key could be opened for writing, the test would pass
    // without exercising the failure.
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, u"Software\\Zemko",
                                          platform::RegistryKey::Access::ReadWrite, true),
              nullptr);
    VexalApp app(nullptr, u"Zemko", u"Morvai");
    app.Init(WindowSize{800, 600});
    const Steps steps = StartupTrace::Take();
    // Calling back() on an empty vector is undefined, so an empty trace must end the test here.
    ASSERT_FALSE(steps.empty());
    // This is also the last step of an ordinary start-up, so finding it shows that Init ran to its
    // end.
    EXPECT_EQ(steps.back(), "+MetaDataMan");
    EXPECT_NE(MetaDataMan::Instance(), nullptr);
    app.Shutdown();
}

// Without Init no service exists, not even DATFilePool, so no step with a minus is recorded. The
// three steps left run regardless of what was made.
TEST_F(ServiceOrder, ShutdownSkipsWhatWasNeverMade) {
    VexalApp app(nullptr, u"Zemko", u"Morvai");
    app.Shutdown();
    EXPECT_EQ(StartupTrace::Take(), (Steps{"KVATerminate", "DestroyMainWindow", "ShowAdBanner"}));
}

}  // namespace

namespace {

// A game whose exit follows the start of a patch.
class PatchingApp : public VexalApp {
public:
    using VexalApp::VexalApp;
    // Only sets the flag and starts no real patch, so the exit path can be tested by itself.
    void StartPatch() { patching_ = true; }
};

// The banner page of the user's settings is handed over once at exit, after the services have
// gone; after a patch start nothing opens.
TEST_F(ServiceOrder, TheBannerPageOpensOnceAtExitUnlessAPatchStarted) {
    testsupport::ScopedEnv language("LC_ALL", "en_US.UTF-8");
    {
        auto user = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                                platform::RegistryKey::Access::ReadWrite, true);
        ASSERT_NE(user, nullptr);
        user->SetString(u"AdBannerPage", u"https://example.org/ad?from=exit");
    }
    std::vector<std::string> opened;
    platform::SetAddressOpener([&](std::u16string_view address) {
        // The suffix makes the recorded text differ if the opener is called while Config still
        // exists, so the comparison below checks the timing as well as the address.
        opened.push_back(platform::ToUtf8(address) + (Config::Instance() ? " (settings still there)" : ""));
        return true;
    });
    // The pass without a patch shows that the stored page does get opened; the second pass then
    // ties the silence to the flag.
    for (const bool patching : {false, true}) {
        SCOPED_TRACE(patching);
        // The list is shared by both passes and must be cleared, while the trace is emptied by the
        // Take that ends each pass.
        opened.clear();
        PatchingApp app(nullptr, u"Zemko", u"Morvai");
        app.Init(WindowSize{800, 600});
        if (patching) app.StartPatch();
        app.RequestQuit();
        app.Run();
        app.Shutdown();
        EXPECT_EQ(opened, patching ? std::vector<std::string>{}
                                   : std::vector<std::string>{"https://example.org/ad?from=exit"});
        const Steps steps = StartupTrace::Take();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowAdBanner"), patching ? 0 : 1);
    }
    // The opener holds a reference to the local list, so it must be removed before that list goes
    // out of scope.
    platform::SetAddressOpener(nullptr);
}

}  // namespace
