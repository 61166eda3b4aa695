// The shortcut bar over the test world's skin and the map screen, with the chat window beside it
// and a real profile in a temporary folder: the chat buttons and the chat toggle, a click against
// a drag, drops kept in the profile, shortcuts dragged off, the blocked character, the server
// ending a drag, the dragged item's tint, slots the profile names that hold nothing, and a key
// using its column.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Message.h"
#include "app/SubjectObserver.h"
#include "app/UserProfile.h"
#include "dialogs/GameAssembly.h"
#include "dialogs/KeyBindingPane.h"
#include "dialogs/chat/ChatDialogs.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/chat/ChatKeys.h"
#include "dialogs/chat/MessageScrollPane.h"
#include "dialogs/items/BackPackDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemsDialogs.h"
#include "dialogs/skills/DraggedActionCell.h"
#include "dialogs/skills/ShortcutDialog.h"
#include "dialogs/skills/SkillsDialogs.h"
#include "frontend/ChatButton.h"
#include "graphics/Canvas.h"
#include "app/ActionTable.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "tests/dialogs/ItemsScreenFixture.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneRef.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/UserObject.h"

namespace shortcutbartest {

namespace {

constexpr int32_t kChatKind = 8;
constexpr uint8_t kMove = EventKind::MouseMove;
constexpr uint8_t kDown = EventKind::LeftButtonDown;
constexpr uint8_t kUp = EventKind::LeftButtonUp;

// What a dragged pane's observers heard of its drop.
class DropHeard : public SubjectObserver {
public:
    void OnNotify(SubjectObserver*, Message* message) override {
        if (message->code != DraggedPane::kDropped) return;
        uint8_t accepted = 9;
        message->GetUInt8(u"Accepted", &accepted);
        heard.push_back(accepted);
    }
    std::vector<int> heard;
};

class ShortcutBar : public ItemsScreen {
protected:
    ShortcutBar() {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer)) oldDir_ = buffer;
        EXPECT_EQ(::chdir(dir_.Path().c_str()), 0);
        ItemsLink::Install(&items_);
        ChatLink::Install(&chat_);
        GameLink::Install(&assembly_);
        SkillsLink::Install(&skills_);
        new UserProfile(u"Bob");
        new ActionInventory();
        PutAction(1, 3, 5, u"Heal");
        PutAction(5, 5, 2, u"Strike");
        PutAction(43, 6, 8, u"Bless");
        PutItem(2, 0x8001, u"Red Potion", InventoryEntry::kStack, 4);
        for (int32_t kind : {ShortcutDialog::kKind, kChatKind})
            testsupport::MakeHolder(skins_, skins_.GetDialogEntry(kind).holder, testsupport::HolderPlace::kGame);
        chatWindow_ = new ChatInputDialog();
        bar_ = new ShortcutDialog();
        skins_.ShowDialog(kChatKind, true);
        skins_.ShowDialog(ShortcutDialog::kKind, true);
        user_ = PlaceUser(77, 1, Tile(20, 16));
        TakeSent();
        UITrace::Take();
    }
    ~ShortcutBar() override {
        if (Pane* dragged = panes_.GetDragPane()) static_cast<DraggedPane*>(dragged)->EndDrag();
        if (KeyBindingPane* keys = KeyBindingPane::Instance()) delete keys;
        delete chatWindow_.Get();
        MessageScrollPane::Destroy();
        bin_.Flush();
        delete ActionInventory::Instance();
        delete UserProfile::Instance();
        SkillsLink::Uninstall(&skills_);
        GameLink::Uninstall(&assembly_);
        ChatLink::Uninstall(&chat_);
        ItemsLink::Uninstall(&items_);
        if (!oldDir_.empty()) {
            EXPECT_EQ(::chdir(oldDir_.c_str()), 0);
        }
    }

