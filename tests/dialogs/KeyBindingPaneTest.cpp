// The world's keys: each bound action's calls on the map screen, the player's character, the
// skinned dialogs and the in-game dialogs' link; the suspension by the chat line, the repeat rule,
// the held character, closing the side dialogs one per Esc and the quit question; the map screen
// offered each key first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ActionTable.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "dialogs/KeyBindingPane.h"
#include "frontend/FrontEndRoad.h"
#include "net/NetServices.h"
#include "net/packets/CEmotionPacket.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ChatLink.h"
#include "world/Direction.h"
#include "world/ScreenLink.h"
#include "world/SkillsLink.h"
#include "world/Status.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"
#include "world/WebLink.h"

namespace {

using Log = std::vector<std::string>;

constexpr uint8_t kAlt = kActionModAlt;
constexpr uint8_t kCtrl = kActionModCtrl;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kSpace = 0x20;

// A skinned dialog that logs its commands ("kKIND control part") and has a few plain controls.
class CommandDialog final : public ModelessDialogPane {
public:
    CommandDialog(Log& log, int32_t kind) : log_(log), kind_(kind) {
        for (int i = 0; i < 8; ++i) AddControl(new ControlPane());
    }
    void OnCommand(int32_t index, int32_t part) override {
        log_.push_back("k" + std::to_string(kind_) + " " + std::to_string(index) + " " + std::to_string(part));
    }

private:
    Log& log_;
    int32_t kind_;
};

class RecordingDialogs final : public TradeLink, public ChatLink, public SkillsLink, public ScreenLink, public WebLink {
public:
    explicit RecordingDialogs(Log& log) : log_(log) {
        TradeLink::Install(this);
        ChatLink::Install(this);
        SkillsLink::Install(this);
        ScreenLink::Install(this);
        WebLink::Install(this);
    }
    void SetTradeMode(int32_t mode) override { Add("trade mode " + std::to_string(mode)); }
    bool HasChatOwnLog() const override { return ownLog; }
    void StartChatInput() override { Add("chat input"); }
    void ShowChatButton(int32_t button) override { Add("chat button " + std::to_string(button)); }
    void ToggleUserPos() override { Add("user pos"); }
    void OpenWorldMap(uint16_t number) override { Add("world map " + std::to_string(number)); }
    void OpenHelp() override { Add("help"); }
    void OpenBoard() override { Add("board"); }
    bool ownLog = false;

private:
    void Add(std::string line) { log_.push_back(std::move(line)); }
    Log& log_;
};

// Takes every key it is offered, below the map layer.
class KeyCatcher final : public Pane {
public:
    KeyCatcher() { Register(nullptr, nullptr, nullptr, 0); }
    bool OnKeyEvent(Event* event) override {
        keys.push_back(event->key);
        return true;
    }
    std::vector<uint8_t> keys;
};

class KeyBindings : public MapScreen {
protected:
    KeyBindings() : skins_(SkinPath(), u"") {
        NetLink::Install(&net_);
        GameLink::Install(&assembly_);
        SetFrontStepHook([this](const FrontStepArgs&) {
            log_.push_back("front step");
            return true;
        });
        MapPane::SetPacketSender([this](CPacket* packet) { log_.push_back(packet->GetName()); });
        UITrace::Enable(true);
        new UserProfile(u"in/memory");
        // Every emoticon's level.
        (new Status(u"me"))->level = 99;
        EnterMap(1, Tile(20, 16));
        user_ = new UserObject(HumanLook{}, 2, 101);
        map_->AddObject(user_);
        user_->SetTile(20, 16, true);
        for (int32_t kind : {2, 3, 4, 5, 8, 9, 10, 15, 20, 24, 30, 34}) Build(kind);
        assembly_.Make(GamePiece::kKeyBindingPane, GameEntryArgs{});
        UITrace::Take();
    }
    ~KeyBindings() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        if (map_) assembly_.Delete(GamePiece::kKeyBindingPane);
        for (auto& dialog : dialogs_) dialog->Unregister();
        for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h)
            if (Holder* holder = skins_.GetHolder(h)) holder->Unregister();
        skins_.CloseAllHolders();
        map_.reset();
        bin_.Flush();
        delete UserProfile::Instance();
        delete Status::Instance();
        UITrace::Enable(false);
        SetFrontStepHook(nullptr);
        GameLink::Uninstall(&assembly_);
        NetLink::Uninstall(&net_);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    void Build(int32_t kind) {
        const int32_t index = skins_.GetDialogEntry(kind).holder;
        if (!skins_.GetHolder(index)) {
            Holder* holder = skins_.CreateHolder(index, 0);
            const Rect r{0, 0, 90, 120};
            holder->Register(&r, nullptr, nullptr, 2);
        }
        dialogs_.push_back(std::make_unique<CommandDialog>(log_, kind));
        skins_.BuildDialog(kind, dialogs_.back().get(), nullptr, nullptr);
        skins_.ShowDialog(kind, false);
    }
    void Show(std::initializer_list<int32_t> kinds) {
        for (int32_t kind : kinds) skins_.ShowDialog(kind, true);
        UITrace::Take();
    }

