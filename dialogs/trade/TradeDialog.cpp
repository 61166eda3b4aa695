/*
 * Keeps the four cells of goods in a custom list control, while the dialog around it handles the
 * mode, the price field, the keys, dragging and closing. Goods arrive by a drop from the inventory
 * or in a server list, and ShowEntry then selects the cell and fills the name, price and
 * description controls. Price edits flow back through OnValueChanged into the selected cell.
 * Confirm and SendBuy turn cells into packets; a closing packet from the server leads to SetMode
 * and then Close, in that order. The count dialog and the purchase question hold only numbers and
 * look the shop up again when answered.
 */
#include "dialogs/trade/TradeDialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCellMarks.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/ItemIconControl.h"
#include "graphics/Canvas.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "net/packets/CTradePacket.h"
#include "net/packets/STradePacket.h"
#include "ui/controls/ControlPane.h"
#include "ui/controls/ListPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(TradeDialog, ModelessDialogPane)

// In a namespace of the file's own: the unity build puts several dialogs in one unit.
namespace tradeshop {
namespace {

// Sub-types of the packets sent from here: Confirm opens a shop, Close ends the own shop or a
// visit depending on the mode, and SendBuy buys.
constexpr uint8_t kOpenShop = 0;
constexpr uint8_t kCloseShop = 1;
constexpr uint8_t kLeaveShop = 129;
constexpr uint8_t kBuy = 130;
// Sub-types of the server's shop packets, handled beside STradePacket::kList. The list control
// takes kSoldOut and kCountChanged for itself; kClosing is shared with the dialog, split by the
// packet's value.
constexpr uint8_t kSoldOut = 1;
constexpr uint8_t kCountChanged = 2;
constexpr uint8_t kClosing = 3;
constexpr int kBuyQuestion = 492;
constexpr uint32_t kShopBlock = 1;
// One pixel more than the cell size, which leaves a one-pixel gap between neighbouring cells.
constexpr int32_t kCellStep = 33;
constexpr int32_t kCellSize = 32;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kSlideDirection = 2;
constexpr int32_t kSlideSteps = 3;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kUp = 0x26;
constexpr uint8_t kDown = 0x28;
constexpr size_t kMaxText = 255;
// Colour type used for the name of goods whose known flag is false, in place of their own colour
// type.
constexpr uint8_t kUnknownColour = 7;
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kDropFill{127, 127, 127, 127};

using Goods = TradeDialog::Goods;

// Looked up afresh on each call so that answers arriving late hold no pointer to the dialog. Null
// when there is no skin manager or no shop dialog under this kind.
TradeDialog* ShopDialog() {
    SkinMan* skins = SkinMan::Instance();
    return skins ? dynamic_cast<TradeDialog*>(skins->GetDialog(TradeDialog::kKind)) : nullptr;
}

TextEditControlPane* EditOf(const DialogPane* dialog, int32_t index) {
    return dynamic_cast<TextEditControlPane*>(dialog->GetControl(index));
}

// The digits are plain ASCII, so widening them one by one gives correct UTF-16.
std::u16string Decimal(uint64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Cut(const std::u16string& text) { return text.substr(0, kMaxText); }

void SetTextOf(const DialogPane* dialog, int32_t index, const std::u16string& text) {
    if (TextEditControlPane* edit = EditOf(dialog, index)) edit->SetText(text.c_str());
}

// The column of the four cells. Its value is the selected cell; parts 1 to 4 are the cells while
// it is enabled.
class TradeItemList : public ControlPane {
public:
    // The control's value doubles as the selected cell number, so it runs from 1 to 4 and starts
    // at 1.
    TradeItemList(TradeDialog* owner, const Rect* rect) : ControlPane(rect), owner_(owner) {
        SetMinimum(1);
        SetMaximum(TradeDialog::kCells);
        SetValue(1);
    }

    // Accepts any number: 0, -1 or 5 gives null just like an empty cell, so a raw hit-test result
    // can be passed in. The pointer leads into entries_, and its contents change when the cell is
    // reset.
    const Goods* Valid(int32_t cell) const {
        return cell >= 1 && cell <= TradeDialog::kCells && entries_[cell].valid ? &entries_[cell] : nullptr;
    }
    bool AnyValid() const {
        return std::any_of(entries_.begin() + 1, entries_.end(), [](const Goods& g) { return g.valid; });
    }
    // Empties the cells only. The selection and the texts on show stay as they are, for SetMode
    // and Close to clear.
    void InvalidateAll() {
        for (Goods& g : entries_) g = Goods{};
    }
    void SetAcceptsDrops(bool accepts) { acceptsDrops_ = accepts; }

    // Puts `count` pieces of an inventory slot into the first free cell. A slot met in a cell
    // before that one is already on offer, and the call ends without a change; so it does when the
    // four cells are full or the inventory slot is empty.
    void AddFromInventory(uint8_t slot, uint16_t count) {
        int32_t free = 0;
        for (int32_t n = 1; n <= TradeDialog::kCells && free == 0; ++n) {
            if (!entries_[n].valid)
                free = n;
            else if (entries_[n].slot == slot)
                return;
        }
        const InventoryEntry* item = itemcells::ItemInSlot(slot);
        if (free == 0 || !item) return;
        Goods& g = entries_[free];
        g = Goods{};
        // Zero-filled, so that both read as empty strings if nothing is written into them.
        char16_t help[256] = {}, name[256] = {};
        uint8_t colourType = 0;
        uint32_t known = 0;
        uint16_t icon = 0;
        item->GetEstimate(help, name, &colourType, &known, &icon);
        g.valid = true;
        g.help = help;
        g.name = name;
        g.colourType = colourType;
        g.known = known != 0;
        g.icon = icon;
        g.colour = item->GetTint();
        // The number the player chose, which may be less than the whole stack. The price stays 0
        // from the reset above until one is typed.
        g.count = count;
        g.slot = slot;
        g.display = TradeDialog::DisplayText(g.help);
        // The cell must be selected before the focus moves, because SetFocusedControl gives the
        // price field its focus only when the selected cell holds goods.
        ShowEntry(free);
        owner_->SetFocusedControl(TradeDialog::kPrice);
    }

    // "shop cell N COUNT", or "empty": what the server's messages made of a cell.
    void TraceCell(int32_t cell) const {
        if (!UITrace::IsOn()) return;
        const Goods* g = Valid(cell);
        UITrace::Record("shop cell " + std::to_string(cell) + " " + (g ? std::to_string(g->count) : std::string("empty")));
    }

    // Replaces whatever the cell held, and ignores cell numbers outside 1 to 4. Each ware is also
    // shown, so after a list of several the last valid one in the packet is the selected cell.
    void SetEntry(const STradePacket::Ware& ware) {
        if (ware.cell < 1 || ware.cell > TradeDialog::kCells) return;
        Goods& g = entries_[ware.cell];
        g = Goods{};
        g.valid = true;
        g.icon = ware.icon;
        g.name = Cut(ware.name);
        g.known = ware.known != 0;
        g.colourType = ware.colourType;
        g.price = ware.price;
        g.count = ware.count;
        g.colour = Color{ware.colour.red, ware.colour.green, ware.colour.blue, 255};
        g.help = MapPane::HelpText(ware.helpKey, g.known ? 0 : 1);
        g.display = TradeDialog::DisplayText(g.help);
        TraceCell(ware.cell);
        ShowEntry(ware.cell);
        // Follows ShowEntry on purpose: in mode 1 that call enables the confirm button, and goods
        // set by the server must leave it disabled.
        if (ControlPane* confirm = owner_->GetControl(TradeDialog::kConfirm)) confirm->Disable();
    }

    // Selects a cell and brings the name, price and description controls in line with it. An empty
    // cell blanks them and locks the price. A filled one unlocks the price and the confirm button
    // in mode 1 only; in the other modes the price can be read but not edited.
    void ShowEntry(int32_t cell) {
        if (cell < 1 || cell > TradeDialog::kCells) return;
        TextEditPane* description = owner_->GetDescriptionPane();
        if (description) description->Clear();
        // Must come before the price text is set: OnValueChanged stores the price in the selected
        // cell, so a change raised by SetText would otherwise overwrite the price of the cell
        // shown before.
        SetValue(cell);
        TextEditControlPane* price = EditOf(owner_, TradeDialog::kPrice);
        const Goods* g = Valid(cell);
        if (!g) {
            SetTextOf(owner_, TradeDialog::kName, u"");
            SetTextOf(owner_, TradeDialog::kPrice, u"");
            if (price) price->SetEditable(0, 0);
            return;
        }
        if (description) {
            description->SetStyledText(g->display.c_str());
            if (auto* host = dynamic_cast<ScrollableControlPane*>(owner_->GetControl(TradeDialog::kDescription)))
                host->ScrollTo(0, 0);
        }
        SetTextOf(owner_, TradeDialog::kName, g->name);
        SetTextOf(owner_, TradeDialog::kPrice, Decimal(g->price));
        if (owner_->GetMode() == TradeDialog::kSettingUp) {
            if (price) price->Enable();
            if (ControlPane* confirm = owner_->GetControl(TradeDialog::kConfirm)) confirm->Enable();
        } else if (price) {
            price->SetEditable(0, 0);
        }
    }

    // Prices typed while an empty cell is selected are dropped.
    void SetPrice(uint32_t price) {
        if (Valid(GetValue())) entries_[GetValue()].price = price;
    }

    void ConfirmBuy(uint8_t cell, uint16_t count);

    // True when the message is the list's alone.
    bool HandleTradePacket(const STradePacket& packet) {
        switch (packet.subType) {
        case STradePacket::kList:
            // Returns false after filling the cells, so the dialog gets the list message as well.
            for (const STradePacket::Ware& ware : packet.wares) SetEntry(ware);
            return false;
        case kSoldOut:
            for (uint8_t cell : packet.cells) {
                if (cell < 1 || cell > TradeDialog::kCells) continue;
                entries_[cell] = Goods{};
                TraceCell(cell);
                // Selects the emptied cell and blanks the texts, so nothing of the sold goods
                // stays on show.
                ShowEntry(cell);
            }
            return true;
        case kCountChanged:
            if (packet.value >= 1 && packet.value <= TradeDialog::kCells) {
                entries_[packet.value].count = packet.count;
                TraceCell(packet.value);
            }
            return true;
        case kClosing:
            // With value 1 the shop ends here only once its last goods are gone; while a cell is
            // still filled the message passes on to the dialog, which leaves the shop open. Value
            // 0 also passes on, and there it closes the shop.
            if (packet.value != 1 || AnyValid()) return false;
            // The mode has to be closed before Close runs. In mode 2 or 3 Close would send another
            // request to the server instead of hiding the window.
            owner_->SetMode(TradeDialog::kClosed);
            owner_->Close();
            return true;
        default: return false;
        }
    }

    bool OnPacketEvent(Event* event) override {
        const auto* packet = dynamic_cast<const STradePacket*>(event->packet.get());
        return packet && HandleTradePacket(*packet);
    }

    int32_t GetLastPart() const override { return LastPartWhileEnabled(TradeDialog::kCells); }

    void GetPartRect(int32_t part, Rect* out) const override {
        if (part >= 1 && part <= TradeDialog::kCells)
            *out = CellRect(part);
        else
            ControlPane::GetPartRect(part, out);
    }

    // Cell 1 spans rows 0 to 32, cell 2 rows 33 to 65 and cell 4 rows 99 to 131, relative to the
    // control. Drawing and hit testing both build on this.
    static Rect CellRect(int32_t cell) {
        const int32_t top = (cell - 1) * kCellStep;
        return Rect{top, 0, top + kCellSize, kCellSize};
    }

    // Reached through the dialog's OnKeyEvent when no price is being edited. The selection stops
    // at cells 1 and 4 without wrapping round.
    bool OnKeyEvent(Event* event) override {
        if (event->kind != EventKind::KeyDown) return false;
        if (event->key == kUp && GetValue() > 1) ShowEntry(GetValue() - 1);
        if (event->key == kDown && GetValue() < TradeDialog::kCells) ShowEntry(GetValue() + 1);
        return false;
    }

    bool OnMouseEvent(Event* event) override {
        const int32_t hit = HitTest(event->y, event->x);
        switch (event->kind) {
        case EventKind::LeftButtonDown:
            if (hit >= 1) ShowEntry(hit);
            return true;
        case EventKind::LeftButtonDoubleClick: {
            const Goods* g = Valid(hit);
            if (!g || owner_->GetMode() != TradeDialog::kVisiting) return true;
            // A stack of two or more asks for the number first; otherwise a single piece goes
            // straight to the purchase question.
            if (g->count >= 2)
                AskCount(static_cast<uint8_t>(hit), true);
            else
                ConfirmBuy(static_cast<uint8_t>(hit), 1);
            return true;
        }
        case EventKind::RightButtonDown: {
            const Goods* g = Valid(hit);
            if (!g) return true;
            Point origin;
            // Mouse positions are relative to this control, while the estimate window is placed on
            // the screen, so the control's absolute position is added.
            if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
            const Color nameColour = GetColorOfType(4, g->known ? g->colourType : kUnknownColour);
            ItemEstimateDialog::Replace(origin.y + event->y, origin.x + event->x,
                                        {g->help, g->name, nameColour, g->icon, g->colour});
            return true;
        }
        case EventKind::RightButtonUp: ItemEstimateDialog::DeleteCurrent(); return true;
        default: return ControlPane::OnMouseEvent(event);
        }
    }

    // Takes items dragged from the inventory while the dialog is in mode 1. The class check at the
    // top is what makes the later cast to DraggedItemCell valid.
    bool OnDragEvent(Event* event) override {
        if (!IsEnabled() || !acceptsDrops_ || !event->pane || !event->pane->IsKindOf(&DraggedItemCell::classRecord))
            return false;
        if (event->kind == EventKind::DragOver) {
            const bool free = std::any_of(entries_.begin() + 1, entries_.end(), [](const Goods& g) { return !g.valid; });
            if (!free || HitTest(event->y, event->x) < 0) return false;
            // Part 0 stands for the whole column: Draw tints all of it, not one cell, since
            // AddFromInventory picks the cell itself.
            SetDropTarget(0);
            return true;
        }
        if (event->kind != EventKind::DragDrop) return false;
        const auto* dragged = static_cast<const DraggedItemCell*>(event->pane);
        if (dragged->GetSource() != DraggedItemCell::kFromInventory) return false;
        const InventoryEntry* item = itemcells::ItemInSlot(dragged->GetSlot());
        if (!item) return true;
        uint8_t kind = 0;
        uint16_t count = 0;
        item->GetAttributes(&kind, &count, nullptr, nullptr, nullptr, nullptr);
        // Items that cannot be split, and stacks of one piece, go in at once; for larger stacks
        // the count dialog asks how many.
        if (kind == InventoryEntry::kSingle || kind == InventoryEntry::kContainer || count == 1)
            AddFromInventory(dragged->GetSlot(), 1);
        else
            AskCount(dragged->GetSlot(), false);
        return true;
    }

    void Draw(int32_t top, int32_t left) override {
        const Rect own = GetRect();
        for (int32_t n = 1; n <= TradeDialog::kCells; ++n) {
            Rect r = CellRect(n);
            // Cell rects are relative to the control, so both the parent's offset and the
            // control's own position are added. With top 50 and own.top 100, cell 2 is drawn at
            // rows 183 to 215. The tint below starts from the control's own rect and needs only
            // the parent's offset.
            Rect::Offset(r, left + own.left, top + own.top);
            if (const Goods* g = Valid(n))
                if (ItemImageLib* items = ItemImageLib::Instance()) items->DrawIcon(g->icon, r, 0, g->count, g->colour);
            itemcells::DrawCellMarks(r, GetValue() == n, false);
        }
        Canvas* canvas = Canvas::GetCurrent();
        if (GetDropTargetPart() == 0 && canvas) {
            Rect all = own;
            Rect::Offset(all, left, top);
            canvas->SetDrawMode(DrawMode::Normal);
            canvas->SetColor(kDropFill);
            canvas->FillRect(&all);
        }
    }

private:
    void AskCount(uint8_t index, bool buying);

    TradeDialog* owner_;
    // One element more than there are cells: index 0 stays unused so that cell numbers index
    // directly, and searches start at begin() + 1.
    std::array<Goods, TradeDialog::kCells + 1> entries_{};
    bool acceptsDrops_ = false;
};

TradeItemList* ListOf(const DialogPane* dialog) { return dynamic_cast<TradeItemList*>(dialog->GetControl(TradeDialog::kList)); }

// How many pieces: of an inventory stack put into the shop, or of a cell bought. The list is
// looked up when the answer comes, so a shop gone meanwhile hears nothing.
class TradeItemCountDialog final : public itemcount::CountDialog {
public:
    // The index is a cell number when buying and an inventory slot when putting goods out. Exactly
    // one of the two marks is 3, and it decides which way Take goes. Only the inventory case shows
    // a picture of the item.
    TradeItemCountDialog(uint8_t index, bool buying)
        : index_(index), buyMark_(buying ? 3 : 0), putMark_(buying ? 0 : 3) {
        Build([this](const Rect& rect) -> ControlPane* { return putMark_ == 3 ? itemcount::SlotPicture(index_, rect) : nullptr; });
    }

private:
    void Take(uint32_t typed) override {
        const auto count = static_cast<uint16_t>(typed);
        TradeDialog* dialog = ShopDialog();
        TradeItemList* list = dialog ? ListOf(dialog) : nullptr;
        if (count == 0 || !list) return;
        // The stack or cell is read again here because it may have shrunk while the dialog was
        // open. If 10 pieces were there at first and 4 are left, an answer of 6 is dropped.
        if (putMark_ == 3 && buyMark_ == 0) {
            const InventoryEntry* item = itemcells::ItemInSlot(index_);
            uint16_t stack = 0;
            if (item) item->GetAttributes(nullptr, &stack, nullptr, nullptr, nullptr, nullptr);
            if (item && count <= stack) list->AddFromInventory(index_, count);
        } else if (buyMark_ == 3 && putMark_ == 0) {
            const Goods* g = list->Valid(index_);
            if (g && count <= g->count) list->ConfirmBuy(index_, count);
        }
    }

    uint8_t index_;
    uint8_t buyMark_;
    uint8_t putMark_;
};

// Defined down here because the count dialog needs the complete list class, and the list needs the
// dialog's constructor.
void TradeItemList::AskCount(uint8_t index, bool buying) { new TradeItemCountDialog(index, buying); }

// The question's answer: 1 buys through the shop dialog of the moment.
class BuyAnswer final : public FunctionObject {
public:
    // Holds numbers rather than pointers, so the answer can outlive the goods or the visit;
    // SendBuy checks both again.
    BuyAnswer(uint8_t cell, uint16_t count) : cell_(cell), count_(count) {}
    void Call(uint32_t value) override {
        if (value != 1) return;
        if (TradeDialog* dialog = ShopDialog()) dialog->SendBuy(cell_, count_);
    }
    size_t GetSize() const override { return sizeof(*this); }

private:
    uint8_t cell_;
    uint16_t count_;
};

// Only asks; nothing is sent until BuyAnswer gets a 1. The total is for the question alone, as the
// purchase itself carries just the cell and the count.
void TradeItemList::ConfirmBuy(uint8_t cell, uint16_t count) {
    const Goods* g = Valid(cell);
    if (!g) return;
    // Price times count in 64 bits: 999,999,999 x 65,535 does not fit 32.
    const uint64_t total = static_cast<uint64_t>(g->price) * count;
    const LanguageMan* language = LanguageMan::Instance();
    const std::u16string countText = Decimal(count), totalText = Decimal(total);
    const std::u16string question =
        language ? language->Format(kBuyQuestion, {g->name, countText, totalText}) : g->name + u" " + totalText;
    new AlertPane(question.c_str(), nullptr, 0, 1, new BuyAnswer(cell, count));
}

}  // namespace
}  // namespace tradeshop

// The skin supplies the ordinary controls, and the callback supplies the list for control 6. Each
// control is checked before use, so a skin lacking one leaves out that piece; description_ then
// stays null, which is why later code tests it.
TradeDialog::TradeDialog() {
    const SkinMan::CustomControlMaker custom = [this](SkinCustomControl* made) {
        if (made->index == kList) made->control = new tradeshop::TradeItemList(this, &made->rect);
    };
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &custom, nullptr);
    if (auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(kDescription))) {
        const Rect r = host->GetRect();
        description_ = new TextEditPane(r.Width(), r.Height(), 1, tradeshop::kBlack, tradeshop::kWhite, 0, 1, 0);
        description_->SetEditable(0, 0);
        host->SetPane(description_);
    }
    if (ControlPane* background = GetControl(kBackground)) background->SetInputFlags(InputClass::Mouse, 0);
    if (auto* name = dynamic_cast<StaticTextControlPane*>(GetControl(kName))) {
        name->SetMaxLines(1);
        name->SetJustification(2);
        name->SetTextColor(&tradeshop::kBlack);
    }
    if (TextEditControlPane* price = tradeshop::EditOf(this, kPrice)) {
        // Nine digits reach at most 999,999,999, which fits the 32-bit price.
        price->SetMaxLength(9);
        price->GetTextPane()->SetJustification(1);
        price->SetTextColor(&tradeshop::kWhite);
        price->SetEditable(0, 0);
    }
    if (ControlPane* confirm = GetControl(kConfirm)) confirm->Disable();
}

