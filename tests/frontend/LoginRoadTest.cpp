// The main menu and the login dialog against the test server: the login with a wrong and a
// right password, the result table (code x language x page state), one epilogue for a double
// press, the user id cut to the id length, the password change at the menu, the reconnect after
// the server closed the connection, and the hand-overs that carry the ticket alone; and the same
// connections from the map screen in the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Message.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "frontend/LoadingDialog.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MainMenuPane.h"
#include "frontend/ServerSession.h"
#include "platform/Process.h"
#include "tests/frontend/MenuRig.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

namespace {

using menutest::CheckPayload;
using menutest::MenuRig;

TextEditControlPane* EditOf(DialogPane* dialog, int32_t index) {
    return dynamic_cast<TextEditControlPane*>(dialog->GetControl(index));
}

LoginDialogPane* CurrentLogin() {
    return dynamic_cast<LoginDialogPane*>(SkinMan::Instance()->GetDialog(LoginDialogPane::kKind));
}

// The menu's login button, then the login dialog once the transition video has ended.
LoginDialogPane* OpenLogin(MenuRig& rig, MainMenuPane* menu) {
    menu->OnCommand(MainMenuPane::kLogin, 0);
    EXPECT_TRUE(rig.PumpUntil([] { return CurrentLogin() != nullptr && !MainEpilogPane::Instance(); }));
    return CurrentLogin();
}

void Type(DialogPane* dialog, int32_t index, const std::u16string& text) {
    EditOf(dialog, index)->SetText(text.c_str());
    dialog->Update();
}

void LogIn(LoginDialogPane* login, const std::u16string& id, const std::u16string& password) {
    if (EditOf(login, LoginDialogPane::kUserId)->IsEnabled()) Type(login, LoginDialogPane::kUserId, id);
    Type(login, LoginDialogPane::kPassword, password);
    login->OnCommand(LoginDialogPane::kLogin, 0);
}

// Answers the alert on top with its first (1) or second (0) button.
void Answer(MenuRig& rig, uint32_t answer) {
    auto* alert = dynamic_cast<AlertPane*>(rig.TopModal());
    ASSERT_NE(alert, nullptr);
    // Control 0 is the text; the buttons follow.
    alert->OnCommand(answer == 1 ? 1 : 2, 0);
}

void PutText8(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(static_cast<uint8_t>(text.size()));
    for (const char c : text) out.push_back(static_cast<uint8_t>(c));
}

void PutText16(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(static_cast<uint8_t>(text.size() >> 8));
    out.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    for (const char c : text) out.push_back(static_cast<uint8_t>(c));
}

// Version answer 1: a notice and two lists of links, no agent servers.
std::vector<uint8_t> NewVersionPayload(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::vector<uint8_t> out{0, 1};
    PutText8(out, "A new version is out.");
    for (const auto* list : {&first, &second}) {
        out.push_back(static_cast<uint8_t>(list->size()));
        for (const std::string& link : *list) PutText8(out, link);
    }
    out.push_back(0);
    return out;
}

bool Quitting() { return Application::Instance()->IsQuitting(); }

TEST(LoginRoad, WrongPasswordThenTheRightOneEntersTheGame) {
    for (const bool armour : {false, true}) {
        SCOPED_TRACE(armour ? "text armour" : "binary frames");
        MenuRig rig(1, armour);
        auto* menu = rig.Menu(0, 255);
        ASSERT_TRUE(rig.Connect());
        LoginDialogPane* login = OpenLogin(rig, menu);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetFocusControl(), LoginDialogPane::kUserId);

        LogIn(login, menutest::kUser, u"wrong");
        EXPECT_TRUE(login->IsWaiting());
        ASSERT_TRUE(rig.WaitTrace("alert TThe password is wrong."));
        EXPECT_FALSE(login->IsWaiting());
        EXPECT_EQ(login->GetFocusControl(), LoginDialogPane::kPassword);
        EXPECT_EQ(CurrentLogin(), login);
        Answer(rig, 1);

        LogIn(login, menutest::kUser, menutest::kPassword);
        ASSERT_TRUE(rig.WaitTrace("enter-game"));
        EXPECT_EQ(rig.CountLog("C 3 CLoginPacket"), 2u);
        EXPECT_EQ(CurrentLogin(), nullptr);
        // Entering the game closed the menu (the id it kept is checked where the menu lives on).
        EXPECT_EQ(SkinMan::Instance()->GetDialog(MainMenuPane::kKind), nullptr);
    }
}

