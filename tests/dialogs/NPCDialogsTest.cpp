// A conversation's steps as the server sends them, over the test world's skin and the map
// screen: which dialog each kind opens and which it closes, the answer links and their values,
// the input line, the item lists, what each answer sends, and hostile steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/skills/NPCItemsDialog.h"
#include "dialogs/skills/NPCMessageDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "net/packets/SMerchantPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/core/PaneRef.h"
#include "ui/text/TextEditControlPane.h"

namespace {

constexpr int32_t kMiddleHolder = 8;

uint16_t Packed(const Color& c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3); }

class Conversation : public ItemsScreen {
protected:
    Conversation() {
        Holder* holder = skins_.CreateHolder(kMiddleHolder, 0);
        Rect place = holder->GetRect();
        holder->Register(&place, nullptr, nullptr, 2);
        new NPCMessageDialog();
        UITrace::Take();
    }
    ~Conversation() override {
        if (NPCMessageDialog* catcher = NPCMessageDialog::Instance()) catcher->Retire();
    }

    static SMerchantPacket* Step(uint8_t kind, std::u16string text = u"Well met.") {
        auto* step = new SMerchantPacket();
        step->subCode = kind;
        step->context = 7;
        step->number = 9001;
        step->text = std::move(text);
        return step;
    }
    static SMerchantPacket* Links(uint8_t kind, std::vector<SMerchantPacket::Choice> choices) {
        SMerchantPacket* step = Step(kind);
        step->choices = std::move(choices);
        if (kind == 1) step->argument = u"Ring";
        return step;
    }
    DialogPane* Dialog(int32_t kind) { return skins_.GetDialog(kind); }
    TextEditControlPane* Line() {
        return dynamic_cast<TextEditControlPane*>(Dialog(NPCMessageDialog::kInputKind)->GetControl(NPCMessageDialog::kInputLine));
    }
    bool Editable() { return !(Line()->GetTextPane()->GetOptions() & TextEditPane::kReadOnly); }
    npcitems::List* List(int32_t kind) { return npcitems::ListOf(Dialog(kind)); }
};