TradeDialog::~TradeDialog() = default;

const TradeDialog::Goods* TradeDialog::GetGoods(int32_t cell) const {
    const tradeshop::TradeItemList* list = tradeshop::ListOf(this);
    return list ? list->Valid(cell) : nullptr;
}

int32_t TradeDialog::GetSelectedCell() const {
    const tradeshop::TradeItemList* list = tradeshop::ListOf(this);
    return list ? list->GetValue() : 0;
}

// The test for i == 2 keeps a dropped ':' from counting as part of a run: "x::a" still gives a
// break and then "a". "xx::a:b" gives a break, "a", a break and "b". Texts of two characters or
// fewer come out empty.
std::u16string TradeDialog::DisplayText(const std::u16string& help) {
    std::u16string out;
    for (size_t i = 2; i < help.size(); ++i) {
        if (help[i] != u':')
            out.push_back(help[i]);
        else if (i == 2 || help[i - 1] != u':')
            out.push_back(u'\r');
    }
    return out;
}

// Mode 1 starts with empty cells, while modes 2 and 3 keep them and show the first. Mode 0 empties
// the cells but hides no dialog and leaves the user's block flag set; Close does both.
void TradeDialog::SetMode(uint8_t mode) {
    if (mode != mode_ && UITrace::IsOn()) UITrace::Record("shop " + std::to_string(mode));
    // Set before the list is touched, because ShowEntry reads the mode to decide whether the price
    // can be edited.
    mode_ = mode;
    tradeshop::SetTextOf(this, kName, u"");
    TextEditControlPane* price = tradeshop::EditOf(this, kPrice);
    if (price) price->SetEditable(0, 0);
    if (mode != kVisiting && description_) description_->Clear();
    tradeshop::TradeItemList* list = tradeshop::ListOf(this);
    ControlPane* confirm = GetControl(kConfirm);
    if (mode == kClosed) {
        if (list) list->InvalidateAll();
        if (confirm) confirm->Disable();
    } else {
        if (UserObject* user = UserObject::Instance()) user->SetBlockFlags(tradeshop::kShopBlock, true);
        if (mode == kSettingUp) {
            if (price) {
                price->Enable();
                price->SetFocusable(1);
                price->SetEditable(0, 0);
            }
            if (list) list->InvalidateAll();
            if (confirm) confirm->Show(true);
        } else {
            if (list) list->ShowEntry(1);
            if (price) {
                price->Disable();
                price->SetFocusable(0);
            }
            if (confirm) confirm->Show(false);
        }
    }
    if (list) list->SetAcceptsDrops(mode == kSettingUp);
}