    // Whether some pane took the key-down.
    bool Press(uint8_t key, uint8_t modifiers = 0, uint32_t repeat = 0) {
        Event event(EventKind::KeyDown);
        event.key = key;
        event.modifiers = modifiers;
        event.repeat = repeat;
        return panes_.Route(&event);
    }
    // The calls one key made: dialog commands, link calls and packets, then the trace's dialogs
    // and alerts, then what changed of the map screen's target and mini map and of the profile's
    // chosen shortcut.
    Log Calls(uint8_t key, uint8_t modifiers = 0) {
        // Past the holds and pauses of the last one.
        Advance(3000);
        log_.clear();
        UITrace::Take();
        UserProfile* profile = UserProfile::Instance();
        profile->selShortcut = -1;
        const bool miniMap = map_->IsMiniMapShown();
        const uint32_t target = map_->GetTargetID();
        EXPECT_TRUE(Press(key, modifiers));
        Log calls = log_;
        for (const std::string& line : UITrace::Take()) calls.push_back(line);
        if (map_->IsMiniMapShown() != miniMap) calls.push_back("mini map");
        if (map_->GetTargetID() != target) calls.push_back("target " + std::to_string(map_->GetTargetID()));
        if (profile->selShortcut != -1) calls.push_back("shortcut " + std::to_string(profile->selShortcut));
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        bin_.Flush();
        return calls;
    }
    AlertPane* Alert() { return dynamic_cast<AlertPane*>(panes_.TopModal()); }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    GameAssembly assembly_;
    LanguageMan strings_{1};
    Log log_;
    RecordingDialogs dialogs_link_{log_};
    std::vector<std::unique_ptr<CommandDialog>> dialogs_;
    UserObject* user_ = nullptr;
};

// Every row of the action table pressed with its default key, nothing shown and the player
// standing free: what each one calls. The rows without an action still take their key.
TEST_F(KeyBindings, EveryActionMakesItsCalls) {
    struct Row {
        int action;
        Log calls;
    };
    const std::vector<Row> rows = {
        {0, {"k9 2 0"}},
        {1, {"k10 1 0"}},
        {2, {"CAttackPacket"}},
        {11, {"k15 1 0"}},
        {12, {"user pos"}},
        {13, {"k2 6 0"}},
        {14, {"world map 1"}},
        {15, {"mini map"}},
        {16, {"k2 3 0", "trade mode 1", "show 34"}},
        {17, {"k2 2 0"}},
        {18, {"k2 3 0"}},
        {19, {"k2 4 0"}},
        {20, {"k2 5 0"}},
        {31, {"chat input"}},
        {32, {"chat button 6", "k8 2 4"}},
        {33, {"chat button 5", "k8 2 1"}},
        {34, {"chat button 3", "k8 2 2"}},
        {35, {"chat button 4", "k8 2 3"}},
        {57, {"help"}},
        {58, {"board"}},
        {61, {"CRefreshPacket"}},
        {69, {}},
        {70, {"alert S81"}},
    };
    std::vector<Row> table(kActionCount);
    for (int action = 0; action < kActionCount; ++action) table[static_cast<size_t>(action)].action = action;
    for (int column = 0; column < 10; ++column)
        table[static_cast<size_t>(kActionShortcutBar1 + column)].calls = {"shortcut " + std::to_string(column)};
    for (int emotion = 0; emotion < 5; ++emotion)
        table[static_cast<size_t>(kActionEmotion1 + emotion)].calls = {"CEmotionPacket"};
    for (int emoticon = 0; emoticon < 11; ++emoticon)
        table[static_cast<size_t>(kActionEmoticon1 + emoticon)].calls = {"CEmotionPacket"};
    for (const Row& row : rows) table[static_cast<size_t>(row.action)] = row;

    for (const Row& row : table) {
        const ActionInfo& info = GetActionInfo(row.action);
        SCOPED_TRACE(testing::Message() << "action " << row.action);
        skins_.ShowDialog(34, false);
        EXPECT_EQ(Calls(info.key, info.mod), row.calls);
    }
    // The chat modes set the chat line's mode control.
    Calls(0x57, kAlt);
    EXPECT_EQ(skins_.GetDialog(8)->GetControl(2)->GetValue(), 3);
    Calls(0x4E, kAlt);
    EXPECT_EQ(skins_.GetDialog(8)->GetControl(2)->GetValue(), 0);
}

