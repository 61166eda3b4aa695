// Entering and leaving the world: what the entry makes and in which order (through a recording
// GameLink, and through the real one), the holders' places, the dialogs' hidden flags, the chat
// button, the surfaces' memory, a direct menu, a second round, the exit's order, the leaving from
// inside the map screen by language; and the loading dialog's keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ActionTable.h"
#include "app/History.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/InventoryDialog.h"
#include "dialogs/skills/SkillSpellDialog.h"
#include "dialogs/screen/UserPosDialog.h"
#include "frontend/GameLink.h"
#include "frontend/LoadingDialog.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MainMenuPane.h"
#include "tests/frontend/FrontEndFixture.h"
#include "tests/support/Xvfb.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/SkinWriter.h"
#include "ui/controls/ControlPane.h"
#include "ui/core/PaneRef.h"
#include "world/Ability.h"
#include "world/ActionInventory.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/LastingSpellInventory.h"
#include "world/MapPane.h"
#include "world/Status.h"

namespace {

using Log = std::vector<std::string>;

// Which of the front end's own objects exist: the said-line history, the profile, the loading
// dialog, as three digits.
std::string Owned() {
    return std::string(History::Instance() ? "1" : "0") + (UserProfile::Instance() ? "1" : "0") +
           (LoadingDialog::Instance() ? "1" : "0");
}

const char* PieceName(GamePiece piece) {
    switch (piece) {
    case GamePiece::kMapPane: return "MapPane";
    case GamePiece::kKeyBindingPane: return "KeyBindingPane";
    case GamePiece::kStatus: return "Status";
    case GamePiece::kInventory: return "Inventory";
    case GamePiece::kActionInventory: return "ActionInventory";
    case GamePiece::kLastingSpellInventory: return "LastingSpellInventory";
    case GamePiece::kAbility: return "Ability";
    case GamePiece::kEquipment: return "Equipment";
    }
    return "?";
}

// A dialog built from its skin kind that writes down the commands it runs.
class RecordingDialog : public ModelessDialogPane {
public:
    RecordingDialog(int32_t kind, Log* log) : kind_(kind), log_(log) {
        SkinMan::Instance()->BuildDialog(kind, this, nullptr, nullptr);
    }
    void OnCommand(int32_t index, int32_t part) override {
        log_->push_back("command " + std::to_string(kind_) + ":" + std::to_string(index) + ":" + std::to_string(part));
    }

private:
    int32_t kind_;
    Log* log_;
};

// Every call as a line, and beside it which of the front end's own objects existed then.
class RecordingGame : public GameLink {
public:
    void Make(GamePiece piece, const GameEntryArgs& args) override {
        Note(std::string("make ") + PieceName(piece));
        present.insert(piece);
        userId = args.userId;
    }
    void Delete(GamePiece piece) override {
        if (present.erase(piece)) Note(std::string("delete ") + PieceName(piece));
    }
    Pane* MakeDialog(GameDialog dialog) override {
        Note("dialog " + std::to_string(static_cast<int>(dialog)));
        const int32_t kind = GameAssembly::SkinKindOf(dialog);
        return kind < 0 ? nullptr : new RecordingDialog(kind, &log);
    }
    void DeleteDialog(GameDialog dialog) override { Note("delete dialog " + std::to_string(static_cast<int>(dialog))); }
    int32_t UpdateChatButtonIndex() override {
        Note("chat index");
        return 2;
    }
    void SetViewMode(int32_t mode) override { Note("view " + std::to_string(mode)); }
    void DestroyMessageScroll() override { Note("message scroll"); }

    // The owned digits of the first line that begins with the text.
    std::string OwnedAt(const std::string& line) const {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i] == line) return owned[i];
        return "absent";
    }
    void Clear() {
        log.clear();
        owned.clear();
    }

    Log log;
    Log owned;
    std::set<GamePiece> present;
    std::u16string userId;

private:
    void Note(const std::string& line) {
        log.push_back(line);
        // Commands of the recording dialogs are pushed without; keep the two lists in step.
        owned.resize(log.size() - 1);
        owned.push_back(Owned());
    }
};

struct HolderPlace {
    int32_t index, dx, dy;
};

