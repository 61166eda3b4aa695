// The chat window over the test world's skin and the map screen: the chat line opened and closed
// by keys on the pane manager, lines leaving by mode (read through the map screen's packet
// sender), the history's packets with the block list, the 500-row rule, the slide between the
// history and the overlay, the whisper picker, and the chat link's calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/KeyBindingPane.h"
#include "dialogs/chat/ChatDialogs.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/community/GroupMemberDialog.h"
#include "dialogs/chat/MessageScrollPane.h"
#include "dialogs/chat/WhisperTargetDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "net/NetServices.h"
#include "net/packets/SUpdateGroupMembersPacket.h"
#include "net/packets/CSayPacket.h"
#include "net/packets/CWhisperPacket.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SSayPacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/SkillsLink.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscKey = 27;
constexpr uint8_t kPageUpKey = 33;
constexpr uint8_t kPageDownKey = 34;

// The shortcut bar's chat button as the chat window shows it.
class ChatButtons final : public SkillsLink {
public:
    ChatButtons() { SkillsLink::Install(this); }
    ~ChatButtons() { SkillsLink::Uninstall(this); }
    void ShowChatButton(int32_t button) override { shown.push_back(button); }
    std::vector<int32_t> shown;
};

class ChatWindow : public MapScreen {
protected:
    ChatWindow() : skins_(SkinPath(), u"") {
        NetLink::Install(&net_);
        ChatLink::Install(&link_);
        UITrace::Enable(true);
        MapPane::SetPacketSender([this](CPacket* packet) { sent_lines_.push_back(Describe(packet)); });
        new UserProfile(u"in/memory");
        Holder* holder = skins_.CreateHolder(skins_.GetDialogEntry(ChatInputDialog::kKind).holder, 0);
        Rect r = holder->GetRect();
        Rect::Offset(r, 0, 430);
        holder->Register(&r, nullptr, nullptr, 2);
        keys_ = new KeyBindingPane();
        chat_ = new ChatInputDialog();
        UITrace::Take();
    }
    ~ChatWindow() override {
        // The server's alert-only messages open alerts of their own.
        while (auto* alert = dynamic_cast<AlertPane*>(panes_.TopModal())) alert->Close();
        delete chat_.Get();
        MessageScrollPane::Destroy();
        if (KeyBindingPane* keys = KeyBindingPane::Instance()) delete keys;
        skins_.CloseAllHolders();
        bin_.Flush();
        delete UserProfile::Instance();
        UITrace::Enable(false);
        ChatLink::Uninstall(&link_);
        NetLink::Uninstall(&net_);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    static std::string Describe(CPacket* packet) {
        if (auto* say = dynamic_cast<CSayPacket*>(packet))
            return "say " + std::to_string(say->kind) + " " + platform::ToUtf8(say->text);
        if (auto* whisper = dynamic_cast<CWhisperPacket*>(packet))
            return "whisper " + std::to_string(whisper->kind) + " " + platform::ToUtf8(whisper->name) + " " +
                   platform::ToUtf8(whisper->text);
        return packet->GetName();
    }
    bool Key(uint8_t key, uint8_t modifiers = 0) {
        Event event(EventKind::KeyDown);
        event.key = key;
        event.modifiers = modifiers;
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
    // Types a line into the open chat line and sends it.
    void Say(const std::u16string& text) {
        Type(text);
        Key(kEnterKey);
    }
    void Message(uint8_t kind, const std::u16string& text) {
        auto* packet = new SMessagePacket();
        packet->kind = kind;
        packet->text = text;
        Deliver(packet);
    }
    void Said(uint8_t kind, const std::u16string& text) {
        auto* packet = new SSayPacket();
        packet->kind = kind;
        packet->text = text;
        Deliver(packet);
    }
    Lines History() {
        Lines out;
        ChatInputDialog::History* history = chat_->GetHistory();
        for (int32_t i = 0; i < history->GetCount(); ++i) out.push_back(platform::ToUtf8(history->GetRow(i).text));
        return out;
    }
    Lines Overlay() {
        Lines out;
        if (MessageScrollPane* overlay = MessageScrollPane::Instance())
            for (const LogLine& line : overlay->GetLines()) out.push_back(platform::ToUtf8(line.text));
        return out;
    }
    Lines TakeSent() { return std::exchange(sent_lines_, {}); }
    std::string TargetBox() {
        return platform::ToUtf8(static_cast<TextEditControlPane*>(chat_->GetControl(ChatInputDialog::kTargetBox))->GetText());
    }
    // Collapses (or expands) the history and lets the slide run out.
    void Slide(bool expand) {
        chat_->Show(expand);
        Advance(100);
    }
    void Block(int index, const char16_t* name) {
        std::u16string(name).copy(UserProfile::Instance()->blockWhisper[index], 255);
    }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    LanguageMan strings_{1};
    ChatDialogs link_;
    ChatButtons buttons_;
    KeyBindingPane* keys_ = nullptr;
    PaneRef<ChatInputDialog> chat_;
    Lines sent_lines_;
};

// Enter opens the line through the bindings, typed lines leave by the mode, and the keys stay
// with the line while it is open.
TEST_F(ChatWindow, LinesLeaveByModeAndKeysStayWithTheLine) {
    // A closed line takes no key.
    Event esc(EventKind::KeyDown);
    esc.key = kEscKey;
    EXPECT_FALSE(chat_->OnKeyEvent(&esc));
    ASSERT_TRUE(Key(kEnterKey));
    ASSERT_TRUE(chat_->IsInputOpen());
    EXPECT_FALSE(keys_->IsActive());
    EXPECT_EQ(UITrace::Take(), Lines({"chat open"}));
    Say(u"hello there");
    EXPECT_FALSE(chat_->IsInputOpen());
    EXPECT_TRUE(keys_->IsActive());
    EXPECT_EQ(TakeSent(), Lines({"say 0 hello there"}));
    EXPECT_EQ(UITrace::Take(), Lines({"chat closed"}));

    struct Step {
        int32_t part;
        std::string target;  // the target box while the line is open
        std::string sent;
    };
    // The channel button steps 2, 1, 3; the group and say buttons.
    const std::vector<Step> steps = {
        {3, "Ch2:", "whisper 0 !2 x"}, {3, "Ch1:", "whisper 0 !1 x"}, {3, "Ch3:", "whisper 0 !3 x"},
        {2, "Group", "whisper 0 !! x"}, {1, "", "say 0 x"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sent);
        chat_->OnCommand(ChatInputDialog::kModeButtons, step.part);
        ASSERT_TRUE(chat_->IsInputOpen());
        EXPECT_EQ(TargetBox(), step.target);
        Say(u"x");
        EXPECT_EQ(TakeSent(), Lines({step.sent}));
    }

    // An empty line sends nothing; Esc closes; whisper mode without a name drops the line.
    Key(kEnterKey);
    Key(kEnterKey);
    EXPECT_FALSE(chat_->IsInputOpen());
    Key(kEnterKey);
    Type(u"gone");
    EXPECT_TRUE(Key(kEscKey));
    EXPECT_FALSE(chat_->IsInputOpen());
    EXPECT_TRUE(TakeSent().empty());

    // Alt with a chat key switches the mode while typing and stays unhandled; other keys are
    // taken by the open line.
    Key(kEnterKey);
    EXPECT_FALSE(Key('G', Modifier::Alt));
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kGroup);
    EXPECT_TRUE(Key('Q'));
    Say(u"team");
    EXPECT_EQ(TakeSent(), Lines({"whisper 0 !! team"}));

    // Once the group panel is there, a group line needs a member to go.
    GroupMemberDialog group;
    for (const bool member : {false, true}) {
        if (member) {
            SUpdateGroupMembersPacket join;
            join.memberId = 5;
            join.name = u"ann";
            group.OnGroupPacket(join);
        }
        if (!chat_->IsInputOpen()) Key(kEnterKey);
        Say(u"anyone");
        EXPECT_EQ(TakeSent(), member ? Lines({"whisper 0 !! anyone"}) : Lines{});
    }
}

// The server's lines in the history: say kinds, message types and the block list.
TEST_F(ChatWindow, HistoryTakesTheServersLinesAndAnswersBlockedWhispers) {
    Block(3, u"mallory");
    Said(0, u"one");
    Said(2, u"shout skipped");
    Message(0, u"Ann\"hi");
    Message(0, u"MALLORY\"buy gold");
    Message(0, u"no quote at all");
    Message(8, u"alert only");
    Message(11, u"{=C00FF00}raw");
    Message(5, u"{=C00FF00styled");
    Message(200, u"out of range");
    EXPECT_EQ(History(), Lines({"one", "Ann\"hi", "no quote at all", "{=C00FF00}raw", "styled", "out of range"}));
    EXPECT_EQ(TakeSent(), Lines({"whisper 1 MALLORY "}));
    const LogLine& styled = chat_->GetHistory()->GetRow(4);
    EXPECT_EQ(styled.runs[0].color.g, 255);
    EXPECT_EQ(chat_->GetHistory()->GetRow(3).runs[0].color, (Color{62, 184, 0, 255}));

    // With whispers off the blocked whisper shows in the whisper colour.
    UserProfile::Instance()->showWhisper = 0;
    Message(0, u"mallory\"again");
    EXPECT_EQ(History().back(), "mallory\"again");
    EXPECT_EQ(chat_->GetHistory()->GetRow(chat_->GetHistory()->GetCount() - 1).runs[0].color,
              (Color{238, 236, 158, 255}));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ChatWindow, HistoryKeepsFiveHundredRowsAndTheSelection) {
    ChatInputDialog::History* history = chat_->GetHistory();
    for (int i = 0; i < 499; ++i) Said(0, u"row " + platform::FromUtf8(std::to_string(i)));
    history->Select(10);
    // 499 rows and 3 more: the 3 oldest go, 499 stay.
    Said(0, u"a\nb\nc");
    EXPECT_EQ(history->GetCount(), 499);
    EXPECT_EQ(History().front(), "row 3");
    EXPECT_EQ(history->GetSelected(), 7);
    history->Select(1);
    Said(0, u"d\ne");
    EXPECT_EQ(history->GetSelected(), -1);
    EXPECT_EQ(History().back(), "e");
    EXPECT_EQ(history->GetRow(history->GetCount() - 2).firstLine, 1u);
    EXPECT_EQ(history->GetRow(history->GetCount() - 1).firstLine, 0u);
    // A message longer than the history keeps the history's worth of rows.
    const std::u16string flood(29999, u'\n');
    Said(0, flood);
    EXPECT_EQ(history->GetCount(), 500);
}

// The newest row comes whole into the band the rows show in, whatever the number already there.
TEST_F(ChatWindow, TheNewestRowShowsWhole) {
    ChatInputDialog::History* history = chat_->GetHistory();
    Rect area;
    history->GetContentArea(&area);
    for (int i = 0; i < 12; ++i) {
        Said(0, u"good day");
        Rect cell;
        history->GetCellRect(history->GetCount() - 1, &cell);
        EXPECT_GE(cell.top, area.top) << i;
        EXPECT_LE(cell.bottom, area.bottom) << i;
    }
}

// Collapsed, the server's lines and game texts go to the overlay; the history keeps recording
// the server's lines; expanding ends the overlay; a collapse turned back resumes expanding.
TEST_F(ChatWindow, TheSlideMovesLinesBetweenTheHistoryAndTheOverlay) {
    ChatLink& link = ChatLink::Get();
    EXPECT_TRUE(link.HasChatOwnLog());
    link.AddChatLine(u"game text expanded", Color{255, 228, 225, 0});
    EXPECT_EQ(History(), Lines({"game text expanded"}));
    EXPECT_EQ(MessageScrollPane::Instance(), nullptr);

    Slide(false);
    EXPECT_FALSE(link.HasChatOwnLog());
    ASSERT_NE(MessageScrollPane::Instance(), nullptr);
    EXPECT_TRUE(chat_->IsShown());
    EXPECT_TRUE(skins_.GetDialogHolder(ChatInputDialog::kKind)->IsShown());
    UITrace::Take();
    link.AddChatLine(u"game text collapsed", Color{255, 228, 225, 0});
    Said(0, u"spoken");
    EXPECT_EQ(Overlay(), Lines({"game text collapsed", "spoken"}));
    EXPECT_EQ(History(), Lines({"game text expanded", "spoken"}));
    EXPECT_EQ(UITrace::Take(), Lines({"log overlay game text collapsed", "log overlay spoken", "log history spoken"}));

    // The overlay's capacity: 120 / (line height + 2); older lines give way.
    MessageScrollPane* overlay = MessageScrollPane::Instance();
    const int32_t capacity = overlay->GetCapacity();
    ASSERT_GT(capacity, 1);
    for (int i = 0; i < capacity; ++i) Said(0, u"fill");
    Said(0, u"x\ny");
    EXPECT_EQ(static_cast<int32_t>(overlay->GetLines().size()), capacity);
    EXPECT_EQ(Overlay().back(), "y");

    // Expanding ends the overlay; collapsing and expanding at once turns back.
    Slide(true);
    EXPECT_EQ(MessageScrollPane::Instance(), nullptr);
    EXPECT_TRUE(link.HasChatOwnLog());
    chat_->Show(false);
    Advance(15);
    chat_->Show(true);
    Advance(100);
    EXPECT_TRUE(link.HasChatOwnLog());
    EXPECT_EQ(MessageScrollPane::Instance(), nullptr);
    for (int32_t i = 0; i < chat_->GetControlCount(); ++i) EXPECT_TRUE(chat_->GetControl(i)->IsShown()) << i;

    // The world ending takes the overlay, which leaves inside the map's notice.
    Slide(false);
    ASSERT_NE(MessageScrollPane::Instance(), nullptr);
    ::Message quit(MapPane::kQuitNotice);
    map_->Notify(&quit);
    EXPECT_EQ(MessageScrollPane::Instance(), nullptr);
    Said(0, u"after the world");
    EXPECT_EQ(History().back(), "after the world");

    // The chat dialog going takes the overlay with it.
    Slide(true);
    Slide(false);
    ASSERT_NE(MessageScrollPane::Instance(), nullptr);
    delete chat_.Get();
    EXPECT_EQ(MessageScrollPane::Instance(), nullptr);
    EXPECT_FALSE(link.HasChatOwnLog());
}

// The whisper picker: paging the history, Enter, Esc and the right button.
TEST_F(ChatWindow, TheWhisperPickerPagesAndChooses) {
    UserProfile* profile = UserProfile::Instance();
    for (const char16_t* name : {u"Al", u"Bo", u"Cy"}) profile->AddWhisperHistory(name);
    chat_->OnCommand(ChatInputDialog::kModeButtons, 4);
    WhisperTargetDialog* picker = WhisperTargetDialog::Instance();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(UITrace::Take(), Lines({"whisper picker open"}));
    const auto box = [&] { return platform::ToUtf8(picker->NameBox()->GetText()); };
    Key(kPageUpKey);
    EXPECT_EQ(box(), "");
    Lines shown;
    for (uint8_t key : {kPageDownKey, kPageDownKey, kPageDownKey, kPageDownKey, kPageUpKey, kPageUpKey, kPageUpKey,
                        kPageDownKey}) {
        EXPECT_TRUE(Key(key));
        shown.push_back(box());
    }
    EXPECT_EQ(shown, Lines({"Cy", "Bo", "Al", "Al", "Bo", "Cy", "", "Bo"}));
    // Enter on a name in the history: the partner, the name moved to the front.
    EXPECT_TRUE(Key(kEnterKey));
    EXPECT_EQ(WhisperTargetDialog::Instance(), nullptr);
    EXPECT_EQ(chat_->GetWhisperName(), u"Bo");
    EXPECT_EQ(platform::ToUtf8(profile->GetWhisperHistoryName(0)), "Bo");
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kWhisper);
    EXPECT_EQ(History().back(), "Bo will get your whispers.");
    Key(kEnterKey);
    Say(u"psst");
    EXPECT_EQ(TakeSent(), Lines({"whisper 0 Bo psst"}));