// Kinds 0 to 5 are taken and open the dialog of their skin kind, shown; any other kind is left
// for the panes beneath and opens nothing.
TEST_F(Conversation, EachKindOpensItsDialogAndOthersPassOn) {
    struct Case {
        uint8_t kind;
        int32_t skinKind;
        const ClassRecord* record;
    } cases[] = {
        {0, 16, nullptr},
        {1, 16, nullptr},
        {2, 19, nullptr},
        {3, 19, nullptr},
        {4, 17, &NPCServerItemDialog::classRecord},
        {5, 18, &NPCClientItemDialog::classRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(NPCMessageDialog::SkinKindOf(c.kind), c.skinKind);
        EXPECT_TRUE(Deliver(Step(c.kind)));
        DialogPane* dialog = Dialog(c.skinKind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(skins_.GetHolder(kMiddleHolder)->IsShown());
        if (c.record) {
            EXPECT_EQ(dialog->GetClass(), c.record);
        }
        EXPECT_EQ(Traced("show "), Lines{"show " + std::to_string(c.skinKind)});
    }
    for (uint8_t kind : {6, 8, 200}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SMerchantPacket* step = Step(kind);
        step->entries.push_back({1, u"One"});
        EXPECT_FALSE(Deliver(step));
        EXPECT_EQ(Traced("show "), Lines{});
    }
    // The catcher covers the screen for the server's steps only: a click goes to the map.
    Rect screen;
    NPCMessageDialog::Instance()->GetRect(&screen);
    EXPECT_EQ(screen, (Rect{0, 0, 600, 800}));
    EXPECT_EQ(NPCMessageDialog::Instance()->GetInputFlags() & InputClass::Mouse, 0u);
    EXPECT_EQ(TakeSent(), Lines{});
}

// A step closes the dialog of its skin kind, shown or hidden, and nothing else: the links and
// the input can be on the screen together.
TEST_F(Conversation, AStepReplacesOnlyTheDialogOfItsKind) {
    Deliver(Links(0, {{u"Yes", 1}}));
    PaneRef<DialogPane> first = Dialog(16);
    first->OnCommand(1, 0);
    EXPECT_FALSE(first->IsShown());
    EXPECT_EQ(Traced("close "), Lines{"close 16"});
    Deliver(Step(2));
    PaneRef<DialogPane> input = Dialog(19);
    bin_.Flush();
    EXPECT_EQ(first.Get(), Dialog(16));
    Deliver(Links(1, {}));
    PaneRef<DialogPane> second = Dialog(16);
    bin_.Flush();
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_TRUE(second->IsShown());
    EXPECT_TRUE(input->IsShown());
    // A shown one goes too.
    Deliver(Links(0, {}));
    bin_.Flush();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(input.Get(), Dialog(19));
    EXPECT_EQ(TakeSent(), Lines{});
}

// One link per answer, each a line under the previous one from under the text box, as wide as
// its text; a link answers with the server's value for it (the argument echoed), the close
// buttons send nothing.
TEST_F(Conversation, LinksStandUnderTheTextAndAnswerWithTheServersValues) {
    Deliver(Links(1, {{u"Buy", 300}, {u"Sell it all", 100}, {u"Leave", 7}}));
    DialogPane* dialog = Dialog(16);
    ASSERT_EQ(dialog->GetControlCount(), NPCMessageDialog::kFirstLink + 3);
    Rect box;
    dialog->GetControl(NPCMessageDialog::kTextBox)->GetParentRect(&box);
    FontImageLib* fonts = FontImageLib::Instance();
    int32_t bottom = box.bottom;
    const char16_t* texts[] = {u"Buy", u"Sell it all", u"Leave"};
    for (int32_t i = 0; i < 3; ++i) {
        Rect link;
        dialog->GetControl(NPCMessageDialog::kFirstLink + i)->GetParentRect(&link);
        EXPECT_EQ(link, (Rect{bottom + 2, box.left, bottom + 2 + fonts->GetLineHeight(),
                              box.left + fonts->GetTextWidth(texts[i], -1)}))
            << i;
        bottom = link.bottom;
    }
    dialog->OnCommand(3, 0);
    EXPECT_TRUE(dialog->IsShown());
    dialog->OnCommand(NPCMessageDialog::kFirstLink + 1, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 100 \"Ring\""});
    EXPECT_FALSE(dialog->IsShown());

    // Without answers: the text and the close buttons.
    Deliver(Links(0, {}));
    dialog = Dialog(16);
    EXPECT_EQ(dialog->GetControlCount(), NPCMessageDialog::kFirstLink);
    for (int32_t close : {1, 2}) {
        skins_.ShowDialog(16, true);
        dialog->OnCommand(close, 0);
        EXPECT_FALSE(dialog->IsShown());
    }
    Deliver(Links(0, {{u"Yes", 300}}));
    Dialog(16)->OnCommand(NPCMessageDialog::kFirstLink, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 300"});
}

// A link is its text centred in its place, underlined along the line's bottom row, in the
// colour of its state.
TEST_F(Conversation, LinksAsPixels) {
    Deliver(Links(0, {{u"Buy", 1}}));
    ControlPane* link = Dialog(16)->GetControl(NPCMessageDialog::kFirstLink);
    const int32_t lineHeight = FontImageLib::Instance()->GetLineHeight();
    const int32_t width = FontImageLib::Instance()->GetTextWidth(u"Buy", -1);
    Canvas canvas(200, 100);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const auto at = [&](int32_t y, int32_t x) { return canvas.GetPixels()[y * canvas.GetStride() + x]; };
    for (const Color colour : {NPCMessageDialog::kLinkNormal, NPCMessageDialog::kLinkDisabled}) {
        if (colour == NPCMessageDialog::kLinkDisabled) link->Disable();
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 200; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
        canvas.ResetDrawState();
        link->Draw(20, 30);
        const int32_t underline = 20 + lineHeight - 1;
        for (int32_t x = 30; x < 30 + width; ++x) EXPECT_EQ(at(underline, x), Packed(colour)) << x;
        EXPECT_EQ(at(underline, 30 + width), 0);
        EXPECT_EQ(at(underline + 1, 30), 0);
        int32_t lettering = 0;
        for (int32_t y = 20; y < underline; ++y)
            for (int32_t x = 30; x < 30 + width; ++x) lettering += at(y, x) == Packed(colour);
        EXPECT_GT(lettering, 5);
    }
    Canvas::SetCurrent(previous);
}

// The line is read-only until the first tick; Enter sends what it holds (an empty text too)
// and hides the dialog, the line read-only again.
TEST_F(Conversation, EnterSendsTheLineFromTheFirstTickOn) {
    SMerchantPacket* step = Step(2);
    step->value = 200;
    Deliver(step);
    ASSERT_NE(Line(), nullptr);
    EXPECT_FALSE(Editable());
    Advance(1);
    EXPECT_TRUE(Editable());
    EXPECT_TRUE(Key(ModalDialogPane::kReturn));
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 200 \"\""});
    EXPECT_FALSE(Dialog(19)->IsShown());
    EXPECT_FALSE(Editable());
    EXPECT_EQ(Traced("close "), Lines{"close 19"});
}