TEST(LoginRoad, TheLoginButtonNeedsBothFields) {
    MenuRig rig(1);
    auto* menu = rig.Menu(1, 0);
    LoginDialogPane* login = CurrentLogin();
    ASSERT_NE(login, nullptr);
    // Outside language 3 the change-password page is not offered.
    for (int32_t i = LoginDialogPane::kChangePassword; i <= LoginDialogPane::kPageCancel; ++i)
        EXPECT_FALSE(login->GetControl(i)->IsShown()) << i;
    ControlPane* button = login->GetControl(LoginDialogPane::kLogin);
    EXPECT_FALSE(button->IsEnabled());
    Type(login, LoginDialogPane::kUserId, u"a");
    EXPECT_FALSE(button->IsEnabled());
    Type(login, LoginDialogPane::kPassword, u"b");
    EXPECT_TRUE(button->IsEnabled());
    Type(login, LoginDialogPane::kUserId, u"");
    EXPECT_FALSE(button->IsEnabled());
    (void)menu;
}

// Every non-zero code shows the server's text and moves the focus by the table; in language 3
// the open page shows the text of code 0 as well and closes.
TEST(LoginRoad, ResultTable) {
    struct Row {
        int language;
        bool pageOpen;
        uint8_t code;
        int32_t focus;  // -1: the focus stays
    };
    const Row rows[] = {
        {1, false, 3, LoginDialogPane::kUserId},       {1, false, 16, LoginDialogPane::kUserId},
        {1, false, 18, LoginDialogPane::kUserId},      {1, false, 6, LoginDialogPane::kNewPassword},
        {1, false, 17, LoginDialogPane::kPassword},    {1, false, 1, -1},
        {1, false, 15, -1},                            {1, false, 200, -1},
        {0, false, 3, LoginDialogPane::kUserId},       {3, false, 3, LoginDialogPane::kPassword},
        {3, false, 18, LoginDialogPane::kPassword},    {3, false, 17, LoginDialogPane::kPassword},
        {3, false, 6, LoginDialogPane::kNewPassword},  {3, false, 7, -1},
        {3, true, 3, LoginDialogPane::kOldPassword},   {3, true, 16, LoginDialogPane::kOldPassword},
        {3, true, 17, LoginDialogPane::kOldPassword},  {3, true, 6, LoginDialogPane::kNewPassword},
        {3, true, 2, -1},
    };
    for (const int language : {0, 1, 3}) {
        MenuRig rig(language);
        rig.Menu(1, 0);
        ASSERT_TRUE(rig.Connect());
        LoginDialogPane* login = CurrentLogin();
        ASSERT_NE(login, nullptr);
        int n = 0;
        for (const Row& row : rows) {
            if (row.language != language) continue;
            SCOPED_TRACE("language " + std::to_string(language) + " code " + std::to_string(row.code) +
                         (row.pageOpen ? " page open" : ""));
            if (row.pageOpen) login->OnCommand(LoginDialogPane::kChangePassword, 0);
            login->SetFocusControl(LoginDialogPane::kChange);
            const std::string text = "text " + std::to_string(++n);
            rig.SendRaw(CheckPayload(row.code, text));
            ASSERT_TRUE(rig.WaitTrace("alert T" + text));
            EXPECT_EQ(login->GetFocusControl(), row.focus == -1 ? LoginDialogPane::kChange : row.focus);
            EXPECT_EQ(login->IsPageOpen(), row.pageOpen);
            if (row.pageOpen) login->OnCommand(LoginDialogPane::kPageCancel, 0);
        }
        if (language == 3) {
            // Code 0 on the open page: the text, the page closed, no entry into the game.
            login->OnCommand(LoginDialogPane::kChangePassword, 0);
            rig.SendRaw(CheckPayload(0, "changed"));
            ASSERT_TRUE(rig.WaitTrace("alert Tchanged"));
            EXPECT_FALSE(login->IsPageOpen());
            EXPECT_EQ(CurrentLogin(), login);
            EXPECT_FALSE(rig.Traced("enter-game"));
        }
    }
}