// The AutoChat set moves the plain keys to Ctrl: a plain digit is then nobody's, Ctrl+digit uses
// the shortcut and Ctrl+Alt+digit plays the emotion.
TEST_F(KeyBindings, TheAutoChatSetMovesThePlainKeys) {
    UserProfile::Instance()->autoChat = 1;
    EXPECT_FALSE(Press('1'));
    EXPECT_EQ(Calls('1', kCtrl), (Log{"shortcut 0"}));
    EXPECT_EQ(Calls(0x51, kCtrl), (Log{"k15 1 0"}));
    EXPECT_TRUE(Press('1', kCtrl | kAlt));
    // Alt+Insert stands for the eleventh emoticon; Alt+minus is nobody's.
    EXPECT_TRUE(Press(0x2D, kAlt));
    EXPECT_FALSE(Press(0xBD, kAlt));
}

TEST_F(KeyBindings, TheChatLineSuspendsTheBindingsUntilItsLastRequesterResumes) {
    KeyBindingPane* keys = KeyBindingPane::Instance();
    Pane chat, other;
    keys->SetSuspended(false, &chat);
    keys->SetSuspended(false, &chat);
    keys->SetSuspended(false, &other);
    EXPECT_FALSE(Press(0x41, kCtrl));
    keys->SetSuspended(true, &chat);
    EXPECT_FALSE(keys->IsActive());
    EXPECT_FALSE(Press(0x41, kCtrl));
    keys->SetSuspended(true, &other);
    EXPECT_TRUE(keys->IsActive());
    EXPECT_EQ(Calls(0x41, kCtrl), (Log{"k2 2 0"}));
}

// A chat line deleted while it suspends (by its owner, or closed and emptied from the bin) no
// longer keeps the keys dead; the requesters still alive do.
TEST_F(KeyBindings, ARequesterThatIsGoneNoLongerSuspends) {
    KeyBindingPane* keys = KeyBindingPane::Instance();
    auto* deleted = new Pane();
    auto* closed = new Pane();
    Pane alive;
    for (const Pane* requester : {deleted, closed, &alive})
        keys->SetSuspended(false, requester);
    delete deleted;
    closed->Close();
    EXPECT_FALSE(Press(0x41, kCtrl)) << "a closed pane suspends until the bin lets it go";
    bin_.Flush();
    EXPECT_FALSE(keys->IsActive());
    EXPECT_FALSE(Press(0x41, kCtrl));
    keys->SetSuspended(true, &alive);
    EXPECT_TRUE(keys->IsActive());
    EXPECT_EQ(Calls(0x41, kCtrl), (Log{"k2 2 0"}));
    // A new pane, perhaps where a gone one was, suspends and resumes on its own.
    auto* next = new Pane();
    keys->SetSuspended(false, next);
    EXPECT_FALSE(keys->IsActive());
    delete next;
    EXPECT_TRUE(keys->IsActive());
    EXPECT_EQ(Calls(0x41, kCtrl), (Log{"k2 2 0"}));
}

// Only the attack fires again on an auto-repeated key-down; a held Ctrl+Z toggles the chat button
// once and leaves its repeats to other panes.
TEST_F(KeyBindings, OnlyTheAttackRepeats) {
    auto* monster = new StubLiving(1, 30, u"", 0, 0);
    const Point step = GetDirectionStep(static_cast<int32_t>(user_->GetDirection()));
    monster->SetTile(20 + step.x, 16 + step.y, true);
    monster->PutInLayer(0);
    map_->AddObject(monster);
    EXPECT_TRUE(Press(kSpace, 0, 1));
    EXPECT_EQ(map_->GetTargetID(), 30u);

    log_.clear();
    EXPECT_TRUE(Press(0x5A, kCtrl));
    EXPECT_FALSE(Press(0x5A, kCtrl, 1));
    EXPECT_FALSE(Press(0x5A, kCtrl, 2));
    EXPECT_EQ(log_, (Log{"k9 2 0"}));
    EXPECT_EQ(skins_.GetDialog(9)->GetControl(2)->GetValue(), 1);
    EXPECT_TRUE(Press(0x5A, kCtrl));
    EXPECT_EQ(skins_.GetDialog(9)->GetControl(2)->GetValue(), 0);
}

// A held character takes only Esc, which asks at once even with dialogs shown; every other key
// goes on to the panes below.
TEST_F(KeyBindings, AHeldCharacterOnlyAsksToLeave) {
    KeyCatcher below;
    Show({4});
    user_->SetBlockFlags(4, true);
    log_.clear();
    Press(0x72);
    Press(0x41, kCtrl);
    EXPECT_EQ(below.keys, (std::vector<uint8_t>{0x72, 0x41}));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Calls(kEscape), (Log{"alert S81"}));
    user_->SetBlockFlags(0, false);
    EXPECT_EQ(Calls(0x41, kCtrl), (Log{"k2 2 0"}));
    // Taken keys without an action reach nobody else.
    below.keys.clear();
    EXPECT_TRUE(Press(0x72));
    EXPECT_TRUE(Press(0x25));
    EXPECT_TRUE(below.keys.empty());
}