// Works in two rounds for modes 2 and 3: the first call empties the cells, sends the request and
// returns with the mode unchanged. The server's closing message then sets mode 0 and calls again,
// which hides the shop and the inventory and lifts the block flag. In modes 0 and 1 one call does
// it all.
void TradeDialog::Close() {
    if (tradeshop::TradeItemList* list = tradeshop::ListOf(this)) list->InvalidateAll();
    if (description_) description_->Clear();
    tradeshop::SetTextOf(this, kPrice, u"");
    SetFocusedControl(-1);
    if (mode_ == kOwnShop || mode_ == kVisiting) {
        auto* packet = new CTradePacket();
        packet->subType = mode_ == kOwnShop ? tradeshop::kCloseShop : tradeshop::kLeaveShop;
        MapPane::Send(packet);
        return;
    }
    SetMode(kClosed);
    if (SkinMan* skins = SkinMan::Instance()) {
        skins->ShowDialog(kKind, false);
        skins->ShowDialog(kInventoryKind, false);
    }
    if (UserObject* user = UserObject::Instance()) user->SetBlockFlags(tradeshop::kShopBlock, false);
}

void TradeDialog::SendBuy(uint8_t cell, uint16_t count) {
    // Checked again because the question may be answered after the visit has ended or the cell has
    // sold out.
    if (cell < 1 || cell > kCells || mode_ != kVisiting || !GetGoods(cell)) return;
    auto* packet = new CTradePacket();
    packet->subType = tradeshop::kBuy;
    packet->AddSlot(cell, count);
    MapPane::Send(packet);
}