TEST(LoginRoad, LanguageThreeLocksTheIdAndFocusesThePassword) {
    MenuRig rig(3);
    auto* owner = rig.Menu(1, 1);
    auto* login = new LoginDialogPane(owner, 1, u"given");
    EXPECT_EQ(EditOf(login, LoginDialogPane::kUserId)->GetText(), u"given");
    EXPECT_FALSE(EditOf(login, LoginDialogPane::kUserId)->IsEnabled());
    EXPECT_EQ(login->GetFocusControl(), LoginDialogPane::kPassword);
    for (int32_t i = LoginDialogPane::kPageFrame; i <= LoginDialogPane::kPageCancel; ++i)
        EXPECT_FALSE(login->GetControl(i)->IsShown()) << i;
}

TEST(LoginRoad, TheWaitTimesOutWithString13) {
    MenuRig rig(1);
    auto* menu = rig.Menu(0, 255);
    LoginDialogPane* login = OpenLogin(rig, menu);
    ASSERT_NE(login, nullptr);
    // Nobody answers: no connection was made.
    LogIn(login, u"someone", u"pw");
    ASSERT_TRUE(login->IsWaiting());
    rig.Advance(LoginDialogPane::kWaitMs - 1);
    EXPECT_FALSE(rig.Traced("alert S13"));
    rig.Advance(1);
    EXPECT_TRUE(rig.Traced("alert S13"));
    EXPECT_EQ(CurrentLogin(), nullptr);
    EXPECT_EQ(SkinMan::Instance()->GetDialog(MainMenuPane::kKind), menu);
}

TEST(LoginRoad, ADoublePressMakesOneEpilogue) {
    MenuRig rig(1);
    auto* menu = rig.Menu(0, 255);
    menu->OnCommand(MainMenuPane::kLogin, 0);
    MainEpilogPane* epilogue = MainEpilogPane::Instance();
    ASSERT_NE(epilogue, nullptr);
    menu->OnCommand(MainMenuPane::kLogin, 0);
    menu->OnCommand(MainMenuPane::kServer, 0);
    EXPECT_EQ(MainEpilogPane::Instance(), epilogue);
    EXPECT_EQ(epilogue->GetMode(), MainEpilogPane::kLoginMode);
    ASSERT_TRUE(rig.PumpUntil([] { return !MainEpilogPane::Instance(); }));
    LoginDialogPane* login = CurrentLogin();
    ASSERT_NE(login, nullptr);
    // One login dialog over the menu: cancelling it brings the menu back on top.
    EXPECT_EQ(rig.TopModal(), login);
    login->OnCommand(LoginDialogPane::kCancel, 0);
    rig.Advance(0);
    EXPECT_EQ(rig.TopModal(), menu);
}

TEST(LoginRoad, TheUserIdIsCutToTheIdLength) {
    for (const auto& [language, kept] : {std::pair{0, std::u16string(u"abcdef")}, {1, u"abcdefghijkl"}}) {
        MenuRig rig(language);
        auto* owner = rig.Menu(1, 0);
        LoginDialogPane* login = CurrentLogin();
        ASSERT_NE(login, nullptr);
        Message message(LoginDialogPane::kUserNameCode);
        message.AddString(u"UserName", u"abcdefghijklmnopqrstuvwxyz");
        login->Notify(&message);
        EXPECT_EQ(std::u16string(owner->GetUserId()), kept) << language;
    }
}