    // Esc cancels back to the mode before.
    chat_->OnCommand(ChatInputDialog::kModeButtons, 2);
    Key(kEscKey);
    chat_->OnCommand(ChatInputDialog::kModeButtons, 4);
    ASSERT_NE(WhisperTargetDialog::Instance(), nullptr);
    Key(kEscKey);
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kGroup);
    // The right button closes without cancelling: whisper mode stays.
    chat_->OnCommand(ChatInputDialog::kModeButtons, 4);
    picker = WhisperTargetDialog::Instance();
    ASSERT_NE(picker, nullptr);
    Event right(EventKind::RightButtonDown);
    EXPECT_TRUE(picker->OnMouseEvent(&right));
    EXPECT_EQ(WhisperTargetDialog::Instance(), nullptr);
    EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kWhisper);
    // An empty history pages nowhere and still takes the key.
    profile->whisperHistory.clear();
    chat_->OnCommand(ChatInputDialog::kModeButtons, 4);
    EXPECT_TRUE(Key(kPageDownKey));
    EXPECT_EQ(platform::ToUtf8(WhisperTargetDialog::Instance()->NameBox()->GetText()), "");
    bin_.Flush();
}

// A wide label leaves the target box as the skin laid it out; a short one gives the chat line
// the room.
TEST_F(ChatWindow, TheTargetBoxFitsItsText) {
    auto* line = chat_->GetControl(ChatInputDialog::kChatLine);
    Rect skinLine;
    line->GetParentRect(&skinLine);
    chat_->SetWhisperTarget(u"WWWWWWWWWWWW");
    Rect wide;
    line->GetParentRect(&wide);
    chat_->SetWhisperTarget(u"a");
    Rect narrow;
    line->GetParentRect(&narrow);
    EXPECT_LT(narrow.left, wide.left);
    EXPECT_GE(wide.left, skinLine.left - 100);
    EXPECT_EQ(narrow.right, wide.right);
}