    void PutAction(uint8_t slot, uint16_t icon, uint8_t kind, const char16_t* name) {
        ActionInventory::Instance()->Set(
            slot, new ActionEntry(icon, 0, kind, ActionEntry::kQuietBit, 0, name,
                                  (std::u16string(name) + u" label").c_str(), u"", 5, 0, 0, 0, 0, u"", 0));
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    ControlPane* Cells() { return bar_->GetCells(); }
    // A point of a cell (column 0 to 9) on the screen, (dx, dy) from its corner.
    Point Cell(int32_t column, int32_t dx = 10, int32_t dy = 10) {
        return On(Cells(), ShortcutDialog::kCellPitch * column + dx, dy);
    }
    // A place of the map clear of every dialog.
    static Point Open() { return Point{200, 300}; }
    DraggedPane* DragPane() { return static_cast<DraggedPane*>(panes_.GetDragPane()); }
    // The left button held at `from` and moved by (dx, dy).
    void PressAndMove(Point from, int32_t dx, int32_t dy) {
        Mouse(kMove, from);
        Mouse(kDown, from);
        Mouse(kMove, Point{from.y + dy, from.x + dx});
    }
    // A dragged pane carried to `to` and let go of there.
    void CarryTo(Point to) {
        Mouse(kMove, Point{to.y + 1, to.x + 1});
        Mouse(kMove, to);
        Mouse(kUp, to);
        bin_.Flush();
    }
    DraggedActionCell* ActionCell(uint8_t slot) {
        const YPFObject image(2, 6, 0);
        const Rect rect{0, 0, 32, 32};
        return new DraggedActionCell(slot, 0, 0, &image, 0, &rect, 16, 16);
    }
    DraggedItemCell* ItemCell(uint8_t slot) {
        const YPFObject image(2, 1, 1);
        const Rect rect{0, 0, 32, 32};
        return new DraggedItemCell(slot, 0, 0, &image, 0, &rect, 16, 16, DraggedItemCell::kFromInventory);
    }
    std::string Held(int32_t column) {
        int32_t type = -1;
        uint8_t slot = 0;
        if (!Profile().GetShortcut(0, column, &type, &slot)) return "empty";
        return std::to_string(type) + " " + std::to_string(slot);
    }
    // The pixels of the pane drawn alone at (0, 0) of a 64 x 340 canvas, its mask set where the
    // mask test lets a tint through.
    std::vector<uint16_t> Pixels(Pane* pane, bool masked = false) {
        Canvas canvas(340, 64);
        canvas.Create(0);
        Canvas* previous = Canvas::SetCurrent(&canvas);
        canvas.ResetDrawState();
        if (masked) std::memset(canvas.GetMaskBuffer(), 1, static_cast<size_t>(canvas.GetPitch()) * 64);
        pane->Draw(0, 0);
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 340; ++x) out.push_back(canvas.GetPixels()[y * canvas.GetStride() + x]);
        Canvas::SetCurrent(previous);
        return out;
    }
    static uint16_t At(const std::vector<uint16_t>& pixels, int32_t y, int32_t x) {
        return pixels[static_cast<size_t>(y * 340 + x)];
    }
    // Whether a cell (column) has a pixel drawn away from its edges.
    static bool CellDrawn(const std::vector<uint16_t>& pixels, int32_t column) {
        for (int32_t y = 3; y < 27; ++y)
            for (int32_t x = 3; x < 27; ++x)
                if (At(pixels, y, ShortcutDialog::kCellPitch * column + x) != 0) return true;
        return false;
    }

    std::string oldDir_;
    ItemsDialogs items_;
    ChatDialogs chat_;
    GameAssembly assembly_;
    SkillsDialogs skills_;
    PaneRef<ChatInputDialog> chatWindow_;
    PaneRef<ShortcutDialog> bar_;
    UserObject* user_ = nullptr;
};