TEST(MenuPassword, ADifferingRepetitionSendsNothingAndAMatchingOneReachesTheServer) {
    MenuRig rig(1);
    auto* menu = rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    menu->OnCommand(MainMenuPane::kChangePassword, 0);
    EXPECT_EQ(menu->GetFocusControl(), MainMenuPane::kPageUserId);
    EXPECT_FALSE(menu->GetControl(MainMenuPane::kLogin)->IsEnabled());
    Type(menu, MainMenuPane::kPageUserId, menutest::kUser);
    Type(menu, MainMenuPane::kOldPassword, menutest::kPassword);
    Type(menu, MainMenuPane::kNewPassword, u"newpass");
    Type(menu, MainMenuPane::kRepeatPassword, u"newpas");
    const size_t from = rig.LogSize();
    menu->OnCommand(MainMenuPane::kChange, 0);
    ASSERT_TRUE(rig.WaitTrace("alert S77"));
    EXPECT_EQ(menu->GetFocusControl(), MainMenuPane::kRepeatPassword);
    Answer(rig, 1);

    Type(menu, MainMenuPane::kRepeatPassword, u"newpass");
    menu->OnCommand(MainMenuPane::kChange, 0);
    ASSERT_TRUE(rig.WaitTrace("alert TThe password is changed.")) << ::testing::PrintToString(rig.Server().Log())
                                                                    << ::testing::PrintToString(rig.trace);
    EXPECT_EQ(rig.CountLog("C 38 CChangePasswordPacket", from), 1u);
    EXPECT_FALSE(menu->GetControl(MainMenuPane::kPageFrame)->IsShown());
    EXPECT_TRUE(menu->GetControl(MainMenuPane::kLogin)->IsEnabled());
    Answer(rig, 1);

    // The new password logs in.
    LoginDialogPane* login = OpenLogin(rig, menu);
    ASSERT_NE(login, nullptr);
    LogIn(login, menutest::kUser, u"newpass");
    EXPECT_TRUE(rig.WaitTrace("enter-game"));
}

TEST(MenuPassword, EqualEmptyTextsAreSent) {
    MenuRig rig(1);
    auto* menu = rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    menu->OnCommand(MainMenuPane::kChangePassword, 0);
    menu->OnCommand(MainMenuPane::kChange, 0);
    EXPECT_TRUE(rig.WaitLog("C 38 CChangePasswordPacket"));
    EXPECT_FALSE(rig.Traced("alert S77"));
}

TEST(MenuReconnect, TheClosedConnectionIsGreetedAgain) {
    for (const bool armour : {false, true}) {
        SCOPED_TRACE(armour ? "text armour" : "binary frames");
        MenuRig rig(1, armour);
        auto* menu = rig.Menu(0, 255);
        ASSERT_TRUE(rig.Connect());
        const size_t from = rig.LogSize();
        rig.Server().Control("close");
        ASSERT_TRUE(rig.WaitTrace("alert S16"));
        rig.ClearSeen();
        Answer(rig, 1);
        ASSERT_TRUE(rig.WaitLog("#2 C 0 CVersionPacket", from));
        EXPECT_EQ(rig.CountLog("#2 tag under the default key", from), 1u);
        // The new key is in use once the answer has reached the menu.
        ASSERT_TRUE(rig.WaitSeen(0));
        LoginDialogPane* login = OpenLogin(rig, menu);
        ASSERT_NE(login, nullptr);
        LogIn(login, menutest::kUser, menutest::kPassword);
        EXPECT_TRUE(rig.WaitTrace("enter-game"));
        EXPECT_EQ(rig.CountLog("#2 C 3 CLoginPacket", from), 1u);
    }
}