// With the line open the Alt keys switch the mode as the key bindings do, the shortcut bar's
// chat button following (button 2 while the history shows itself), and stay unhandled.
TEST_F(ChatWindow, AltKeysSwitchTheModeAndShowTheChatButton) {
    struct Step {
        uint8_t key;
        int32_t mode;
        int32_t value;   // of the mode buttons
        int32_t button;  // shown while collapsed
    };
    const Step steps[] = {{'G', ChatInputDialog::kGroup, 1, 3}, {'M', ChatInputDialog::kChannel, 2, 4},
                          {'N', ChatInputDialog::kSay, 0, 5}, {'W', ChatInputDialog::kWhisper, 3, 6}};
    for (bool collapsed : {false, true}) {
        if (collapsed) Slide(false);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(1, static_cast<char>(step.key)) + (collapsed ? " collapsed" : " expanded"));
            if (!chat_->IsInputOpen()) {
                ASSERT_TRUE(Key(kEnterKey));
            }
            buttons_.shown.clear();
            // Asked directly: with the line closed by the whisper key the bindings, which the
            // pane manager asks next, would switch again.
            Event alt(EventKind::KeyDown);
            alt.key = step.key;
            alt.modifiers = Modifier::Alt;
            EXPECT_FALSE(chat_->OnKeyEvent(&alt));
            EXPECT_EQ(chat_->GetMode(), step.mode);
            EXPECT_EQ(buttons_.shown, std::vector<int32_t>{collapsed ? step.button : 2});
            EXPECT_EQ(chat_->GetControl(ChatInputDialog::kModeButtons)->GetValue(), step.value);
        }
        // Alt+W opened the picker: Esc goes back to the say mode.
        ASSERT_NE(WhisperTargetDialog::Instance(), nullptr);
        Key(kEscKey);
        EXPECT_EQ(chat_->GetMode(), ChatInputDialog::kSay);
        bin_.Flush();
    }
}