// Holder 13 of the test skin is 301 x 101: centred, halves rounded towards zero.
constexpr HolderPlace kPlaces[] = {{3, 417, 0}, {20, 587, 0}, {14, 0, 13}, {10, 0, 13}, {2, 620, 0},
                                   {4, 0, 0},   {5, 0, 430},  {6, 632, 534}, {8, 0, 0},  {9, 0, 0},
                                   {11, -40, 0}, {13, 250, 250}, {19, 0, 20}, {21, 0, 0}, {22, 0, 0}};

struct DialogStart {
    GameDialog dialog;
    bool shown;
};

constexpr DialogStart kStarts[] = {
    {GameDialog::kStatusDialog, false},       {GameDialog::kInventoryDialog, false},
    {GameDialog::kSkillSpellDialog, false},   {GameDialog::kCommunityMenuDialog, false},
    {GameDialog::kFriendListDialog, false},   {GameDialog::kUserListDialog, false},
    {GameDialog::kGuildListDialog, false},    {GameDialog::kRightIconsDialog, true},
    {GameDialog::kLeftIconsDialog, true},     {GameDialog::kHitManaStaminaDialog, true},
    {GameDialog::kChatInputDialog, true},     {GameDialog::kShortcutDialog, true},
    {GameDialog::kExpBarDialog, true},        {GameDialog::kHumanInfoDialog, false},
    {GameDialog::kExchangeDialog, false},     {GameDialog::kLegendDialog, false},
    {GameDialog::kOptionDialog, false},       {GameDialog::kTradeDialog, false},
    {GameDialog::kProtectorDialog, false},
};

class GameEntry : public frontendtest::FrontEndFixture {
protected:
    GameEntry() {
        char buffer[4096];
        EXPECT_NE(::getcwd(buffer, sizeof buffer), nullptr);
        oldDir_ = buffer;
        // The profile's file is written in the current folder.
        EXPECT_EQ(::chdir(dir_.Path().c_str()), 0);
        // The default skin with a smaller holder 13, a shortcut bar of eight buttons and an
        // experience bar of two.
        worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
        skin.holders[13].width = 301;
        skin.holders[13].height = 101;
        auto buttons = [](int count) {
            std::vector<worldgen::SkinControlDesc> controls;
            for (int i = 0; i < count; ++i)
                controls.push_back({"b", 0, 0, static_cast<int16_t>(22 * i), 20, static_cast<int16_t>(22 * i + 20)});
            return controls;
        };
        skin.dialogs[GameLink::kShortcutKind].controls = buttons(8);
        skin.dialogs[GameLink::kExpBarKind].controls = buttons(2);
        worldgen::BuildSkinArchive(worldgen::BuildSkinLayout(skin), {}).WriteTo(dir_.Join("Test.skn"));
        skins.reset();
        // The skin slot keeps the first skin read into it.
        archives.Close(static_cast<int>(SkinMan::kDefaultArchiveSlot));
        skins = std::make_unique<SkinMan>(dir_.WJoin("Test.skn"), u"");
        GameLink::Install(&game);
        UITrace::Enable(true);
        UITrace::Take();
    }
    ~GameEntry() override {
        Leave();
        GameLink::Uninstall(&game);
        GameLink::Uninstall(&assembly);
        UITrace::Take();
        UITrace::Enable(false);
        EXPECT_EQ(::chdir(oldDir_.c_str()), 0);
    }

    // Bob's saved profile with these options.
    static void WriteProfile(uint32_t alphaBlending, uint32_t showChatShow, int32_t viewMode) {
        UserProfile profile(u"Bob");
        profile.alphaBlending = alphaBlending;
        profile.showChatShow = showChatShow;
        profile.viewMode = viewMode;
    }

    static MainMenuPane* MenuOf(uint8_t direct, uint8_t newAccount) {
        auto* menu = new MainMenuPane(direct, newAccount);
        Message name(LoginDialogPane::kUserNameCode);
        name.AddString(u"UserName", u"Bob");
        menu->OnNotify(nullptr, &name);
        return menu;
    }

    // As the map screen leaves the world: the skin dialogs and holders close, then the exit.
    void Leave() {
        skins->CloseAllDialogs();
        skins->CloseAllHolders();
        bin.Flush();
        MainMenuPane::ExitGame();
        bin.Flush();
    }