// The chat button of each chat mode; the bar starts with button 2 alone, and showing a button
// shows it alone, pressed unless it is button 2, without changing the stored index.
TEST_F(ShortcutBar, TheChatButtons) {
    const int32_t table[][2] = {{-1, 5}, {0, 2}, {1, 3}, {2, 4}, {3, 6}, {4, 2}, {-7, 2}};
    for (const auto& row : table) EXPECT_EQ(ShortcutDialog::ChatButtonOfMode(row[0]), row[1]) << row[0];
    ASSERT_NE(Cells(), nullptr);
    const auto look = [&] {
        std::string out;
        for (int32_t b = ShortcutDialog::kFirstChatButton; b <= ShortcutDialog::kLastChatButton; ++b) {
            const ControlPane* button = bar_->GetControl(b);
            out += button->IsShown() != button->IsLayerVisible() ? "?" : button->IsShown() ? "+" : "-";
            out += std::to_string(button->GetValue());
        }
        return out;
    };
    EXPECT_EQ(look(), "+0-0-0-0-0");
    EXPECT_EQ(bar_->GetChatButtonIndex(), 2);
    const struct {
        int32_t shown;
        const char* look;
    } shows[] = {{4, "-0-0+1-0-0"}, {6, "-0-0-0-0+1"}, {2, "+0-0-0-0-0"}, {9, "-0-0-0-0-0"}, {5, "-0-0-0+1-0"}};
    for (const auto& s : shows) {
        SkillsLink::Get().ShowChatButton(s.shown);
        EXPECT_EQ(look(), s.look) << s.shown;
        EXPECT_EQ(bar_->GetChatButtonIndex(), 2);
    }
}

// The chat toggle as Ctrl+Z presses it: the chat collapses under the button of its mode and
// expands again under button 2; the mode changed meanwhile picks its own button. The extra
// toggle acts alike; other commands do nothing.
TEST_F(ShortcutBar, TheChatToggle) {
    // The history slides in steps.
    const auto expanded = [&] {
        Advance(2000);
        return chatWindow_->HasOwnLog();
    };
    const auto shown = [&](int32_t b) {
        const ControlPane* button = bar_->GetControl(b);
        return button->IsShown() && button->IsLayerVisible();
    };
    ASSERT_EQ(chatWindow_->GetMode(), ChatInputDialog::kSay);
    PressChatButton(true);
    EXPECT_FALSE(expanded());
    EXPECT_EQ(bar_->GetChatButtonIndex(), 5);
    EXPECT_TRUE(shown(5));
    EXPECT_EQ(bar_->GetControl(5)->GetValue(), 1);
    EXPECT_FALSE(shown(2));
    PressChatButton(true);
    EXPECT_TRUE(expanded());
    EXPECT_EQ(bar_->GetChatButtonIndex(), 2);
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(5));
    EXPECT_EQ(bar_->GetControl(5)->GetValue(), 0);

    ChatKeys::SwitchMode(chatWindow_.Get(), kActionInputWhisper, chatWindow_->HasOwnLog());
    PressChatButton(true);
    EXPECT_FALSE(expanded());
    EXPECT_TRUE(shown(6));
    EXPECT_EQ(bar_->GetControl(6)->GetValue(), 1);
    // The hand-over's press never expands.
    PressChatButton(false);
    EXPECT_FALSE(expanded());
    PressChatButton(true);
    EXPECT_TRUE(expanded());

    ControlPane* extra = bar_->GetControl(ShortcutDialog::kExtraToggle);
    extra->SetValue(1);
    bar_->OnCommand(ShortcutDialog::kExtraToggle, 0);
    EXPECT_FALSE(expanded());
    extra->SetValue(0);
    bar_->OnCommand(ShortcutDialog::kExtraToggle, 0);
    EXPECT_TRUE(expanded());
    bar_->OnCommand(8, 0);
    bar_->OnCommand(1, 0);
    EXPECT_TRUE(expanded());
}