// Esc leaves the dialog up with its line read-only; the send button still sends the line's
// text after the argument; the other button only hides.
TEST_F(Conversation, EscLeavesTheLineReadOnlyAndTheSendButtonStillAnswers) {
    SMerchantPacket* step = Step(3);
    step->value = 5;
    step->argument = u"Ring";
    Deliver(step);
    Advance(1);
    Line()->SetText(u"gold");
    Key(ModalDialogPane::kEscape);
    EXPECT_FALSE(Editable());
    EXPECT_TRUE(Dialog(19)->IsShown());
    EXPECT_EQ(TakeSent(), Lines{});
    Dialog(19)->OnCommand(1, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 5 \"Ring\" \"gold\""});
    EXPECT_FALSE(Dialog(19)->IsShown());

    Deliver(Step(2));
    Dialog(19)->OnCommand(2, 0);
    EXPECT_FALSE(Dialog(19)->IsShown());
    EXPECT_EQ(TakeSent(), Lines{});
}

// The player's list offers slots 1 to 18 in order, empty or not; the slot picked is sent, a
// confirm without a pick only hides, a double-click answers and hides at once.
TEST_F(Conversation, TheOwnItemsListOffersSlotsOneToEighteen) {
    PutItem(2, 0x8001, u"Red Potion", InventoryEntry::kStack, 3);
    PutItem(20, 0x8002, u"Far Ring", InventoryEntry::kSingle, 1);
    SMerchantPacket* step = Step(5);
    step->value = 44;
    Deliver(step);
    npcitems::List* list = List(18);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), npcitems::kSlotsShown);
    for (int32_t i = 0; i < list->GetCount(); ++i) EXPECT_EQ(list->GetRow(i).icon, i + 1);
    list->Select(0);
    Dialog(18)->OnCommand(npcitems::kConfirm, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 44 1"});
    EXPECT_FALSE(Dialog(18)->IsShown());
    EXPECT_EQ(Traced("close "), Lines{"close 18"});

    Deliver(Step(5));
    Dialog(18)->OnCommand(npcitems::kConfirm, 0);
    EXPECT_FALSE(Dialog(18)->IsShown());
    EXPECT_EQ(TakeSent(), Lines{});
    Deliver(Step(5));
    List(18)->Select(1);
    List(18)->OnItemActivated();
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 0 2"});
    EXPECT_FALSE(Dialog(18)->IsShown());
}

// The NPC's wares: the selected one's number shows signed, its name (cut to 255 characters) is
// the answer; an empty list only hides.
TEST_F(Conversation, TheWaresAnswerWithTheNameAndShowTheNumber) {
    SMerchantPacket* step = Step(4);
    step->value = 9;
    step->argument = u"Wares";
    step->wares.push_back({0x8001, 150, std::u16string(300, u'N'), u"Long."});
    step->wares.push_back({0x8002, 0xFFFFFFFB, u"Axe", u""});
    Deliver(step);
    npcitems::List* list = List(17);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetRow(0).name.size(), 255u);
    const auto number = [&] {
        return static_cast<TextEditControlPane*>(Dialog(17)->GetControl(npcitems::kNumber))->GetText();
    };
    list->Select(1);
    EXPECT_EQ(number(), u"-5");
    list->Select(0);
    EXPECT_EQ(number(), u"150");
    Dialog(17)->OnCommand(npcitems::kConfirm, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 9 \"" + std::string(255, 'N') + "\""});
    EXPECT_FALSE(Dialog(17)->IsShown());

    Deliver(Step(4));
    EXPECT_EQ(List(17)->GetCount(), 0);
    Dialog(17)->OnCommand(npcitems::kConfirm, 0);
    Dialog(17)->OnCommand(npcitems::kClose, 0);
    EXPECT_FALSE(Dialog(17)->IsShown());
    EXPECT_EQ(TakeSent(), Lines{});
}