// The old control loses its focus before the new one gains it, and -1 leaves no control focused.
// The price field is told of its focus only while the selected cell holds goods.
void TradeDialog::SetFocusedControl(int32_t index) {
    if (ControlPane* old = GetControl(focused_)) old->OnKillFocus();
    if (ControlPane* now = GetControl(index)) {
        if (index != kPrice || GetGoods(GetSelectedCell())) now->OnSetFocus();
    }
    focused_ = index;
}

void TradeDialog::Confirm() {
    auto* packet = new CTradePacket();
    packet->subType = tradeshop::kOpenShop;
    for (int32_t n = 1; n <= kCells; ++n)
        if (const Goods* g = GetGoods(n)) packet->AddItem(g->slot, g->count, g->price);
    // With no goods there is nothing to open. This is the one path on which the packet does not go
    // to Send, so it is deleted here.
    if (packet->buys.empty()) {
        delete packet;
        return;
    }
    MapPane::Send(packet);
    if (SkinMan* skins = SkinMan::Instance()) skins->SlideDialog(kInventoryKind, tradeshop::kSlideDirection, false, tradeshop::kSlideSteps);
}

void TradeDialog::OnCommand(int32_t index, int32_t) {
    if (index == kConfirm && mode_ == kSettingUp)
        Confirm();
    else if (index == kClose)
        Close();
}