    // The calls of one entry with these options.
    static Log EntryCalls(bool chatHidden, int32_t viewMode) {
        Log calls;
        for (GamePiece piece : {GamePiece::kMapPane, GamePiece::kKeyBindingPane, GamePiece::kStatus,
                                GamePiece::kInventory, GamePiece::kActionInventory,
                                GamePiece::kLastingSpellInventory, GamePiece::kAbility, GamePiece::kEquipment})
            calls.push_back(std::string("make ") + PieceName(piece));
        for (int d = 0; d <= static_cast<int>(GameDialog::kProtectorDialog); ++d) {
            calls.push_back("dialog " + std::to_string(d));
            if (d == static_cast<int>(GameDialog::kShortcutDialog) && chatHidden) {
                calls.push_back("chat index");
                calls.push_back("command 9:2:0");
            }
        }
        calls.push_back("view " + std::to_string(viewMode));
        return calls;
    }

    void ExpectHoldersPlaced() {
        for (const HolderPlace& place : kPlaces) {
            SCOPED_TRACE("holder " + std::to_string(place.index));
            Holder* holder = skins->GetHolder(place.index);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->GetLayer(), 2);
            EXPECT_FALSE(holder->IsModal());
            Rect r;
            holder->GetParentRect(&r);
            EXPECT_EQ(r.left, place.dx);
            EXPECT_EQ(r.top, place.dy);
        }
    }

    void ExpectDialogsStarted() {
        for (const DialogStart& start : kStarts) {
            const int32_t kind = GameAssembly::SkinKindOf(start.dialog);
            SCOPED_TRACE("kind " + std::to_string(kind));
            DialogPane* dialog = skins->GetDialog(kind);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->IsShown(), start.shown);
        }
        ASSERT_NE(LoadingDialog::Instance(), nullptr);
        EXPECT_TRUE(LoadingDialog::Instance()->IsShown());
        EXPECT_EQ(panes.TopModal(), LoadingDialog::Instance());
    }

    testsupport::TempDir dir_;
    std::string oldDir_;
    RecordingGame game;
    GameAssembly assembly;
};

TEST_F(GameEntry, TheEntryMakesEverythingInItsOrder) {
    struct Case {
        uint32_t alphaBlending, showChatShow;
        int32_t viewMode;
    } cases[] = {{1, 1, 0}, {0, 1, 2}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alphaBlending << ", chat " << c.showChatShow);
        game.Clear();
        WriteProfile(c.alphaBlending, c.showChatShow, c.viewMode);
        app.SetHardwareAccelerated(c.alphaBlending != 0);
        PaneRef<MainMenuPane> menu = MenuOf(0, 255);
        ASSERT_EQ(skins->GetDialog(MainMenuPane::kKind), menu.Get());
        menu->EnterGame();

        EXPECT_EQ(game.log, EntryCalls(c.showChatShow == 0, c.viewMode));
        EXPECT_EQ(game.userId, u"Bob");
        // The history comes between the status and the inventory, the profile before it all, and
        // the loading dialog after the dialogs before it.
        EXPECT_EQ(game.OwnedAt("make MapPane"), "010");
        EXPECT_EQ(game.OwnedAt("make Status"), "010");
        EXPECT_EQ(game.OwnedAt("make Inventory"), "110");
        EXPECT_EQ(game.OwnedAt("dialog 21"), "110");
        EXPECT_EQ(game.OwnedAt("dialog 22"), "111");
        EXPECT_EQ(app.IsHardwareAccelerated(), c.alphaBlending == 0);
        ExpectHoldersPlaced();
        ExpectDialogsStarted();
        const ControlPane* chat = skins->GetDialog(GameLink::kShortcutKind)->GetControl(2);
        EXPECT_EQ(chat->GetValue(), c.showChatShow == 0 ? 1 : 0);
        EXPECT_TRUE(testsupport::InOrder(UITrace::Take(), {"close 0", "enter-game", "loading shown"}));

        // The menu waits in the bin for the next frame.
        EXPECT_EQ(skins->GetDialog(MainMenuPane::kKind), nullptr);
        EXPECT_EQ(skins->GetHolder(MainMenuPane::kHolder), nullptr);
        EXPECT_TRUE(menu);
        bin.Flush();
        EXPECT_FALSE(menu);
        Leave();
    }
}

