// The item dialogs over the test world's skin and the map screen, on the pane manager's clock:
// the estimate window's layouts and places, the argument prompts' texts and keys, and the item
// grid with a filled inventory: what each drop, use, pick and count prompt sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/GameAssembly.h"
#include "dialogs/items/ActionArgDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/ItemIconControl.h"
#include "dialogs/items/ItemListPane.h"
#include "dialogs/items/ItemsDialogs.h"
#include "graphics/InventoryEntry.h"
#include "net/NetServices.h"
#include "net/packets/CUsePacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "net/packets/SRemoveInventoryPacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/Inventory.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint16_t kPotion = 0x8001, kRing = 0x8004, kShield = 0x8002;
constexpr Color kWhite{255, 255, 255, 255};

// The dialogs' link with back packs of its own: the slots whose windows are shown, and what
// their cells hold.
class BackPackDialogs : public ItemsDialogs {
public:
    struct Cell {
        uint8_t slot, cell, kind;
        uint16_t count, icon;
    };
    Pane* FindBackPackDialog(uint8_t slot) override {
        for (const auto& [shownSlot, window] : windows)
            if (shownSlot == slot) return window.get();
        return nullptr;
    }
    bool GetBackPackCell(uint8_t slot, uint8_t cell, uint8_t* kind, uint16_t* count, uint16_t* icon,
                         Color* tint) const override {
        for (const Cell& c : cells) {
            if (c.slot != slot || c.cell != cell) continue;
            *kind = c.kind;
            *count = c.count;
            *icon = c.icon;
            *tint = kWhite;
            return true;
        }
        return false;
    }
    void RaiseBackPack(uint8_t slot) override { raised.push_back(slot); }

    std::vector<std::pair<uint8_t, std::unique_ptr<Pane>>> windows;
    std::vector<Cell> cells;
    std::vector<int> raised;
};

class ItemDialogs : public MapScreen {
protected:
    ItemDialogs() : skins_(SkinPath(), u"") {
        ModalDialogPane::SetPause([](uint32_t) {});
        // The packets delivered are let go of through the network services.
        NetLink::Install(&net_);
        ItemsLink::Install(&items_);
        UITrace::Enable(true);
        MapPane::SetPacketSender([this](CPacket* packet) {
            sent_.push_back(std::string(packet->GetName()) + (packet->Describe().empty() ? "" : " ") + packet->Describe());
        });
        UITrace::Take();
    }
    ~ItemDialogs() override {
        ItemEstimateDialog::DeleteCurrent();
        skins_.CloseAllDialogs();
        skins_.CloseAllHolders();
        if (grid_) grid_->Close();
        bin_.Flush();
        bin_.Flush();
        UITrace::Enable(false);
        ItemsLink::Uninstall(&items_);
        NetLink::Uninstall(&net_);
        ModalDialogPane::SetPause(nullptr);
    }

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    Lines Traced(const std::string& prefix) {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    Lines TakeSent() { return std::exchange(sent_, {}); }
    bool Key(uint8_t key) {
        Event event(EventKind::KeyDown);
        event.key = key;
        return panes_.Route(&event);
    }

    // The test inventory: slot 1 five potions, 2 one potion, 3 and 4 like rings, 5 a ring of
    // another name, 6 a back pack, 7 a stack of one potion, 8 a shield, 9 a stack of 300.
    void FillInventory() {
        const auto put = [&](uint8_t slot, uint16_t icon, const char16_t* name, uint8_t kind, uint16_t count,
                             uint8_t use = 5) {
            inventory_.Set(slot, new InventoryEntry(slot, icon, name, u"1:A:B", kind, use, count, 1,
                                                    kind == InventoryEntry::kContainer ? 4 : 0, {}, 1, 1, 0, u"", kWhite));
        };
        put(1, kPotion, u"Red Potion", InventoryEntry::kStack, 5);
        put(2, kPotion, u"Red Potion", InventoryEntry::kStack, 1);
        put(3, kRing, u"Silver Ring", InventoryEntry::kSingle, 1);
        put(4, kRing, u"Silver Ring", InventoryEntry::kSingle, 1);
        put(5, kRing, u"Gold Ring", InventoryEntry::kSingle, 1);
        put(6, kShield, u"Back Pack", InventoryEntry::kContainer, 1);
        put(7, kPotion, u"Red Potion", InventoryEntry::kStack, 1);
        put(8, kShield, u"Round Shield", InventoryEntry::kSingle, 1);
        put(9, kPotion, u"Red Potion", InventoryEntry::kStack, 300);
    }
    // The grid of the inventory dialog: 90 cells for slots 1 to 90, at (100, 400).
    ItemListPane* MakeGrid() {
        grid_ = new ItemListPane(33);
        grid_->AddSlots(1, 90);
        const Rect place{100, 400, 372, 680};
        grid_->Register(&place, nullptr, nullptr, 2);
        return grid_;
    }
    // A dragged item from the grid's cell (source 0) or a back pack's (source 2).
    DraggedItemCell* Dragged(uint8_t slot, int32_t index, uint8_t source = DraggedItemCell::kFromInventory) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        return new DraggedItemCell(slot, source == DraggedItemCell::kFromInventory ? grid_->GetListId() : 99, index,
                                   &image, 0, &rect, 16, 16, source);
    }
    void EndDrag(DraggedItemCell* cell) {
        cell->EndDrag();
        bin_.Flush();
    }
    // Answers the open count prompt with the text (OK), or cancels it.
    void AnswerCount(const char16_t* text) {
        auto* prompt = dynamic_cast<itemcount::CountDialog*>(skins_.GetDialog(itemcount::kKind));
        ASSERT_NE(prompt, nullptr);
        if (text) {
            auto* edit = dynamic_cast<TextEditControlPane*>(prompt->GetControl(itemcount::kCount));
            ASSERT_NE(edit, nullptr);
            edit->SetText(text);
        }
        Key(text ? ModalDialogPane::kReturn : ModalDialogPane::kEscape);
        bin_.Flush();
        EXPECT_EQ(skins_.GetDialog(itemcount::kKind), nullptr);
        EXPECT_EQ(skins_.GetHolder(itemcount::kHolder), nullptr);
    }
    bool PromptOpen() const { return skins_.GetDialog(itemcount::kKind) != nullptr; }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    BackPackDialogs items_;
    Inventory inventory_;
    ActionInventory actions_;
    ItemListPane* grid_ = nullptr;
    Lines sent_;
};