// Reduces the price text to its digits and stores the number in the selected cell. "1a2" becomes
// 12; a text whose first digit is 0, such as "012", is cleared and gives 0.
void TradeDialog::OnValueChanged(int32_t index, int32_t, int32_t, bool) {
    TextEditControlPane* price = tradeshop::EditOf(this, kPrice);
    if (index != kPrice || !price || filtering_) return;
    std::u16string text = tradeshop::Cut(price->GetText());
    std::u16string digits;
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9') digits.push_back(c);
    if (!digits.empty() && digits[0] == u'0') digits.clear();
    // Raised around the calls below so that a change they report returns at the top instead of
    // filtering again.
    filtering_ = true;
    price->SetText(digits.c_str());
    price->GetTextPane()->SetSelection(static_cast<int32_t>(digits.size()), static_cast<int32_t>(digits.size()));
    filtering_ = false;
    uint32_t value = 0;
    for (char16_t c : digits) value = value * 10 + static_cast<uint32_t>(c - u'0');
    if (tradeshop::TradeItemList* list = tradeshop::ListOf(this)) list->SetPrice(value);
}

// A left press on a focusable control moves the key focus there and ends the message; other
// messages go to the base class. SetMode makes the price field unfocusable in modes 2 and 3.
void TradeDialog::OnNotify(SubjectObserver* subject, Message* message) {
    if (message && message->code == ControlPane::kLeftDown) {
        void* sender = nullptr;
        if (message->GetPointer(u"Control", &sender)) {
            const int32_t index = FindControl(static_cast<const ControlPane*>(sender));
            if (index != -1 && GetControl(index)->IsFocusable()) {
                SetFocusedControl(index);
                return;
            }
        }
    }
    DialogPane::OnNotify(subject, message);
}