// An action and an item dropped on cells are kept in the profile (and over a restart), the
// drop reported as not taken so the cell goes home; a drop on a held cell replaces it; an item
// whose back pack window shows is not kept, the drop taken; a drop between cells is refused.
TEST_F(ShortcutBar, DropsAreKeptInTheProfile) {
    DropHeard heard;
    const auto drop = [&](DraggedPane* dragged, Point at) {
        dragged->Attach(&heard, DraggedPane::kDropped);
        CarryTo(at);
        EXPECT_EQ(DragPane(), nullptr);
    };
    drop(ActionCell(5), Cell(1));
    EXPECT_EQ(Held(1), "1 5");
    drop(ItemCell(2), Cell(3, 25, 25));
    EXPECT_EQ(Held(3), "0 2");
    drop(ActionCell(43), Cell(3));
    EXPECT_EQ(Held(3), "1 43");
    EXPECT_EQ(heard.heard, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Traced("shortcut"), Lines({"shortcut 0 1 1 5", "shortcut 0 3 0 2", "shortcut 0 3 1 43"}));

    Inventory::Instance()->Set(9, new InventoryEntry(9, 0x8002, u"Pack", u"", InventoryEntry::kContainer, 5, 1, 0, 4,
                                                     {}, 0, 1, 0, u"", Color{}));
    ItemsLink::Get().OpenBackPack(9);
    ASSERT_TRUE(itemcells::IsBackPackShown(9));
    heard.heard.clear();
    drop(ItemCell(9), Cell(5));
    EXPECT_EQ(Held(5), "empty");
    // Between two cells nothing takes it.
    drop(ItemCell(2), Cell(5, 34));
    EXPECT_EQ(Held(4), "empty");
    EXPECT_EQ(Held(5), "empty");
    EXPECT_EQ(heard.heard, (std::vector<int>{1, 0}));
    EXPECT_EQ(Traced("shortcut"), Lines{});
    // The items stay where they are: nothing went to the server.
    EXPECT_EQ(TakeSent(), Lines{});

    delete UserProfile::Instance();
    new UserProfile(u"Bob");
    EXPECT_EQ(Held(1), "1 5");
    EXPECT_EQ(Held(3), "1 43");
}

// A press that stays inside its box is a click and selects the cell; a move out of it drags the
// shortcut off. Let go of over the map it is removed; over the bar, also over another cell, it
// stays as it was. An empty cell drags nothing.
TEST_F(ShortcutBar, AClickSelectsADragRemoves) {
    Profile().SetShortcut(0, 2, 1, 5);
    Profile().SetShortcut(0, 4, 0, 2);
    Profile().selShortcut = 0;
    PressAndMove(Cell(2), 2, -2);
    EXPECT_EQ(DragPane(), nullptr);
    Mouse(kUp, Point{Cell(2).y - 2, Cell(2).x + 2});
    EXPECT_EQ(Profile().selShortcut, 2);
    // Released over another cell, it is no click.
    PressAndMove(Cell(6), 0, 0);
    Mouse(kUp, Cell(7));
    EXPECT_EQ(Profile().selShortcut, 2);
    // An empty cell: out of the box, no drag; the release over it still selects it.
    PressAndMove(Cell(6), 6, 0);
    EXPECT_EQ(DragPane(), nullptr);
    Mouse(kUp, Cell(6, 16));
    EXPECT_EQ(Profile().selShortcut, 6);

    PressAndMove(Cell(2), 3, 0);
    ASSERT_NE(DragPane(), nullptr);
    EXPECT_FALSE(DragPane()->IsKindOf(&DraggedListCell::classRecord));
    CarryTo(Cell(8));
    EXPECT_EQ(Held(2), "1 5");
    PressAndMove(Cell(4), 0, 5);
    ASSERT_NE(DragPane(), nullptr);
    CarryTo(On(Cells(), 34, 10));
    EXPECT_EQ(Held(4), "0 2");
    EXPECT_EQ(Traced("shortcut"), Lines{});
    PressAndMove(Cell(4), 0, -5);
    CarryTo(Open());
    EXPECT_EQ(Held(4), "empty");
    EXPECT_EQ(Held(2), "1 5");
    EXPECT_EQ(Traced("shortcut"), Lines{"shortcut 0 4 empty"});
    EXPECT_EQ(Inventory::Instance()->FindItem(2) != nullptr, true);
    EXPECT_EQ(TakeSent(), Lines{});
}

