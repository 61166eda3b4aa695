// The community menu and its lists over the test world's skin and the map screen, on the pane
// manager's clock: the 31-second guards (the guild kinds each with its cache), the lists' order,
// rows coming and going around the selection, friend requests answered in turn, whispers only
// to members online, the friend window, hiding the lists, and hostile lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/SkinAnswers.h"
#include "dialogs/chat/ChatDialogs.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/community/CommunityMenuDialog.h"
#include "dialogs/community/FriendListDialog.h"
#include "dialogs/community/GuildListDialog.h"
#include "dialogs/community/UserListDialog.h"
#include "dialogs/community/UserListPane.h"
#include "net/NetServices.h"
#include "net/packets/CMemberListPacket.h"
#include "net/packets/SMemberListPacket.h"
#include "platform/Text.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace communitylists {
namespace {

using Lines = std::vector<std::string>;

constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscKey = 27;

struct Entry {
    const char16_t* name;
    uint8_t state;
    uint8_t job = 0;
};

class CommunityLists : public MapScreen {
protected:
    CommunityLists() : skins_(SkinPath(), u"") {
        NetLink::Install(&net_);
        ChatLink::Install(&chatLink_);
        SkinLink::Install(&skinLink_);
        UITrace::Enable(true);
        MapPane::SetPacketSender([this](CPacket* packet) { sent_.push_back(Describe(packet)); });
        new UserProfile(u"in/memory");
        testsupport::MakeDialogHolders(skins_, {ChatInputDialog::kKind, CommunityMenuDialog::kKind, FriendListDialog::kKind});
        chat_ = new ChatInputDialog();
        menu_ = new CommunityMenuDialog();
        friends_ = new FriendListDialog();
        users_ = new UserListDialog();
        guild_ = new GuildListDialog();
        for (int32_t kind : {FriendListDialog::kKind, UserListDialog::kKind, GuildListDialog::kKind})
            skins_.ShowDialog(kind, false);
        skins_.ShowDialog(CommunityMenuDialog::kKind, true);
        PlaceUser(77, 1, Tile(20, 16))->SetInfo(0, u"Me", 4);
        UITrace::Take();
        TakeSent();
    }
    ~CommunityLists() override {
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        skins_.CloseAllDialogs();
        skins_.CloseAllHolders();
        bin_.Flush();
        bin_.Flush();
        delete UserProfile::Instance();
        UITrace::Enable(false);
        SkinLink::Uninstall(&skinLink_);
        ChatLink::Uninstall(&chatLink_);
        NetLink::Uninstall(&net_);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    // "list byte ..." as the member list request carries them.
    static std::string Describe(CPacket* packet) {
        auto* m = dynamic_cast<CMemberListPacket*>(packet);
        if (!m) return packet->GetName();
        std::string out = std::to_string(m->subType);
        if (m->subType == 0) return out + " " + std::to_string(m->value);
        if (m->subType == 2) return out + " " + std::to_string(m->value) + (m->value == 0 ? " " + std::to_string(m->secondValue) : "");
        out += " " + std::to_string(m->operation);
        if (m->operation >= 1 && m->operation <= 3) out += " " + platform::ToUtf8(m->firstName);
        if (m->operation >= 1 && m->operation <= 4) out += " " + platform::ToUtf8(m->secondName);
        if (m->operation == 5) out += " " + std::to_string(m->value);
        return out;
    }
    Lines TakeSent() { return std::exchange(sent_, {}); }
    // A member list message: list, its byte, then the entries (or the one name).
    bool Members(uint8_t list, uint8_t byte, std::vector<Entry> entries) {
        auto* packet = new SMemberListPacket();
        packet->subType = list;
        (list == 0 ? packet->value : packet->operation) = byte;
        for (const Entry& e : entries) packet->members.push_back({e.name, e.state, e.job});
        return Deliver(packet);
    }
    bool FriendName(uint8_t sub, const char16_t* name) {
        auto* packet = new SMemberListPacket();
        packet->subType = 1;
        packet->operation = sub;
        packet->name = name;
        return Deliver(packet);
    }
    bool Key(uint8_t key) {
        Event event(EventKind::KeyDown);
        event.key = key;
        return panes_.Route(&event);
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            Event event(EventKind::Character);
            const char16_t one[2] = {c, 0};
            event.SetText(one);
            panes_.Route(&event);
        }
    }
    static Lines Rows(const UserListPane* list) {
        Lines out;
        for (int32_t i = 0; i < list->GetCount(); ++i) out.push_back(platform::ToUtf8(std::u16string(list->GetRow(i).Name())));
        return out;
    }
    static std::string Selected(const UserListPane* list) {
        std::u16string name;
        list->GetSelectedName(&name);
        return platform::ToUtf8(name);
    }
    // A double click on the list's row, where the screen shows it.
    void DoubleClickRow(UserListPane* list, int32_t row) {
        Point origin;
        panes_.GetAbsolutePosition(&origin, list);
        Rect cell;
        list->GetCellRect(row, &cell);
        Event event(EventKind::LeftButtonDoubleClick);
        event.y = origin.y + (cell.top + cell.bottom) / 2;
        event.x = origin.x + (cell.left + cell.right) / 2 + 30;
        panes_.Route(&event);
    }
    bool Shown(int32_t kind) { return skins_.IsDialogVisible(kind); }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    LanguageMan strings_{1};
    ChatDialogs chatLink_;
    SkinAnswers skinLink_;
    PaneRef<ChatInputDialog> chat_;
    PaneRef<CommunityMenuDialog> menu_;
    PaneRef<FriendListDialog> friends_;
    PaneRef<UserListDialog> users_;
    PaneRef<GuildListDialog> guild_;
    Lines sent_;
};

// Each list is asked for at most once in 31 seconds; the menu's button of the list shown hides
// it and shows the menu; the guild kinds are guarded each on its own and keep their lists.
TEST_F(CommunityLists, RequestsAreGuardedFor31Seconds) {
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    EXPECT_TRUE(Shown(FriendListDialog::kKind));
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    EXPECT_FALSE(Shown(FriendListDialog::kKind));
    EXPECT_TRUE(Shown(CommunityMenuDialog::kKind));
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    EXPECT_EQ(TakeSent(), Lines({"1 0"}));
    Advance(30999);
    menu_->OnCommand(CommunityMenuDialog::kUserButton, 0);
    EXPECT_FALSE(Shown(FriendListDialog::kKind)) << "one list at a time";
    EXPECT_TRUE(Shown(UserListDialog::kKind));
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    EXPECT_EQ(TakeSent(), Lines({"2 1"}));
    Advance(1);
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    menu_->OnCommand(CommunityMenuDialog::kFriendButton, 0);
    EXPECT_EQ(TakeSent(), Lines({"1 0"}));
    // The user list's refresh is guarded alike.
    users_->OnCommand(UserListDialog::kRefreshButton, 0);
    Advance(31000);
    users_->OnCommand(UserListDialog::kRefreshButton, 0);
    EXPECT_EQ(TakeSent(), Lines({"2 1"}));

    // Guild kinds 2 and 1, then 2 again within the time: its cached list at once.
    menu_->OnCommand(CommunityMenuDialog::kGuildKind2Button, 0);
    EXPECT_TRUE(Shown(GuildListDialog::kKind));
    EXPECT_FALSE(Shown(FriendListDialog::kKind));
    Members(0, 2, {{u"Gale", 0}, {u"Hugo", 1}});
    EXPECT_EQ(Rows(guild_->GetList()), Lines({"Hugo", "Gale"}));
    Advance(5000);
    menu_->OnCommand(CommunityMenuDialog::kGuildKind1Button, 0);
    EXPECT_EQ(guild_->GetKind(), 1);
    EXPECT_TRUE(Rows(guild_->GetList()).empty());
    Members(0, 2, {{u"Ivo", 1}, {u"Gale", 0}, {u"Hugo", 1}});
    EXPECT_TRUE(Rows(guild_->GetList()).empty()) << "another kind's list only fills its cache";
    Advance(20000);
    menu_->OnCommand(CommunityMenuDialog::kGuildKind2Button, 0);
    EXPECT_TRUE(Shown(GuildListDialog::kKind));
    EXPECT_EQ(Rows(guild_->GetList()), Lines({"Ivo", "Hugo", "Gale"}));
    menu_->OnCommand(CommunityMenuDialog::kGuildKind2Button, 0);
    EXPECT_FALSE(Shown(GuildListDialog::kKind));
    EXPECT_EQ(TakeSent(), Lines({"0 2", "0 1"}));
    Advance(6000);
    menu_->OnCommand(CommunityMenuDialog::kGuildKind2Button, 0);
    menu_->OnCommand(CommunityMenuDialog::kGuildKind1Button, 0);
    EXPECT_EQ(TakeSent(), Lines({"0 2"})) << "kind 1 was asked 5 s after kind 2";
    const auto* title = dynamic_cast<TextEditControlPane*>(guild_->GetControl(GuildListDialog::kTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(platform::ToUtf8(title->GetText()), platform::ToUtf8(strings_.GetString(482)));
}

// Online members first, each group in the server's order; a friend coming online goes after the
// last online one; the user list keeps the server's order with numbers and jobs.
TEST_F(CommunityLists, ListsPutOnlineMembersFirst) {
    EXPECT_TRUE(Members(1, 0, {{u"A", 0}, {u"B", 1}, {u"C", 0}, {u"D", 1}}));
    EXPECT_EQ(Rows(friends_->GetList()), Lines({"B", "D", "A", "C"}));
    EXPECT_FALSE(FriendName(2, u"E"));
    EXPECT_EQ(Rows(friends_->GetList()), Lines({"B", "D", "E", "A", "C"}));
    EXPECT_FALSE(FriendName(3, u"A"));
    EXPECT_FALSE(FriendName(3, u"a")) << "names compare exactly";
    EXPECT_EQ(Rows(friends_->GetList()), Lines({"B", "D", "E", "C"}));
    Members(1, 0, {{u"X", 0}});
    FriendName(2, u"Y");
    EXPECT_EQ(Rows(friends_->GetList()), Lines({"Y", "X"}));
    Members(1, 0, {});
    FriendName(2, u"Z");
    EXPECT_EQ(Rows(friends_->GetList()), Lines({"Z"}));

    EXPECT_TRUE(Members(2, 1, {{u"Me", 12, 3}, {u"Ann", 7, 1}}));
    EXPECT_EQ(Rows(users_->GetList()), Lines({"Me", "Ann"}));
    EXPECT_EQ(users_->GetList()->GetRow(1).number, 7);
    EXPECT_EQ(users_->GetList()->GetRow(1).job, 1);
    EXPECT_EQ(users_->GetList()->GetRow(1).online, 1);
    Lines rows;
    for (const std::string& line : UITrace::Take())
        if (line.rfind("rows ", 0) == 0) rows.push_back(line);
    EXPECT_EQ(rows, Lines({"rows 32 4", "rows 32 5", "rows 32 4", "rows 32 1", "rows 32 2", "rows 32 0", "rows 32 1",
                           "rows 31 2"}));
}

// The selection stays on its member while rows come and go before it; a removed selected row
// clears it. A "remove" then still names the friend the player picked.
TEST_F(CommunityLists, TheSelectionFollowsItsRow) {
    struct Case {
        const char* what;
        int32_t select;                    // row index before the change
        std::pair<uint8_t, const char16_t*> change;
        std::string selectedAfter;         // "" cleared
        int32_t indexAfter;
    } cases[] = {
        {"online friend inserted before the selection", 3, {2, u"E"}, "C", 4},
        {"online friend inserted at the selection", 2, {2, u"E"}, "A", 3},
        {"online friend inserted after the selection", 1, {2, u"E"}, "D", 1},
        {"row removed before the selection", 3, {3, u"B"}, "C", 2},
        {"the selected row removed", 1, {3, u"D"}, "", -1},
        {"row removed after the selection", 0, {3, u"C"}, "B", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Members(1, 0, {{u"A", 0}, {u"B", 1}, {u"C", 0}, {u"D", 1}});  // B, D, A, C
        UserListPane* list = friends_->GetList();
        list->Select(c.select);
        FriendName(c.change.first, c.change.second);
        EXPECT_EQ(Selected(list), c.selectedAfter);
        EXPECT_EQ(list->GetSelected(), c.indexAfter);
        TakeSent();
        friends_->OnCommand(FriendListDialog::kRemoveButton, 0);
        EXPECT_EQ(TakeSent(), c.selectedAfter.empty() ? Lines{} : Lines({"1 4 " + c.selectedAfter}));
    }
}

// Two requests while the first alert is open: each answer names its own requester.
TEST_F(CommunityLists, FriendRequestsAreAnsweredInTurn) {
    EXPECT_FALSE(FriendName(1, u"Ann"));
    EXPECT_FALSE(FriendName(1, u"Bob"));
    EXPECT_EQ(friends_->GetRequester(), u"Bob");
    const Lines traced = UITrace::Take();
    EXPECT_EQ(std::count_if(traced.begin(), traced.end(), [](const std::string& l) { return l.rfind("alert", 0) == 0; }), 2);
    auto* top = dynamic_cast<AlertPane*>(panes_.TopModal());
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(Key(kEnterKey));
    bin_.Flush();
    ASSERT_NE(dynamic_cast<AlertPane*>(panes_.TopModal()), nullptr);
    EXPECT_TRUE(Key(kEscKey));
    bin_.Flush();
    EXPECT_EQ(dynamic_cast<AlertPane*>(panes_.TopModal()), nullptr);
    EXPECT_EQ(TakeSent(), Lines({"1 2 Me Bob", "1 3 Me Ann"}));
}

// A double click (or the whisper button) on an online member opens the chat line to it; an
// offline member, or no selection, gets nothing.
TEST_F(CommunityLists, WhispersGoOnlyToMembersOnline) {
    skins_.ShowDialog(FriendListDialog::kKind, true);
    Members(1, 0, {{u"Off", 0}, {u"Onn", 1}});
    UserListPane* list = friends_->GetList();
    friends_->OnCommand(FriendListDialog::kWhisperButton, 0);
    EXPECT_FALSE(chat_->IsInputOpen());
    DoubleClickRow(list, 1);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_FALSE(chat_->IsInputOpen());
    DoubleClickRow(list, 0);
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_TRUE(chat_->IsInputOpen());
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kWhisper);
    EXPECT_EQ(chat_->GetWhisperName(), u"Onn");
    EXPECT_TRUE(TakeSent().empty());
}

// The friend window sends a request in the player's name only with a name typed; Enter and
// Esc close it.
TEST_F(CommunityLists, TheFriendWindowAsksByName) {
    for (const std::u16string typed : {u"Ann", u""}) {
        friends_->OnCommand(FriendListDialog::kAddButton, 0);
        auto* window = dynamic_cast<AddFriendDialog*>(panes_.TopModal());
        ASSERT_NE(window, nullptr);
        Rect r;
        window->GetParentRect(&r);
        EXPECT_EQ(r, AddFriendDialog::kPlace);
        Type(typed);
        EXPECT_TRUE(Key(kEnterKey));
        bin_.Flush();
        EXPECT_EQ(panes_.TopModal(), nullptr);
    }
    friends_->OnCommand(FriendListDialog::kAddButton, 0);
    Type(u"Bob");
    EXPECT_TRUE(Key(kEscKey));
    bin_.Flush();
    EXPECT_EQ(panes_.TopModal(), nullptr);
    EXPECT_EQ(TakeSent(), Lines({"1 1 Me Ann"}));
    // The switches go out with their values and take the server's.
    friends_->GetControl(FriendListDialog::kSwitch)->SetValue(1);
    friends_->OnCommand(FriendListDialog::kSwitch, 0);
    users_->OnCommand(UserListDialog::kSwitch, 0);
    EXPECT_EQ(TakeSent(), Lines({"1 5 1", "2 0 0"}));
    auto* value = new SMemberListPacket();
    value->subType = 2;
    value->operation = 0;
    value->value = 1;
    EXPECT_TRUE(Deliver(value));
    EXPECT_EQ(users_->GetControl(UserListDialog::kSwitch)->GetValue(), 1);
}

// Esc's rule (the skin manager's side dialogs) hides the list shown first, then the menu.
TEST_F(CommunityLists, ClosingSideDialogsHidesTheListThenTheMenu) {
    menu_->OnCommand(CommunityMenuDialog::kUserButton, 0);
    ASSERT_TRUE(Shown(UserListDialog::kKind));
    EXPECT_TRUE(skins_.CloseSideDialogs());
    EXPECT_FALSE(Shown(UserListDialog::kKind));
    EXPECT_TRUE(Shown(CommunityMenuDialog::kKind));
    EXPECT_FALSE(CommunityMenuDialog::HideLists());
    EXPECT_TRUE(skins_.CloseSideDialogs());
    EXPECT_FALSE(Shown(CommunityMenuDialog::kKind));
}

// Lists of 255 long names, kinds and sub-codes nobody knows: the client stays up and shows
// what fits.
TEST_F(CommunityLists, HostileListsShowWhatFits) {
    std::vector<std::u16string> names;
    std::vector<Entry> many;
    for (int i = 0; i < 255; ++i) names.push_back(std::u16string(40, static_cast<char16_t>(u'a' + i % 26)));
    for (const std::u16string& n : names) many.push_back({n.c_str(), static_cast<uint8_t>(255), 255});
    EXPECT_TRUE(Members(1, 0, many));
    EXPECT_EQ(friends_->GetList()->GetCount(), 255);
    EXPECT_EQ(std::u16string(friends_->GetList()->GetRow(0).Name()).size(), 30u);
    EXPECT_TRUE(Members(2, 1, many));
    EXPECT_TRUE(Members(0, 7, many)) << "a guild kind past the four";
    EXPECT_FALSE(Members(1, 9, {}));
    EXPECT_FALSE(Members(2, 9, {}));
    EXPECT_FALSE(Members(3, 0, {}));
    EXPECT_FALSE(FriendName(3, u"nobody"));
    skins_.ShowDialog(UserListDialog::kKind, true);
    panes_.RedrawAll();
    EXPECT_EQ(users_->GetList()->GetCount(), 255);
}

}  // namespace
}  // namespace communitylists