// A direct menu closes no menu dialog and still goes to the bin.
TEST_F(GameEntry, ADirectMenuClosesNoMenuAndIsFreed) {
    WriteProfile(1, 1, 0);
    PaneRef<MainMenuPane> menu = MenuOf(1, 0);
    // The login dialog the direct menu opened has closed itself on the login's answer.
    skins->DetachDialog(LoginDialogPane::kKind, true);
    Holder* holder = skins->CreateHolder(MainMenuPane::kHolder, 0);
    holder->Register(nullptr, nullptr, nullptr, MainMenuPane::kLayer);
    auto* other = new ModelessDialogPane();
    skins->BuildDialog(MainMenuPane::kKind, other, nullptr, nullptr);
    menu->EnterGame();
    bin.Flush();
    EXPECT_FALSE(menu);
    EXPECT_EQ(skins->GetDialog(MainMenuPane::kKind), other);
    EXPECT_EQ(skins->GetHolder(MainMenuPane::kHolder), holder);
    EXPECT_TRUE(other->IsRegistered());
    EXPECT_EQ(game.log, EntryCalls(false, 0));
}

TEST_F(GameEntry, LeavingAndEnteringAgainMakesAFreshSet) {
    WriteProfile(1, 1, 0);
    MenuOf(0, 255)->EnterGame();
    const Log first = game.log;
    Leave();
    EXPECT_EQ(Owned(), "000");
    EXPECT_TRUE(game.present.empty());
    for (const HolderPlace& place : kPlaces) EXPECT_EQ(skins->GetHolder(place.index), nullptr);

    game.Clear();
    MenuOf(0, 255)->EnterGame();
    EXPECT_EQ(game.log, first);
    EXPECT_EQ(Owned(), "111");
    ExpectHoldersPlaced();
    ExpectDialogsStarted();
}