// A row of the player's list: the selected row's band right of the icon, the icon at the
// cell's corner, the count and the name in white; an empty slot only its band.
TEST_F(Conversation, OwnItemRowsAsPixels) {
    PutItem(1, 0x8001, u"Red Potion", InventoryEntry::kStack, 3);
    Deliver(Step(5));
    npcitems::List* list = List(18);
    Canvas canvas(300, 50);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    const auto at = [&](int32_t y, int32_t x) { return canvas.GetPixels()[y * canvas.GetStride() + x]; };
    const auto count = [&](int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t value) {
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += at(y, x) == value;
        return n;
    };
    const Rect cell{0, 0, npcitems::kRowHeight, 240};
    const auto draw = [&](int32_t row) {
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 300; ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
        canvas.ResetDrawState();
        list->DrawCell(row, list->GetRow(row), cell);
    };
    draw(0);
    EXPECT_GT(count(0, 0, 32, 32, 0), 0);
    EXPECT_LT(count(0, 0, 32, 32, 0), 32 * 32) << "the icon";
    EXPECT_GT(count(0, 0, 31, 31, 0xFFFF), 0) << "the count";
    EXPECT_GT(count(4, 40, 41, 240, 0xFFFF), 0) << "the name";
    EXPECT_EQ(at(2, 238), 0);
    list->Select(1);
    draw(1);
    const uint16_t band = at(2, 238);
    EXPECT_NE(band, 0);
    EXPECT_EQ(count(0, 40, 32, 240, band), 32 * 200);
    EXPECT_EQ(count(0, 0, 50, 40, 0), 50 * 40);
    EXPECT_EQ(count(32, 0, 50, 300, 0), 18 * 300);
    Canvas::SetCurrent(previous);
}

// What the server may send at its limits: a text filling a message with style codes, 255
// links (the ones below the dialog cut off), a list as long as a message holds with the longest
// names. Everything is taken and drawn.
TEST_F(Conversation, HostileStepsAreShownAsFarAsTheyFit) {
    std::u16string text;
    while (text.size() < 16000) text += u"{=Cff0000red{=D {=F9face{=G {=Czz malformed\n";
    std::vector<SMerchantPacket::Choice> choices;
    for (int i = 0; i < 255; ++i) choices.push_back({std::u16string(255, u'W'), static_cast<uint16_t>(i * 3)});
    SMerchantPacket* links = Links(1, choices);
    links->text = text;
    links->argument = std::u16string(255, u'A');
    EXPECT_TRUE(Deliver(links));
    SMerchantPacket* wares = Step(4, text);
    wares->wares.push_back({0x7FFF, 1, u"Past the icons", u""});
    for (int i = 0; i < 3000; ++i)
        wares->wares.push_back({static_cast<uint16_t>(0x8000 + i), static_cast<uint32_t>(i), std::u16string(255, u'X'),
                                std::u16string(255, u'D')});
    EXPECT_TRUE(Deliver(wares));
    skins_.ShowDialog(16, true);
    EXPECT_EQ(Dialog(16)->GetControlCount(), NPCMessageDialog::kFirstLink + 255);
    EXPECT_EQ(List(17)->GetCount(), 3001);
    List(17)->Select(0);
    Canvas canvas(800, 600);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    panes_.DrawLayers();
    Canvas::SetCurrent(previous);
    Dialog(16)->OnCommand(NPCMessageDialog::kFirstLink + 254, 0);
    EXPECT_EQ(TakeSent(), Lines{"CMerchantPacket 7 9001 762 \"" + std::string(255, 'A') + "\""});
}

}  // namespace