// A blocked character's bar takes no press, drag or hover: the events go on.
TEST_F(ShortcutBar, TheBlockedCharacterIsRefused) {
    Profile().SetShortcut(0, 2, 1, 5);
    Profile().selShortcut = 0;
    user_->SetBlockFlags(UserObject::kConfused, true);
    const auto local = [&](uint8_t kind, int32_t x) {
        Event event(kind);
        event.y = 10;
        event.x = ShortcutDialog::kCellPitch * 2 + x;
        return Cells()->OnMouseEvent(&event);
    };
    EXPECT_FALSE(local(kMove, 10));
    EXPECT_FALSE(local(kDown, 10));
    Mouse(kMove, Cell(2));
    EXPECT_EQ(panes_.GetToolTipOwner(), nullptr);
    Mouse(kDown, Cell(2));
    Mouse(kMove, Cell(2, 20, 20));
    EXPECT_EQ(DragPane(), nullptr);
    Mouse(kUp, Cell(2));
    EXPECT_EQ(Profile().selShortcut, 0);
    user_->SetBlockFlags(UserObject::kConfused, false);
    EXPECT_TRUE(local(kMove, 10));
    EXPECT_TRUE(local(kDown, 10));
    EXPECT_TRUE(local(kUp, 10));
    EXPECT_EQ(Profile().selShortcut, 2);
}

// The server putting another action or item where the dragged shortcut points ends the drag
// and keeps the shortcut; news of the same name, other slots and empty slots change nothing.
TEST_F(ShortcutBar, TheServerEndsADrag) {
    Profile().SetShortcut(0, 0, 1, 5);
    Profile().SetShortcut(0, 1, 0, 2);
    const auto action = [](uint8_t page, uint8_t index, const char16_t* name) {
        auto* packet = new SAddActionPacket();
        packet->page = page;
        packet->index = index;
        packet->name = name;
        return packet;
    };
    const auto item = [](uint8_t slot, const char16_t* name) {
        auto* packet = new SAddInventoryPacket();
        packet->slot = slot;
        packet->name = name;
        return packet;
    };
    const struct {
        int32_t column;
        SPacket* packet;
        bool ends;
    } cases[] = {
        {0, action(0, 5, u"STRIKE"), false}, {0, action(0, 6, u"Other"), false}, {0, item(5, u"Other"), false},
        {0, action(0, 5, u"Other"), true},   {1, item(2, u"red potion"), false}, {1, item(3, u"Other"), false},
        {1, action(0, 2, u"Other"), false},  {1, item(2, u"Blue Potion"), true},
    };
    for (const auto& c : cases) {
        PressAndMove(Cell(c.column), 5, 5);
        PaneRef<DraggedPane> dragged = DragPane();
        ASSERT_NE(dragged.Get(), nullptr);
        EXPECT_FALSE(Tell(dragged.Get(), c.packet));
        bin_.Flush();
        EXPECT_EQ(dragged.Get() == nullptr, c.ends) << c.column;
        if (dragged) CarryTo(Cell(c.column));
        Mouse(kUp, Cell(c.column));
    }
    EXPECT_EQ(Held(0), "1 5");
    EXPECT_EQ(Held(1), "0 2");
    EXPECT_EQ(Traced("shortcut"), Lines{});
}