TEST(MenuReconnect, AFailedReconnectOffersOnlyTheRetry) {
    MenuRig rig(1);
    rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    rig.Server().Control("close");
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    rig.Server().Stop();
    rig.trace.clear();
    Answer(rig, 1);
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    auto* alert = dynamic_cast<AlertPane*>(rig.TopModal());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetControlCount(), 2);  // the text and one button
}

// The hand-over from the menu and from the language-3 login dialog carries the ticket alone;
// the session goes on under the same key.
TEST(HandOver, TheTicketAloneContinuesTheSession) {
    for (const int language : {1, 3}) {
        SCOPED_TRACE("language " + std::to_string(language));
        MenuRig rig(language);
        auto* owner = rig.Menu(language == 3 ? 1 : 0, 0);
        ASSERT_TRUE(rig.Connect());
        const size_t from = rig.LogSize();
        rig.Server().Control("transfer");
        ASSERT_TRUE(rig.WaitLog("#2 session continued", from));
        LoginDialogPane* login = language == 3 ? CurrentLogin() : OpenLogin(rig, owner);
        ASSERT_NE(login, nullptr);
        EditOf(login, LoginDialogPane::kUserId)->Enable();
        LogIn(login, menutest::kUser, menutest::kPassword);
        EXPECT_TRUE(rig.WaitTrace("enter-game"));
        EXPECT_EQ(rig.CountLog("#2 C 16 CTransferServerPacket", from), 1u);
        EXPECT_EQ(rig.CountLog("#2 C 0 ", from), 0u);
        EXPECT_EQ(rig.CountLog("#2 C 3 CLoginPacket", from), 1u);
        // Leaving the first server is no lost connection.
        EXPECT_FALSE(rig.Traced("alert S16"));
    }
}