// Whisper mode without a partner drops the typed line and closes it, however the mode came.
TEST_F(ChatWindow, AWhisperWithoutANameIsDropped) {
    // The picker closed by the right button: whisper mode stays, with no name.
    chat_->OnCommand(ChatInputDialog::kModeButtons, 4);
    Event right(EventKind::RightButtonDown);
    ASSERT_NE(WhisperTargetDialog::Instance(), nullptr);
    EXPECT_TRUE(WhisperTargetDialog::Instance()->OnMouseEvent(&right));
    ASSERT_EQ(chat_->GetMode(), ChatInputDialog::kWhisper);
    ASSERT_TRUE(Key(kEnterKey));
    Say(u"to nobody");
    EXPECT_FALSE(chat_->IsInputOpen());
    // A partner of no name picked from a list.
    chat_->SetWhisperTarget(u"");
    ASSERT_TRUE(chat_->IsInputOpen());
    Say(u"to nobody either");
    EXPECT_FALSE(chat_->IsInputOpen());
    EXPECT_TRUE(TakeSent().empty());
    // A name makes the same line leave.
    chat_->SetWhisperTarget(u"Ann");
    Say(u"hi");
    EXPECT_EQ(TakeSent(), Lines({"whisper 0 Ann hi"}));
    bin_.Flush();
}