// A dragged item carries its tint multiplied over its picture where the mask lets it; the
// untinted colour (magenta) and a clear one lay nothing over it.
TEST_F(ShortcutBar, TheDraggedItemsTint) {
    const auto dragged = [&](Color tint) {
        Inventory::Instance()->Set(2, new InventoryEntry(2, 0x8001, u"Red Potion", u"", InventoryEntry::kSingle, 5, 1, 0,
                                                         0, {}, 1, 1, 0, u"", tint));
        Profile().SetShortcut(0, 0, 0, 2);
        PressAndMove(Cell(0), 5, 0);
        EXPECT_NE(DragPane(), nullptr);
        const std::vector<uint16_t> pixels = DragPane() ? Pixels(DragPane(), true) : std::vector<uint16_t>{};
        if (DragPane()) CarryTo(Cell(0));
        return pixels;
    };
    const std::vector<uint16_t> plain = dragged(Color{255, 0, 255, 255});
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain, std::vector<uint16_t>(plain.size(), 0)) << "the picture is drawn";
    EXPECT_EQ(dragged(Color{10, 200, 10, 0}), plain);
    EXPECT_NE(dragged(Color{10, 200, 10, 255}), plain);
}

// The cells as pixels: the drop target's cell lit, the selected cell framed, held cells drawn.
// A profile slot that names no action (200) or an inventory slot holding nothing is an empty
// cell, also when loaded from the file: nothing drawn, dragged or shown.
TEST_F(ShortcutBar, CellsAndSlotsNamingNothing) {
    Profile().SetShortcut(0, 0, 1, 5);
    Profile().SetShortcut(0, 1, 0, 2);
    Profile().SetShortcut(0, 3, 1, 200);
    Profile().SetShortcut(0, 4, 0, 30);
    Profile().selShortcut = 6;
    delete UserProfile::Instance();
    new UserProfile(u"Bob");
    ASSERT_EQ(Held(3), "1 200");
    std::vector<uint16_t> pixels = Pixels(Cells());
    EXPECT_TRUE(CellDrawn(pixels, 0));
    EXPECT_TRUE(CellDrawn(pixels, 1));
    for (int32_t column : {2, 3, 4, 5, 6}) EXPECT_FALSE(CellDrawn(pixels, column)) << column;
    // The frame of the selected cell, two pixels wide, in its teal.
    const int32_t left = ShortcutDialog::kCellPitch * 6;
    // 5-6-5 pixels: the teal has far more green and blue than red.
    const auto teal = [](uint16_t p) {
        const int32_t r = (p >> 11) * 2, g = (p >> 5) & 63, b = (p & 31) * 2;
        return p != 0 && g > 3 * r && b > 3 * r;
    };
    for (const Point p : {Point{0, left + 15}, Point{1, left + 15}, Point{29, left + 15}, Point{15, left}, Point{15, left + 29}})
        EXPECT_TRUE(teal(At(pixels, p.y, p.x))) << p.y << " " << p.x;
    EXPECT_EQ(At(pixels, 2, left + 15), 0);
    EXPECT_EQ(At(pixels, 15, left + 2), 0);

    for (int32_t column : {3, 4}) {
        EXPECT_FALSE(Mouse(kMove, Cell(column)) && panes_.GetToolTipOwner() != nullptr) << column;
        PressAndMove(Cell(column), 6, 6);
        EXPECT_EQ(DragPane(), nullptr) << column;
        Mouse(kUp, Cell(column));
    }

    // Carried over a cell, the cell is lit white.
    PaneRef<DraggedPane> carried = ActionCell(5);
    Mouse(kMove, Cell(5));
    pixels = Pixels(Cells());
    const int32_t lit = ShortcutDialog::kCellPitch * 5;
    EXPECT_NE(At(pixels, 15, lit + 15), 0);
    EXPECT_EQ(At(pixels, 15, lit + 15), At(pixels, 1, lit + 1));
    EXPECT_EQ(At(pixels, 15, lit + 31), 0);
    carried->EndDrag();
}

// Key 2 uses the shortcut of column 1 of the row shown.
TEST_F(ShortcutBar, KeyTwoUsesColumnOne) {
    new KeyBindingPane();
    Profile().SetShortcut(0, 1, 1, 1);
    Profile().SetShortcut(0, 0, 1, 43);
    Key('2');
    EXPECT_EQ(TakeSent(), Lines({"CUseActionPacket 0 1"}));
    EXPECT_EQ(Profile().selShortcut, 1);
}

}  // namespace

}  // namespace shortcutbartest