// The class check here is what lets the key and IME handlers cast the result to a text edit.
ControlPane* TradeDialog::EditingControl() const {
    ControlPane* focus = GetControl(focused_);
    if (mode_ != kSettingUp || !IsShown() || !focus || !focus->IsKindOf(&TextEditControlPane::classRecord)) return nullptr;
    return focus;
}

bool TradeDialog::OnKeyEvent(Event* event) {
    if (event->kind != EventKind::KeyDown && event->kind != EventKind::Character) return false;
    if (ControlPane* focus = EditingControl()) {
        // The first press of Return or Escape ends editing; auto-repeats go to the text. Escape
        // therefore needs a second press to close the shop, and holding it down while editing does
        // not do so at once.
        if (event->kind == EventKind::KeyDown && (event->key == tradeshop::kReturn || event->key == tradeshop::kEscape) && event->repeat == 0)
            SetFocusedControl(-1);
        else
            static_cast<TextEditControlPane*>(focus)->GetTextPane()->OnKeyEvent(event);
        return true;
    }
    if (event->kind != EventKind::KeyDown) return false;
    // Escape closes in modes 0 and 1 only; an open shop or a visit is ended by the close button.
    if (event->key == tradeshop::kEscape && (mode_ == kClosed || mode_ == kSettingUp)) {
        Close();
        return true;
    }
    if (tradeshop::TradeItemList* list = tradeshop::ListOf(this)) list->OnKeyEvent(event);
    return false;
}