// The overlay as the player sees it: the newest line at the bottom, older ones above, as many
// as fit, the oldest giving way first, and a colour of no opacity drawn solid.
TEST_F(ChatWindow, TheOverlayShowsTheNewestLinesAsPixels) {
    Canvas canvas(800, 600);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    Slide(false);
    MessageScrollPane* overlay = MessageScrollPane::Instance();
    ASSERT_NE(overlay, nullptr);
    const int32_t capacity = overlay->GetCapacity();
    ASSERT_GE(capacity, 3);
    // Distinct colours, each channel 0, 128 or 255; alpha 0 as the world's refusals come.
    const auto colour = [](int i) {
        const uint8_t v[] = {0, 128, 255};
        return Color{v[(i + 1) % 3], v[(i + 1) / 3 % 3], v[(i + 1) / 9 % 3], 0};
    };
    ASSERT_LE(capacity + 2, 26);
    ChatLink& link = ChatLink::Get();
    // One more line than fit, then a message of two lines in the colour after.
    for (int i = 0; i <= capacity; ++i) link.AddChatLine(u"MMMMMMMM", colour(i));
    link.AddChatLine(u"MMMMMMMM\nMMMMMMMM", colour(capacity + 1));
    for (int32_t y = 0; y < canvas.GetHeight(); ++y)
        for (int32_t x = 0; x < canvas.GetWidth(); ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
    canvas.ResetDrawState();
    overlay->Draw(0, 0);
    Canvas::SetCurrent(previous);

    const auto packed = [](const Color& c) {
        return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
    };
    // The colour index of the solid pixels in each band of a line, bottom up; -1 for none.
    Rect place;
    overlay->GetRect(&place);
    const int32_t step = FontImageLib::Instance()->GetLineHeight() + MessageScrollPane::kLineGap;
    std::vector<int> bands;
    for (int32_t band = 0; band < capacity + 2; ++band) {
        std::vector<int> count(capacity + 2, 0);
        const int32_t bottom = place.bottom - band * step;
        for (int32_t y = std::max(0, bottom - step + 1); y <= bottom; ++y)
            for (int32_t x = place.left; x < place.right; ++x)
                for (int i = 0; i < capacity + 2; ++i)
                    count[i] += canvas.GetPixels()[y * canvas.GetStride() + x] == packed(colour(i));
        const auto most = std::max_element(count.begin(), count.end());
        bands.push_back(*most > 10 ? static_cast<int>(most - count.begin()) : -1);
    }
    // Bottom up: the two lines of the last message, then the lines before it, newest first, as
    // many as the overlay holds; the three oldest gave way.
    std::vector<int> expected{capacity + 1, capacity + 1};
    for (int i = capacity; static_cast<int32_t>(expected.size()) < capacity; --i) expected.push_back(i);
    expected.push_back(-1);
    expected.push_back(-1);
    EXPECT_EQ(bands, expected);
}

}  // namespace