// Esc closes one side dialog a press (sliding the legend out as well); only with nothing left
// does it ask. Ctrl+Esc never asks; the personal shop is not among what they close.
TEST_F(KeyBindings, EscClosesOneSideDialogAPressThenAsks) {
    Show({3, 4, 24});
    EXPECT_EQ(Calls(kEscape), (Log{"k2 3 0", "close 24"}));
    EXPECT_FALSE(skins_.IsHolderVisible(skins_.GetDialogEntry(24).holder));
    skins_.ShowDialog(4, false);
    EXPECT_EQ(Calls(kEscape), (Log{"k2 2 0"}));
    skins_.ShowDialog(3, false);
    Show({34});
    EXPECT_EQ(Calls(kEscape, kCtrl), Log{});
    EXPECT_EQ(Calls(kEscape), (Log{"alert S81"}));
}

// The quit question's yes leaves the game with the quit packet and the pane goes with the world;
// no leaves everything as it was.
TEST_F(KeyBindings, TheQuitQuestionLeavesTheGameOnYes) {
    ASSERT_TRUE(Press(kEscape));
    AlertPane* alert = Alert();
    ASSERT_NE(alert, nullptr);
    log_.clear();
    alert->OnCommand(alert->GetCancelButton(), 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_NE(KeyBindingPane::Instance(), nullptr);

    ASSERT_TRUE(Press(kEscape));
    alert = Alert();
    ASSERT_NE(alert, nullptr);
    alert->OnCommand(alert->GetDefaultButton(), 0);
    EXPECT_EQ(log_, (Log{"CQuitPacket", "front step"}));
    EXPECT_EQ(KeyBindingPane::Instance(), nullptr);
    // The map screen and the dialogs went through the bin too.
    static_cast<void>(map_.release());
    for (auto& dialog : dialogs_) static_cast<void>(dialog.release());
    dialogs_.clear();
    bin_.Flush();
}

// While the map screen picks a target, Esc ends the picking there first and then still reaches
// the bindings (the map screen never takes a key).
TEST_F(KeyBindings, EscEndsTargetPickingFirst) {
    map_->SetTargetingMode(1);
    EXPECT_EQ(Calls(kEscape), (Log{"alert S81"}));
    EXPECT_EQ(map_->GetTargetingMode(), 0);
}

// The mini map and the world map wait while a map loads; the personal shop refuses near a marked
// tile (one button, no answer) and opens the inventory only when it is not shown.
TEST_F(KeyBindings, MapsWaitForLoadingAndTheShopForFreeGround) {
    user_->SetTile(22, 16, true);
    EXPECT_EQ(Calls(0x53, kAlt), (Log{"alert S491"}));
    user_->SetTile(20, 16, true);
    Show({4});
    EXPECT_EQ(Calls(0x53, kAlt), (Log{"trade mode 1", "show 34"}));
    EXPECT_EQ(Calls(0x53, kAlt), Log{});

    map_->LoadMap(2, u"map");
    ASSERT_TRUE(map_->IsLoadingMap());
    EXPECT_EQ(Calls(0x09), Log{});
    EXPECT_EQ(Calls(0x09, kCtrl), Log{});
}

// The keypad's 5 with Alt is Alt+5 (emoticon 4, known to the server as 8); an emotion carries
// the character's speed; the chat button of a chat line with its own log is 2.
TEST_F(KeyBindings, KeypadDigitsEmotionsAndTheOwnLogChatButton) {
    Log emotions;
    MapPane::SetPacketSender([&emotions](CPacket* packet) {
        if (auto* e = dynamic_cast<CEmotionPacket*>(packet))
            emotions.push_back(std::to_string(e->flag) + " " + std::to_string(e->first) + " " +
                               std::to_string(e->second) + " " + std::to_string(e->value));
    });
    user_->SetInfo(0, u"me", 150);
    EXPECT_TRUE(Press(0x65, kAlt));
    EXPECT_TRUE(Press('3', kCtrl));
    EXPECT_EQ(emotions, (Log{"1 0 8 0", "0 82 0 150"}));
    EXPECT_EQ(Calls(0x62), (Log{"shortcut 1"}));
    dialogs_link_.ownLog = true;
    EXPECT_EQ(Calls(0x4D, kAlt), (Log{"chat button 2", "k8 2 3"}));
}

}  // namespace