bool TradeDialog::OnImeEvent(Event* event) {
    ControlPane* focus = EditingControl();
    if (!focus || !event->IsIme()) return false;
    static_cast<TextEditControlPane*>(focus)->GetTextPane()->OnImeEvent(event);
    return true;
}

bool TradeDialog::OnMouseEvent(Event* event) {
    const bool holding = GetFocusPart() == 0;
    switch (event->kind) {
    case EventKind::LeftButtonDown:
        if (HitTest(event->y, event->x) != 0) break;
        // Holding part 0 as the focus marks a drag in progress until the button is released;
        // anchor_ keeps the grabbed point relative to the dialog.
        SetFocus(0);
        anchor_ = Point{event->y, event->x};
        return true;
    case EventKind::MouseMove: {
        if (!holding) {
            if (HitTest(event->y, event->x) == 0) return true;
            break;
        }
        Point at;
        if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&at, this);
        const Rect& own = GetRect();
        int32_t left = at.x + event->x - anchor_.x, top = at.y + event->y - anchor_.y;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        // Keeps the far edge at 799 or less: a dialog 300 wide stops at left 499. The same holds
        // downwards, with 599 as the limit.
        if (left + own.Width() >= tradeshop::kScreenWidth) left = tradeshop::kScreenWidth - 1 - own.Width();
        if (top + own.Height() >= tradeshop::kScreenHeight) top = tradeshop::kScreenHeight - 1 - own.Height();
        // Moves by the difference from the present position, since left and top are screen
        // coordinates.
        OffsetPosition(left - at.x, top - at.y);
        return true;
    }
    case EventKind::LeftButtonUp:
        if (!holding) break;
        SetFocus(-1);
        return true;
    default: break;
    }
    return ModelessDialogPane::OnMouseEvent(event);
}

bool TradeDialog::OnPacketEvent(Event* event) {
    const auto* packet = dynamic_cast<const STradePacket*>(event->packet.get());
    if (!packet || packet->subType != tradeshop::kClosing) return ModelessDialogPane::OnPacketEvent(event);
    // The mode is cleared first so that Close takes its local path and does not send the request
    // again. Other values are consumed without effect; the list has dealt with value 1 before.
    if (packet->value == 0) {
        SetMode(kClosed);
        Close();
    }
    return true;
}