Rect ParentRect(const Pane* pane) {
    Rect r;
    pane->GetParentRect(&r);
    return r;
}

std::string TextOf(const ControlPane* control) {
    const auto* text = dynamic_cast<const TextEditControlPane*>(control);
    return text ? platform::ToUtf8(text->GetText()) : "?";
}

// ---- The estimate window --------------------------------------------------------------------

// The fields of an estimate text land in their layout's places: the large layout's four rows of
// two and the description box, the small layout's row and line; empty fields keep their numbers,
// a trailing ':' adds none, a short text has none, and every field past the eighth shares the
// large box.
TEST_F(ItemDialogs, TheEstimateWindowPlacesTheFieldsOfBothLayouts) {
    struct Field {
        std::string text;
        Rect rect;
    };
    struct Case {
        std::u16string estimate;
        bool large;
        std::vector<Field> fields;
    } cases[] = {
        {u"1:A:B:C:D:::::E", true,
         {{"A", {83, 25, 95, 107}}, {"B", {83, 111, 95, 193}}, {"C", {98, 25, 110, 107}}, {"D", {98, 111, 110, 193}},
          {"E", {144, 25, 170, 193}}}},
        {u"0:X:Y:::::::Z", false, {{"X", {72, 16, 84, 86}}, {"Y", {72, 90, 84, 160}}, {"Z", {88, 16, 100, 151}}}},
        {u"0:a:b:c:d", false, {{"a", {72, 16, 84, 86}}, {"b", {72, 90, 84, 160}}}},
        {u"1:A:", true, {{"A", {83, 25, 95, 107}}}},
        {u"1:", true, {}},
        {u"", true, {}},
        {u"2x::::::::::nine:ten", true, {{"nine", {144, 25, 170, 193}}, {"ten", {144, 25, 170, 193}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.estimate));
        auto* window = new ItemEstimateDialog(50, 100, c.estimate, u"Name", kWhite, kPotion, kWhite);
        EXPECT_EQ(window->IsLarge(), c.large);
        EXPECT_EQ(window->GetFrame(), c.large ? 0 : 2);
        EXPECT_EQ(ParentRect(window), c.large ? (Rect{50, 100, 250, 315}) : (Rect{50, 100, 172, 272}));
        // Frame, icon, name, then the fields.
        ASSERT_EQ(window->GetControlCount(), 3 + static_cast<int32_t>(c.fields.size()));
        EXPECT_EQ(ParentRect(window->GetControl(1)), (Rect{37, 24, 71, 58}));
        EXPECT_EQ(ParentRect(window->GetControl(2)), c.large ? (Rect{51, 63, 63, 189}) : (Rect{49, 55, 61, 157}));
        for (size_t i = 0; i < c.fields.size(); ++i) {
            const ControlPane* field = window->GetControl(3 + static_cast<int32_t>(i));
            EXPECT_EQ(TextOf(field), c.fields[i].text);
            EXPECT_EQ(ParentRect(field), c.fields[i].rect) << c.fields[i].text;
        }
        EXPECT_EQ(Traced("estimate"), Lines({"estimate " + std::to_string(c.large ? 1 : 0) + " " +
                                             std::to_string(c.fields.size())}));
        ItemEstimateDialog::DeleteCurrent();
        EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
        EXPECT_EQ(Traced("estimate"), Lines({"estimate gone"}));
    }
}

// 120 fields: all eight of the large rows and every later one in the box; the small window keeps
// three of them.
TEST_F(ItemDialogs, AnEstimateOfManyFieldsShowsWhatItsLayoutHolds) {
    std::u16string many;
    for (int i = 0; i < 120; ++i) many += u":f" + platform::FromUtf8(std::to_string(i));
    for (auto [layout, shown] : {std::pair{u'1', 120}, std::pair{u'0', 3}}) {
        new ItemEstimateDialog(0, 0, std::u16string(1, layout) + many, u"Name", kWhite, 0, kWhite);
        EXPECT_EQ(ItemEstimateDialog::Instance()->GetFieldCount(), shown);
        ItemEstimateDialog::DeleteCurrent();
    }
}

// The window opens right of the point where it fits, else left of it with the other frame; the
// icon code picks a skill's, a spell's or an item's picture, and 0 shows neither icon nor name.
TEST_F(ItemDialogs, TheEstimateWindowKeepsOnTheScreenAndPicksItsIcon) {
    struct Case {
        std::u16string estimate;
        int32_t x;
        uint16_t frame;
        int32_t left;
    } places[] = {{u"1:A", 100, 0, 100}, {u"1:A", 700, 1, 485}, {u"1:A", 585, 0, 585}, {u"1:A", 586, 1, 371},
                  {u"0:A", 628, 2, 628}, {u"0:A", 700, 3, 528}};
    for (const Case& c : places) {
        SCOPED_TRACE(c.x);
        auto* window = new ItemEstimateDialog(590, c.x, c.estimate, u"Name", kWhite, 0, kWhite);
        EXPECT_EQ(window->GetFrame(), c.frame);
        // The top edge stays at the point, below the screen's edge or not.
        EXPECT_EQ(ParentRect(window).top, 590);
        EXPECT_EQ(ParentRect(window).left, c.left);
        // Without an icon: the frame and the field.
        EXPECT_EQ(window->GetControlCount(), 2);
        ItemEstimateDialog::DeleteCurrent();
    }
    struct Icon {
        uint16_t code;
        uint32_t entry;
        uint16_t frame;
    } icons[] = {{5, 6, 5}, {9999, 6, 9999}, {10000, 5, 0}, {10003, 5, 3}, {32767, 5, 22767}};
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.code);
        auto* window = new ItemEstimateDialog(0, 0, u"1:A", u"Name", kWhite, icon.code, kWhite);
        const auto* picture = dynamic_cast<const ImageControlPane*>(window->GetControl(1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetMode(), ImageControlPane::kFrame);
        EXPECT_EQ(picture->GetFrame(), icon.frame);
        ItemEstimateDialog::DeleteCurrent();
    }
    auto* window = new ItemEstimateDialog(0, 0, u"1:A", u"Name", kWhite, kRing, kWhite);
    const auto* picture = dynamic_cast<const ItemIconControl*>(window->GetControl(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetIcon(), kRing);
    // Drawn, it shows the item's baked picture.
    window->GetControl(1)->Draw(0, 0);
    EXPECT_EQ(picture->GetMode(), ImageControlPane::kImageObject);
    // The map's right release deletes it through the link, the exit through the assembly.
    ItemsLink::Get().DeleteItemEstimate();
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
    new ItemEstimateDialog(0, 0, u"1:A", u"Name", kWhite, 0, kWhite);
    GameAssembly().DeleteDialog(GameDialog::kItemEstimateDialog);
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
}

// ---- The argument prompts ---------------------------------------------------------------------

// "%u" reads digits modulo 2^32, a sign as the C library does; ", " between numbers needs the
// comma at once and any white space after it; what the text lacks stays as it was.
TEST(ArgumentText, NumbersAreReadAsTheFormatReadsThem) {
    struct Case {
        std::u16string text;
        size_t count;
        size_t read;
        std::vector<uint32_t> numbers;
    } cases[] = {
        {u"1, 2, 3, 4", 4, 4, {1, 2, 3, 4}},
        {u"  7,8,   9", 3, 3, {7, 8, 9}},
        {u"4294967297", 1, 1, {1}},
        {u"99999999999999999999", 1, 1, {1661992959}},
        {u"-1", 1, 1, {4294967295u}},
        {u"+12", 1, 1, {12}},
        {u"12 , 5", 2, 1, {12, 77}},
        {u"12", 2, 1, {12, 77}},
        {u"abc", 1, 0, {77}},
        {u"", 1, 0, {77}},
        {u"5x, 6", 2, 1, {5, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        std::vector<uint32_t> numbers(c.count, 77);
        EXPECT_EQ(ReadUnsignedNumbers(c.text, numbers.data(), c.count), c.read);
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Each kind's format fills the use's argument: the text, or the numbers cut to 16 bits; numbers
// the text lacks are sent as 0.
TEST_F(ItemDialogs, TheItemPromptSendsEachKindsArgumentOnEnter) {
    struct Case {
        uint8_t kind;
        std::u16string text;
        std::string sent;
    } cases[] = {
        {1, u"Silver Lake", "CUsePacket 4 1 \"Silver Lake\""},
        {3, u"1, 2, 3, 65536", "CUsePacket 4 3 1 2 3 0"},
        {4, u"7, 8, 9", "CUsePacket 4 4 7 8 9"},
        {6, u"5, 65539", "CUsePacket 4 6 5 3"},
        {6, u"12", "CUsePacket 4 6 12 0"},
        {7, u"4294967297", "CUsePacket 4 7 1"},
        {7, u"none", "CUsePacket 4 7 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ItemsLink::Get().OpenItemArgDialog(4, c.kind);
        EXPECT_EQ(Traced("argument"), Lines({"argument " + std::to_string(c.kind)}));
        auto* prompt = dynamic_cast<ItemArgDialog*>(PaneMan::Instance()->TopModal());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(ParentRect(prompt), ActionArgDialog::kPlace);
        // The text edit comes with the first tick, and takes the focus.
        EXPECT_EQ(prompt->GetControlCount(), 3);
        Advance(0);
        ASSERT_EQ(prompt->GetControlCount(), 4);
        EXPECT_EQ(prompt->GetFocusControl(), ActionArgDialog::kEdit);
        EXPECT_EQ(TextOf(prompt->GetControl(ActionArgDialog::kLabel)), "Create:");
        dynamic_cast<TextEditControlPane*>(prompt->GetControl(ActionArgDialog::kEdit))->SetText(c.text.c_str());
        EXPECT_TRUE(Key(ModalDialogPane::kReturn));
        EXPECT_EQ(TakeSent(), Lines({c.sent}));
        EXPECT_FALSE(prompt->IsRegistered());
        bin_.Flush();
    }
    // Esc closes without a word to the server.
    ItemsLink::Get().OpenItemArgDialog(4, 7);
    Advance(0);
    auto* prompt = PaneMan::Instance()->TopModal();
    Key(ModalDialogPane::kEscape);
    EXPECT_FALSE(prompt->IsRegistered());
    EXPECT_EQ(TakeSent(), Lines{});
}

// The action prompt hands its use to the action inventory (page and index of the slot).
TEST_F(ItemDialogs, TheActionPromptUsesTheActionOfItsSlot) {
    PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    actions_.Set(42, new ActionEntry(1, 0, 6, ActionEntry::kQuietBit, 0, u"Mark", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    ItemsLink::Get().OpenActionArgDialog(42, 6);
    Advance(0);
    auto* prompt = dynamic_cast<ActionArgDialog*>(PaneMan::Instance()->TopModal());
    ASSERT_NE(prompt, nullptr);
    dynamic_cast<TextEditControlPane*>(prompt->GetControl(ActionArgDialog::kEdit))->SetText(u"300, 70000");
    Key(ModalDialogPane::kReturn);
    EXPECT_EQ(TakeSent(), Lines({"CUseActionPacket 1 2 300 4464"}));
}

// ---- The item grid --------------------------------------------------------------------------

// What a dragged item does dropped on a cell: moves, swaps and merges go to the server; a stack
// of more than one asks how many (the count travels as its low 8 bits); a back pack whose window
// is shown stays; a back pack's cells are taken out.
TEST_F(ItemDialogs, ItemsDroppedOnCellsAskTheServer) {
    FillInventory();
    MakeGrid();
    items_.windows.emplace_back(6, std::make_unique<Pane>());
    items_.cells = {{6, 1, InventoryEntry::kSingle, 1, kRing}, {6, 2, InventoryEntry::kStack, 3, kPotion},
                    {6, 3, InventoryEntry::kStack, 1, kPotion}};
    struct Case {
        const char* what;
        uint8_t slot;
        int32_t index;
        uint8_t source;
        int32_t target;
        const char16_t* count;  // the count prompt's answer; null: no prompt
        Lines sent;
    } cases[] = {
        {"onto an empty cell", 1, 0, 0, 19, nullptr, {"CChangeSlotPacket 0 1 20"}},
        {"a single onto a like single", 3, 2, 0, 3, nullptr, {"CChangeSlotPacket 8 3 4 1"}},
        {"a single onto another name", 3, 2, 0, 4, nullptr, {"CChangeSlotPacket 0 3 5"}},
        {"another item onto a stack", 8, 7, 0, 0, nullptr, {"CChangeSlotPacket 0 8 1"}},
        {"a stack of one onto a like stack", 7, 6, 0, 0, nullptr, {"CChangeSlotPacket 8 7 1 1"}},
        {"a stack of five onto a like stack", 1, 0, 0, 1, u"300", {"CChangeSlotPacket 8 1 2 44"}},
        {"a stack of 300 onto a like stack", 9, 8, 0, 0, u"299", {"CChangeSlotPacket 8 9 1 43"}},
        {"a stack of five cancelled", 1, 0, 0, 1, nullptr, {}},
        {"a stack of one onto its own cell", 7, 6, 0, 6, nullptr, {}},
        {"a stack of five onto its own cell", 1, 0, 0, 0, u"2", {"CChangeSlotPacket 8 1 1 2"}},
        {"a shown back pack moved", 6, 5, 0, 19, nullptr, {}},
        {"onto a shown back pack", 1, 0, 0, 5, nullptr, {}},
        {"a back pack's single out", 6, 1, 2, 19, nullptr, {"CBackPackPacket 2 6 1 20 1"}},
        {"a back pack's stack of one out", 6, 3, 2, 19, nullptr, {"CBackPackPacket 2 6 3 20 1"}},
        {"a back pack's stack out", 6, 2, 2, 19, u"2", {"CBackPackPacket 2 6 2 20 2"}},
        {"a back pack's empty cell", 6, 4, 2, 19, nullptr, {}},
        {"a back pack without a window", 5, 1, 2, 19, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DraggedItemCell* cell = Dragged(c.slot, c.index, c.source);
        grid_->OnDropCell(cell, c.target);
        EndDrag(cell);
        const bool asked = std::string(c.what).find("cancelled") != std::string::npos || c.count;
        EXPECT_EQ(PromptOpen(), asked);
        if (asked) AnswerCount(c.count);
        EXPECT_EQ(TakeSent(), c.sent);
    }
    // An action dragged in, and any item while the player is held, change nothing.
    const YPFObject image(2, 6, 0);
    const Rect rect{0, 0, 32, 32};
    auto* action = new DraggedListCell(7, 1, &image, 0, &rect, 16, 16);
    grid_->OnDropCell(action, 19);
    action->EndDrag();
    UserObject* user = PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    user->SetBlockFlags(1, true);
    DraggedItemCell* cell = Dragged(1, 0);
    grid_->OnDropCell(cell, 19);
    EndDrag(cell);
    EXPECT_EQ(TakeSent(), Lines{});
}

// Dropped where no object is: a single item or a back pack's single drops at once, a stack asks
// how many; a shown back pack stays. Dropped on an equipment slot: worn.
TEST_F(ItemDialogs, ItemsDroppedOnTheGroundOrWornAskTheServer) {
    FillInventory();
    MakeGrid();
    items_.windows.emplace_back(6, std::make_unique<Pane>());
    items_.cells = {{6, 1, InventoryEntry::kSingle, 1, kRing}, {6, 2, InventoryEntry::kStack, 3, kPotion}};
    struct Case {
        const char* what;
        uint8_t slot;
        int32_t index;
        uint8_t source;
        const char16_t* count;
        Lines sent;
    } cases[] = {
        {"a single", 3, 2, 0, nullptr, {"CDropPacket 3 1"}},
        {"a stack of one", 7, 6, 0, nullptr, {"CDropPacket 7 1"}},
        {"a stack of five", 1, 0, 0, u"257", {"CDropPacket 1 1"}},
        {"a shown back pack", 6, 5, 0, nullptr, {}},
        {"an empty slot", 30, 29, 0, nullptr, {}},
        {"a back pack's single", 6, 1, 2, nullptr, {"CBackPackPacket 1 6 1 1"}},
        {"a back pack's stack", 6, 2, 2, u"3", {"CBackPackPacket 1 6 2 3"}},
        {"from the manufacture list", 3, 2, 1, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DraggedItemCell* cell = Dragged(c.slot, c.index, c.source);
        ItemsLink::Get().DropDraggedToGround(cell);
        EndDrag(cell);
        EXPECT_EQ(PromptOpen(), c.count != nullptr);
        if (c.count) AnswerCount(c.count);
        EXPECT_EQ(TakeSent(), c.sent);
    }
    for (auto [slot, index, source, sent] : {std::tuple{8, 7, 0, Lines{"CUsePacket 8 5"}},
                                             std::tuple{6, 5, 0, Lines{}},
                                             std::tuple{6, 2, 2, Lines{"CBackPackPacket 3 6 2"}}}) {
        DraggedItemCell* cell = Dragged(static_cast<uint8_t>(slot), index, static_cast<uint8_t>(source));
        cell->Wear();
        EndDrag(cell);
        EXPECT_EQ(TakeSent(), sent) << slot << " from " << source;
    }
}

// The map reads a dragged item's slot and source through the link; a locked item is not
// dragged; the server taking the item away, or putting another in its slot, ends the drag.
TEST_F(ItemDialogs, DraggedItemsFollowTheServer) {
    FillInventory();
    MakeGrid();
    static_cast<InventoryEntry*>(inventory_.Find(3))->SetLocked(1);
    EXPECT_FALSE(grid_->CanDrag(2, Point{}));
    EXPECT_TRUE(grid_->CanDrag(0, Point{}));
    EXPECT_FALSE(grid_->CanDrag(40, Point{}));
    PaneRef<DraggedPane> made = grid_->MakeDraggedCell(0, Point{}, Point{300, 500});
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_EQ(ParentRect(made.Get()), (Rect{284, 484, 316, 516}));
    const ItemsLink& link = ItemsLink::Get();
    EXPECT_EQ(link.GetDraggedKind(made.Get()), ItemsLink::kDraggedItem);
    EXPECT_EQ(link.GetDraggedItemSlot(made.Get()), 1);
    EXPECT_EQ(link.GetDraggedItemSource(made.Get()), 0);
    EXPECT_EQ(link.GetDraggedKind(grid_), ItemsLink::kDraggedOther);
    EXPECT_EQ(link.GetDraggedItemSlot(grid_), -1);

    // Another slot's news, and the same item again (its name in other letters), keep the drag.
    auto add = [](uint8_t slot, const char16_t* name) {
        auto* packet = new SAddInventoryPacket();
        packet->slot = slot;
        packet->name = name;
        return packet;
    };
    auto remove = [](uint8_t slot) {
        auto* packet = new SRemoveInventoryPacket();
        packet->slot = slot;
        return packet;
    };
    for (SPacket* kept : std::initializer_list<SPacket*>{add(2, u"Stone"), add(1, u"RED POTION"), remove(2)}) {
        Event event(EventKind::NetworkData);
        event.packet.reset(kept);
        EXPECT_FALSE(made->OnPacketEvent(&event));
        event.ReleaseOwned();
        EXPECT_TRUE(made->IsRegistered());
    }
    for (SPacket* ending : std::initializer_list<SPacket*>{add(1, u"Blue Potion"), remove(1)}) {
        PaneRef<DraggedPane> dragged = grid_->MakeDraggedCell(0, Point{}, Point{300, 500});
        Event event(EventKind::NetworkData);
        event.packet.reset(ending);
        EXPECT_FALSE(dragged->OnPacketEvent(&event));
        event.ReleaseOwned();
        bin_.Flush();
        EXPECT_EQ(dragged.Get(), nullptr);
    }
    made->EndDrag();
}

// A double-click uses the selected item by its use kind: at once, after an object, item or place
// is picked on the map, or after an argument prompt; flag 0x1000 allows only kind 5, 0x2000
// nothing.
TEST_F(ItemDialogs, ADoubleClickUsesTheItemByItsUseKind) {
    UserObject* user = PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    struct Case {
        uint8_t use;
        uint32_t flags;
        Lines sent;
        int32_t targeting;
        Lines traced;
    } cases[] = {
        {5, 0, {"CUsePacket 1 5"}, 0, {}},
        {2, 0, {}, 1, {}},
        {8, 0, {}, 3, {}},
        {9, 0, {}, 2, {}},
        {1, 0, {}, 0, {"argument 1"}},
        {6, 0, {}, 0, {"argument 6"}},
        {4, 0, {}, 0, {"argument 4"}},
        {0, 0, {}, 0, {}},
        {5, HumanLook::kRestricted, {"CUsePacket 1 5"}, 0, {}},
        {6, HumanLook::kRestricted, {}, 0, {}},
        {5, HumanLook::kShopOpen, {}, 0, {}},
    };
    MakeGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.use) + " " + std::to_string(c.flags));
        inventory_.Set(1, new InventoryEntry(1, kPotion, u"Thing", u"", InventoryEntry::kStack, c.use, 2, 0, 0, {}, 0,
                                             1, 0, u"", kWhite));
        HumanLook look = user->Look();
        look.flags = c.flags;
        user->SetAppearance(look);
        grid_->Select(0);
        grid_->OnItemActivated();
        EXPECT_EQ(TakeSent(), c.sent);
        EXPECT_EQ(map_->GetTargetingMode(), c.targeting);
        if (c.targeting != 0) {
            EXPECT_EQ(map_->GetTargetingItemSlot(), 1);
        }
        EXPECT_EQ(Traced("argument"), c.traced);
        map_->CancelTargeting();
        if (PaneMan::Instance()->TopModal()) PaneMan::Instance()->TopModal()->Close();
        bin_.Flush();
    }
    // An empty cell does nothing.
    grid_->Select(40);
    grid_->OnItemActivated();
    EXPECT_EQ(TakeSent(), Lines{});
}

// While the map waits for an item target, a press on a cell picks its item: for an action at
// once; for an item that asks first, only after the question's first button.
TEST_F(ItemDialogs, APressPicksTheTargetOfAnAimedItemOrAction) {
    PlaceUser(77, 1, Tile(20, 16));
    TakeSent();
    FillInventory();
    inventory_.Set(12, new InventoryEntry(12, kRing, u"Whetstone", u"", InventoryEntry::kStack, 8, 2, 0, 0, {}, 0, 1,
                                          1, u"Sharpen this item?", kWhite));
    inventory_.Set(13, new InventoryEntry(13, kRing, u"Chalk", u"", InventoryEntry::kStack, 8, 2, 0, 0, {}, 0, 1, 0,
                                          u"", kWhite));
    MakeGrid();
    actions_.Set(42, new ActionEntry(1, 0, 8, ActionEntry::kQuietBit, 0, u"Bless", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    const auto press = [&](int32_t index) {
        Rect area;
        grid_->GetContentArea(&area);
        Rect cell;
        grid_->GetCellRect(index, &cell);
        Event event(EventKind::LeftButtonDown);
        event.y = cell.top - area.top + 5;
        event.x = cell.left - area.left + 5;
        grid_->OnContentMouse(&event);
        Event up(EventKind::LeftButtonUp);
        up.y = event.y;
        up.x = event.x;
        grid_->OnContentMouse(&up);
    };
    map_->BeginActionTargeting(42, 8);
    press(2);
    EXPECT_EQ(TakeSent(), Lines({"CUseActionPacket 1 2 2 3"}));
    EXPECT_EQ(map_->GetTargetingMode(), 0);

    map_->BeginItemTargeting(13, 8);
    press(4);
    EXPECT_EQ(TakeSent(), Lines({"CUsePacket 13 8 2 5"}));
    EXPECT_EQ(map_->GetTargetingMode(), 0);

    for (uint32_t answer : {1u, 0u}) {
        map_->BeginItemTargeting(12, 8);
        ASSERT_EQ(map_->GetTargetingMode(), ItemListPane::kItemTargeting);
        press(3);
        auto* question = dynamic_cast<AlertPane*>(PaneMan::Instance()->TopModal());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(TakeSent(), Lines{});
        question->OnCommand(answer == 1 ? question->GetDefaultButton() : question->GetCancelButton(), 0);
        EXPECT_EQ(TakeSent(), answer == 1 ? Lines({"CUsePacket 12 8 2 4"}) : Lines{});
        EXPECT_EQ(map_->GetTargetingMode(), 0);
        bin_.Flush();
    }
    // Outside targeting a press only selects (and raises a shown back pack's window).
    items_.windows.emplace_back(6, std::make_unique<Pane>());
    press(5);
    EXPECT_EQ(TakeSent(), Lines{});
    EXPECT_EQ(grid_->GetSelected(), 5);
    EXPECT_EQ(items_.raised, std::vector<int>({6}));
}

// The cells' tooltips and estimates: an item's name (with a stack's count) in its colour type,
// 7 for an item not known yet; its description, name and icon for the estimate window, which a
// right press shows and the release takes away; an empty cell shows none.
TEST_F(ItemDialogs, CellsShowTheirItemsTooltipAndEstimate) {
    FillInventory();
    inventory_.Set(11, new InventoryEntry(11, kRing, u"Odd Ring", u"0:A:B", InventoryEntry::kSingle, 5, 1, 1, 0, {},
                                          3, 0, 0, u"", kWhite));
    MakeGrid();
    std::u16string text;
    int32_t mode = 0;
    uint8_t value = 0;
    grid_->GetCellToolTip(0, grid_->GetRow(0), &text, &mode, &value);
    EXPECT_EQ(platform::ToUtf8(text), "Red Potion 5");
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(value, 1);
    grid_->GetCellToolTip(10, grid_->GetRow(10), &text, &mode, &value);
    EXPECT_EQ(value, 7);
    grid_->GetCellToolTip(40, grid_->GetRow(40), &text, &mode, &value);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(mode, 1);

    listpane::Estimate estimate;
    grid_->GetCellEstimate(10, &estimate);
    EXPECT_EQ(estimate.text, u"0:A:B");
    EXPECT_EQ(estimate.name, u"Odd Ring");
    EXPECT_EQ(estimate.nameColour, GetColorOfType(4, 7));
    EXPECT_EQ(estimate.icon, kRing);
    grid_->ShowCellEstimate(200, 300, estimate);
    ASSERT_NE(ItemEstimateDialog::Instance(), nullptr);
    EXPECT_FALSE(ItemEstimateDialog::Instance()->IsLarge());
    // A text without a name leaves the window; an empty cell's estimate takes it away.
    grid_->ShowCellEstimate(200, 300, listpane::Estimate{u"1:A", u"", kWhite, 0, kWhite});
    EXPECT_NE(ItemEstimateDialog::Instance(), nullptr);
    grid_->GetCellEstimate(40, &estimate);
    EXPECT_EQ(estimate.icon, 0);
    EXPECT_EQ(estimate.nameColour, GetColorOfType(2, 0));
    grid_->ShowCellEstimate(200, 300, estimate);
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
    grid_->GetCellEstimate(0, &estimate);
    grid_->ShowCellEstimate(200, 300, estimate);
    grid_->HideCellEstimate();
    EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
}

}  // namespace