// Version answer 1 opens a link of the chosen list, and only a web address; the program ends
// after every answer.
TEST(VersionAnswer, TheNewVersionOfferOpensOnlyWebLinks) {
    const struct {
        std::vector<std::string> first, second;
        int32_t answer;
        std::vector<std::u16string> opened;
    } cases[] = {
        {{"file:///etc/passwd"}, {"https://127.0.0.1/b"}, 0, {}},
        {{"file:///etc/passwd"}, {"https://127.0.0.1/b"}, 1, {u"https://127.0.0.1/b"}},
        {{"http://127.0.0.1/a"}, {}, 1, {}},
        {{"http://127.0.0.1/a"}, {"x"}, 2, {}},
        {{"http://127.0.0.1/a"}, {}, 0, {u"http://127.0.0.1/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        MenuRig rig(1);
        rig.Menu(1, 0);
        ASSERT_TRUE(rig.Connect());
        std::vector<std::u16string> opened;
        platform::SetAddressOpener([&](std::u16string_view a) {
            opened.emplace_back(a);
            return true;
        });
        rig.SendRaw(NewVersionPayload(c.first, c.second));
        ASSERT_TRUE(rig.WaitTrace("alert TA new version is out."));
        auto* offer = dynamic_cast<ThreeItemsAlertPane*>(rig.TopModal());
        ASSERT_NE(offer, nullptr);
        EXPECT_FALSE(Quitting());
        offer->OnCommand(c.answer, 0);
        platform::SetAddressOpener(nullptr);
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(Quitting());
    }
}

TEST(VersionAnswer, APatchAnswerShowsString8) {
    MenuRig rig(1);
    rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    std::vector<uint8_t> patch{0, 2, 0, 7, 1};
    PutText8(patch, "Patch007.zip");
    patch.push_back(0);
    rig.SendRaw(patch);
    ASSERT_TRUE(rig.WaitTrace("alert S8"));
    auto* alert = dynamic_cast<AlertPane*>(rig.TopModal());
    ASSERT_NE(alert, nullptr);
    // One button: its answer starts the patcher, which is not run here.
    EXPECT_EQ(alert->GetControlCount(), 2);
    EXPECT_FALSE(Quitting());
}

// A browser page (sub-type 1) ends the wait, keeps the address and opens it only as a web page;
// other sub-types are swallowed.
TEST(LoginRoad, BrowserPages) {
    for (const auto& [address, opens] : {std::pair{std::string("https://127.0.0.1/page"), true},
                                        {std::string("file:///etc/passwd"), false}}) {
        MenuRig rig(1);
        rig.Menu(1, 0);
        ASSERT_TRUE(rig.Connect());
        LoginDialogPane* login = CurrentLogin();
        ASSERT_NE(login, nullptr);
        std::vector<uint8_t> other{104, 2};
        PutText8(other, "http://127.0.0.1/x");
        PutText16(other, "ignored");
        rig.SendRaw(other);
        std::vector<uint8_t> page{104, 1};
        PutText8(page, address);
        PutText16(page, "Visit the page?");
        rig.SendRaw(page);
        ASSERT_TRUE(rig.WaitTrace("alert TVisit the page?"));
        EXPECT_FALSE(rig.Traced("alert Tignored"));
        EXPECT_EQ(login->GetPageAddress(), std::u16string(address.begin(), address.end()));
        std::vector<std::u16string> opened;
        platform::SetAddressOpener([&](std::u16string_view a) {
            opened.emplace_back(a);
            return true;
        });
        Answer(rig, 1);
        platform::SetAddressOpener(nullptr);
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << address;
        EXPECT_TRUE(Quitting());
    }
}

// Language 3 ends the program when the login is not answered; cancelling a login dialog that
// quits on cancel ends it too.
TEST(LoginRoad, LanguageThreeEndsTheProgramWithoutAnAnswer) {
    MenuRig rig(3);
    rig.Menu(1, 0);
    LoginDialogPane* login = CurrentLogin();
    ASSERT_NE(login, nullptr);
    EditOf(login, LoginDialogPane::kUserId)->Enable();
    LogIn(login, u"someone", u"pw");
    rig.Advance(LoginDialogPane::kWaitMs);
    EXPECT_TRUE(rig.Traced("alert S13"));
    EXPECT_TRUE(Quitting());
}

TEST(LoginRoad, CancelQuitsOnlyWhenAsked) {
    for (const uint8_t quit : {0, 1}) {
        MenuRig rig(1);
        auto* owner = rig.Menu(1, 1);
        new LoginDialogPane(owner, quit, nullptr);
        CurrentLogin()->OnCommand(LoginDialogPane::kCancel, 0);
        EXPECT_EQ(CurrentLogin(), nullptr);
        EXPECT_EQ(Quitting(), quit == 1);
    }
}

TEST(MenuMessages, SystemMessagesOfKindOneAreShown) {
    MenuRig rig(1);
    rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    std::vector<uint8_t> other{10, 2};
    PutText16(other, "not shown");
    rig.SendRaw(other);
    std::vector<uint8_t> shown{10, 1};
    PutText16(shown, "one\ttwo");
    rig.SendRaw(shown);
    ASSERT_TRUE(rig.WaitTrace("alert Tone\rtwo"));
    EXPECT_FALSE(rig.Traced("alert Tnot shown"));
}

TEST(MenuReconnect, AnswerZeroGoesToTheServerSelection) {
    MenuRig rig(1);
    auto* menu = rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    rig.Server().Control("close");
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    Answer(rig, 0);
    ASSERT_NE(MainEpilogPane::Instance(), nullptr);
    EXPECT_EQ(MainEpilogPane::Instance()->GetMode(), MainEpilogPane::kServerMode);
    EXPECT_EQ(SkinMan::Instance()->GetDialog(MainMenuPane::kKind), menu);
    ASSERT_TRUE(rig.PumpUntil([] { return !MainEpilogPane::Instance(); }));
    EXPECT_EQ(SkinMan::Instance()->GetDialog(MainMenuPane::kKind), nullptr);
}

TEST(HandOver, AFailedConnectionShowsString6) {
    MenuRig rig(1);
    rig.Menu(0, 255);
    ASSERT_TRUE(rig.Connect());
    // Port 1 of the loopback: nobody listens.
    rig.SendRaw({3, 1, 0, 0, 0x7F, 0, 1, 2, 0xAB, 0xCD});
    EXPECT_TRUE(rig.WaitTrace("alert S6"));
}

// ---- The map screen's connections ------------------------------------------------------

// The player in the world: the real link (which the rig's end uses to leave), the profile and
// the map screen on the rig's connection. Made before the rig, gone after it.
class InTheWorld {
public:
    InTheWorld() { GameLink::Install(&assembly_); }
    ~InTheWorld() { GameLink::Uninstall(&assembly_); }
    static MapPane* Enter(MenuRig& rig) {
        new UserProfile(u"in/memory");
        return new MapPane(menutest::kLoopback, rig.Server().Port());
    }

private:
    GameAssembly assembly_;
};

TEST(WorldReconnect, TheNewConnectionIsGreetedAndTheMenuTakesOver) {
    InTheWorld world;
    MenuRig rig(1);
    ASSERT_TRUE(rig.Connect());
    InTheWorld::Enter(rig);
    const size_t from = rig.LogSize();
    rig.Server().Control("close");
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    rig.ClearSeen();
    Answer(rig, 1);
    ASSERT_TRUE(rig.WaitTrace("game left"));
    EXPECT_TRUE(rig.Traced("main menu shown"));
    EXPECT_EQ(MapPane::Instance(), nullptr);
    ASSERT_TRUE(rig.WaitLog("#2 C 0 CVersionPacket", from));
    EXPECT_EQ(rig.CountLog("#2 tag under the default key", from), 1u);
    // The version with 'A' and the region letter of language 1.
    EXPECT_EQ(rig.CountLog(" 65 69", from), 1u) << testing::PrintToString(rig.Server().Log());
    // The menu takes the version answer.
    EXPECT_TRUE(rig.WaitSeen(0));
    EXPECT_NE(SkinMan::Instance()->GetDialog(MainMenuPane::kKind), nullptr);
}

TEST(WorldReconnect, WithoutAServerTheQuestionComesAgain) {
    InTheWorld world;
    MenuRig rig(1);
    ASSERT_TRUE(rig.Connect());
    MapPane* map = InTheWorld::Enter(rig);
    rig.Server().Control("close");
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    rig.Server().Stop();
    rig.trace.clear();
    Answer(rig, 1);
    ASSERT_TRUE(rig.WaitTrace("alert S16"));
    EXPECT_EQ(MapPane::Instance(), map);
    EXPECT_FALSE(rig.Traced("game left"));
}

// The hand-over from the world: the ticket alone continues the session under the same key (the
// quit that follows is read), the view fades, the loading dialog shows and the world empties.
TEST(WorldHandOver, TheTicketAloneAndTheWorldEmptied) {
    InTheWorld world;
    MenuRig rig(1);
    ASSERT_TRUE(rig.Connect());
    MapPane* map = InTheWorld::Enter(rig);
    map->LoadMap(1, u"Market Town");
    map->SetUserPosition(Point{16, 20}, Point{9, 8});
    map->AddObject(new UserObject(HumanLook{}, 2, 101));
    auto* loading = new LoadingDialog();
    loading->Show(false);
    ASSERT_FALSE(map->IsLoadingMap());
    const size_t from = rig.LogSize();
    rig.Server().Control("transfer");
    ASSERT_TRUE(rig.WaitLog("#2 session continued", from));
    EXPECT_EQ(rig.CountLog("#2 C 16 CTransferServerPacket", from), 1u);
    EXPECT_TRUE(map->IsTransferring());
    EXPECT_TRUE(map->IsLoadingMap());
    EXPECT_TRUE(loading->IsShown());
    EXPECT_EQ(UserObject::Instance(), nullptr);
    EXPECT_FALSE(rig.Traced("alert S16"));
    map->LeaveGame(true);
    EXPECT_TRUE(rig.WaitLog("#2 C 11 CQuitPacket", from));
}

}  // namespace
