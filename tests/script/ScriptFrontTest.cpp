// The front end's panes hand the server's script messages to the installed host: the connect
// pane (the language-3 road) answers the announcement's prefetch, and the server selection
// dialog runs a pushed script whose reply reaches the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/ChangeMan.h"
#include "frontend/ConnectPane.h"
#include "frontend/LogoPane.h"
#include "frontend/ScriptHook.h"
#include "frontend/SelectServerDialog.h"
#include "platform/Echo.h"
#include "platform/Text.h"
#include "script/ScriptHost.h"
#include "tests/frontend/FrontRig.h"

namespace scriptfronttest {

using fronttest::FrontRig;

class ScriptsAtTheFrontEnd : public ::testing::Test {
protected:
    ScriptsAtTheFrontEnd() {
        host.SetDataDirectory(platform::FromUtf8(folder.Path()));
        ScriptHook::Install(&host);
        SelectServerDialog::SetEcho([](const platform::EchoTarget*, size_t count, const uint8_t*, size_t, uint32_t,
                                       const platform::StopSignal&, uint32_t* times) {
            std::fill(times, times + count, 5u);
        });
    }
    ~ScriptsAtTheFrontEnd() override {
        ScriptHook::Uninstall(&host);
        SelectServerDialog::SetEcho({});
    }

    static testserver::Options Options(int language) {
        testserver::Options options;
        options.port = 0;
        options.language = language;
        return options;
    }

    testsupport::TempDir folder;
    ChangeMan changes;
    ScriptHost host;
};

TEST_F(ScriptsAtTheFrontEnd, TheConnectPaneHandsTheAnnouncedScriptsOver) {
    FrontRig rig(Options(3), &folder);
    new ConnectPane(rig.Folder());
    ASSERT_TRUE(rig.PumpUntil([] { return LogoPane::Instance() != nullptr; })) << rig.LogText();
    delete LogoPane::Instance();
    // The prefetch came before the rest of the road: its bodies were asked for on the way.
    for (const char* name : {"hello", "bye", "inc-main", "inc-lib"})
        EXPECT_EQ(rig.CountLogged(std::string("C 108 CScriptPacket 0 \"") + name + "\""), 1u) << name << rig.LogText();
}

TEST_F(ScriptsAtTheFrontEnd, TheServerDialogRunsAPushedScript) {
    FrontRig rig(Options(1), &folder);
    rig.LoadDefaultSkin();
    auto* dialog = new SelectServerDialog(rig.Folder());
    ASSERT_TRUE(rig.PumpUntilLogged("S 68 SScriptPacket 1 \"inc-lib\"")) << rig.LogText();
    ASSERT_TRUE(rig.Server().Control("script run hello 7 k=v"));
    ASSERT_TRUE(rig.PumpUntilLogged("script reply hello 7 k=v")) << rig.LogText();
    ASSERT_TRUE(rig.Server().Control("script run inc-main 8"));
    ASSERT_TRUE(rig.PumpUntilLogged("script reply inc-main 8")) << rig.LogText();
    // The announced bodies went to the cache on their way.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Join("Script")))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"bye.dat", "hello.dat", "inc-lib.dat", "inc-main.dat"}));
    EXPECT_NE(dialog, nullptr);
}

}  // namespace scriptfronttest