// Each piece goes only when it exists; the front end's own objects go at their places in the
// order.
TEST_F(GameEntry, TheExitDeletesInItsOrderWhatExists) {
    struct Case {
        const char* what;
        std::set<GamePiece> missing;
        bool historyMissing;
        Log calls;
    } cases[] = {
        {"everything",
         {},
         false,
         {"delete Equipment 111", "delete Ability 111", "delete LastingSpellInventory 111",
          "delete ActionInventory 111", "delete Inventory 111", "delete Status 011", "delete KeyBindingPane 011",
          "delete MapPane 011", "delete dialog 13 001", "delete dialog 19 001", "delete dialog 20 001",
          "delete dialog 21 001", "delete dialog 24 001", "delete dialog 14 000", "delete dialog 25 000",
          "message scroll 000"}},
        {"no map screen, status nor history",
         {GamePiece::kMapPane, GamePiece::kStatus},
         true,
         {"delete Equipment 011", "delete Ability 011", "delete LastingSpellInventory 011",
          "delete ActionInventory 011", "delete Inventory 011", "delete KeyBindingPane 011", "delete dialog 13 001",
          "delete dialog 19 001", "delete dialog 20 001", "delete dialog 21 001", "delete dialog 24 001",
          "delete dialog 14 000", "delete dialog 25 000", "message scroll 000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile(1, 1, 0);
        MenuOf(0, 255)->EnterGame();
        for (GamePiece piece : c.missing) game.present.erase(piece);
        if (c.historyMissing) delete History::Instance();
        game.Clear();
        MainMenuPane::ExitGame();
        Log calls;
        for (size_t i = 0; i < game.log.size(); ++i) calls.push_back(game.log[i] + " " + game.owned[i]);
        EXPECT_EQ(calls, c.calls);
        Leave();
    }
}

// The real link: the world's pieces that exist, a shell for each dialog with a skin kind, and
// nothing left after the exit.
TEST_F(GameEntry, TheWorldAndTheShellsComeAndGo) {
    GameLink::Install(&assembly);
    WriteProfile(1, 0, 0);
    MenuOf(0, 255)->EnterGame();
    ASSERT_NE(MapPane::Instance(), nullptr);
    EXPECT_EQ(MapPane::Instance()->GetLayer(), MapPane::kLayer);
    ASSERT_NE(Status::Instance(), nullptr);
    EXPECT_EQ(std::u16string(Status::Instance()->GetName()), u"Bob");
    EXPECT_NE(LastingSpellInventory::Instance(), nullptr);
    EXPECT_NE(Equipment::GetCurrent(), nullptr);
    EXPECT_NE(Inventory::Instance(), nullptr);
    EXPECT_NE(ActionInventory::Instance(), nullptr);
    EXPECT_NE(Ability::Instance(), nullptr);
    ExpectHoldersPlaced();
    ExpectDialogsStarted();
    // The chat starts collapsed: the bar shows the say mode's chat button, pressed.
    const DialogPane* bar = skins->GetDialog(GameLink::kShortcutKind);
    EXPECT_EQ(bar->GetControl(5)->GetValue(), 1);
    EXPECT_TRUE(bar->GetControl(5)->IsShown());
    EXPECT_FALSE(bar->GetControl(2)->IsShown());
    // The position panel, the lasting-spell strip and the group panel are built by code, without
    // a skin kind; the group panel starts hidden; the back packs' keeper has no pane.
    EXPECT_NE(UserPosDialog::Instance(), nullptr);
    ASSERT_NE(LastingSpellDialog::Instance(), nullptr);
    EXPECT_TRUE(LastingSpellDialog::Instance()->IsShown());
    ASSERT_NE(GroupMemberDialog::Instance(), nullptr);
    EXPECT_FALSE(GroupMemberDialog::Instance()->IsShown());
    EXPECT_NE(BackPackManager::Instance(), nullptr);
    EXPECT_NE(InventoryDialog::Instance(), nullptr);
    EXPECT_NE(SkillSpellDialog::Instance(), nullptr);
    // Dialogs built as themselves trace no shell line; the left strip builds the object
    // information with it.
    const std::set<GameDialog> builtAsThemselves = {
        GameDialog::kChatInputDialog,      GameDialog::kStatusDialog,      GameDialog::kHitManaStaminaDialog,
        GameDialog::kExpBarDialog,         GameDialog::kRightIconsDialog, GameDialog::kLeftIconsDialog,
        GameDialog::kCommunityMenuDialog,  GameDialog::kFriendListDialog, GameDialog::kUserListDialog,
        GameDialog::kGuildListDialog, GameDialog::kInventoryDialog, GameDialog::kSkillSpellDialog,
        GameDialog::kOptionDialog, GameDialog::kTradeDialog, GameDialog::kProtectorDialog,
        GameDialog::kExchangeDialog, GameDialog::kHumanInfoDialog, GameDialog::kLegendDialog,
        GameDialog::kShortcutDialog};
    Log shells;
    for (const DialogStart& start : kStarts) {
        // The loading dialog comes after the group panel, before the trade dialog.
        if (start.dialog == GameDialog::kTradeDialog) shells.push_back("loading shown");
        const std::string kind = std::to_string(GameAssembly::SkinKindOf(start.dialog));
        shells.push_back("build " + kind);
        if (start.dialog == GameDialog::kLeftIconsDialog) shells.push_back("build 25");
        if (!builtAsThemselves.count(start.dialog)) shells.push_back("shell " + kind);
    }
    EXPECT_TRUE(testsupport::InOrder(UITrace::Take(), shells));

    Leave();
    EXPECT_EQ(MapPane::Instance(), nullptr);
    EXPECT_EQ(Status::Instance(), nullptr);
    EXPECT_EQ(LastingSpellInventory::Instance(), nullptr);
    EXPECT_EQ(Equipment::GetCurrent(), nullptr);
    EXPECT_EQ(Inventory::Instance(), nullptr);
    EXPECT_EQ(ActionInventory::Instance(), nullptr);
    EXPECT_EQ(Ability::Instance(), nullptr);
    EXPECT_EQ(UserPosDialog::Instance(), nullptr);
    EXPECT_EQ(LastingSpellDialog::Instance(), nullptr);
    EXPECT_EQ(GroupMemberDialog::Instance(), nullptr);
    EXPECT_EQ(BackPackManager::Instance(), nullptr);
    EXPECT_EQ(SkillSpellDialog::Instance(), nullptr);
    EXPECT_EQ(Owned(), "000");
    // The profile was saved on the way.
    EXPECT_TRUE(dir_.ReadFile("Profiles/Bob.dat"));
}

// The window closed in the world: the leaving runs inside the map screen's own handler, makes the
// menu of the language and leaves nothing of the entry; a second round alike.
TEST_F(GameEntry, AClosedWindowLeavesForTheMenuOfTheLanguage) {
    GameLink::Install(&assembly);
    struct Case {
        int language;
        const char* traced;
        int32_t direct, newAccount;
    } cases[] = {{1, "main menu shown", 0, 255}, {3, "main menu direct", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language));
        UseLanguage(c.language);
        for (int round = 0; round < 2; ++round) {
            steps.clear();
            WriteProfile(1, 1, 0);
            MenuOf(0, 255)->EnterGame();
            bin.Flush();
            PaneRef<MapPane> map = MapPane::Instance();
            ASSERT_TRUE(map);
            UITrace::Take();

            Event close(EventKind::CloseRequest);
            EXPECT_TRUE(panes.Route(&close));
            ASSERT_EQ(steps.size(), 1u);
            EXPECT_EQ(steps[0].step, FrontStep::MainMenu);
            EXPECT_EQ(steps[0].direct, c.direct);
            EXPECT_EQ(steps[0].newAccount, c.newAccount);
            EXPECT_TRUE(testsupport::InOrder(UITrace::Take(), {c.traced, "game left"}));
            EXPECT_EQ(MapPane::Instance(), nullptr);
            EXPECT_EQ(Status::Instance(), nullptr);
            EXPECT_EQ(Equipment::GetCurrent(), nullptr);
            EXPECT_EQ(Owned(), "000");
            for (const HolderPlace& place : kPlaces) EXPECT_EQ(skins->GetHolder(place.index), nullptr);
            for (const DialogStart& start : kStarts) EXPECT_EQ(skins->GetDialog(GameAssembly::SkinKindOf(start.dialog)), nullptr);
            bin.Flush();
            EXPECT_FALSE(map);
        }
    }
}

// ---- The loading dialog -----------------------------------------------------------------

// Counts the keys that get past the loading dialog (no action, another action).
class KeyCounter : public Pane {
public:
    bool OnKeyEvent(Event*) override {
        ++keys;
        return true;
    }
    int keys = 0;
};

class LoadingKeys : public GameEntry {
protected:
    LoadingKeys() {
        profile = std::make_unique<UserProfile>(u"in/memory");
        counter.Register(nullptr, nullptr, nullptr, 1);
        bar = new RecordingDialog(GameLink::kShortcutKind, &game.log);
        exp = new RecordingDialog(GameLink::kExpBarKind, &game.log);
        loading = new LoadingDialog();
    }
    ~LoadingKeys() override {
        delete loading;
        counter.Unregister();
    }

    std::unique_ptr<UserProfile> profile;
    KeyCounter counter;
    RecordingDialog* bar = nullptr;
    RecordingDialog* exp = nullptr;
    LoadingDialog* loading = nullptr;
};

TEST_F(LoadingKeys, ChatInputFlipsTheChatButtonAndGroupRunsTheBarsCommand) {
    struct Press {
        uint8_t key, mod;
        Log calls;
        int32_t chatValue;
    } presses[] = {
        {'Z', kActionModCtrl, {"chat index", "command 9:2:0"}, 1},
        {'Z', kActionModCtrl, {"chat index", "command 9:2:0"}, 0},
        {'X', kActionModCtrl, {"command 10:1:0"}, 0},
        {'Q', 0, {}, 0},
        {'Q', kActionModCtrl, {}, 0},
    };
    EXPECT_EQ(panes.TopModal(), loading);
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << p.key << " mod " << int(p.mod));
        game.Clear();
        Event event(EventKind::KeyDown);
        event.key = p.key;
        event.modifiers = p.mod;
        EXPECT_TRUE(panes.Route(&event));
        EXPECT_EQ(game.log, p.calls);
        EXPECT_EQ(bar->GetControl(2)->GetValue(), p.chatValue);
        EXPECT_EQ(counter.keys, 0);
    }
    // Hidden, it no longer stands in the way.
    loading->Show(false);
    Event event(EventKind::KeyDown);
    event.key = 'Q';
    panes.Route(&event);
    EXPECT_EQ(counter.keys, 1);
}

TEST_F(LoadingKeys, OneInstanceShownAndHiddenByTheMapScreen) {
    UITrace::Take();
    EXPECT_EQ(LoadingDialog::Instance(), loading);
    LoadingDialog::ShowLoading(false);
    EXPECT_FALSE(loading->IsShown());
    LoadingDialog::ShowLoading(true);
    EXPECT_TRUE(loading->IsShown());
    EXPECT_EQ(UITrace::Take(), (Log{"loading hidden", "loading shown"}));
    delete loading;
    loading = nullptr;
    EXPECT_EQ(LoadingDialog::Instance(), nullptr);
    LoadingDialog::ShowLoading(true);
    EXPECT_TRUE(UITrace::Take().empty());
}

}  // namespace
