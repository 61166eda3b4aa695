/*
 * Builds the dialogs that ask for one item and turns the picked row into the reply. The base
 * constructor lets the skin create the controls, then puts an ItemListPane into the skin's list
 * host and observes it. Activating a row sends a CMerchantPacket that echoes the step's context,
 * number and value, then raises kAnswered, on which the dialog hides. One list class serves both
 * dialogs: its mode decides where the rows come from, how they are drawn and which kind of answer
 * goes out.
 */
#include "dialogs/skills/NPCItemsDialog.h"

#include <cstdio>
#include <map>

#include "app/Color.h"
#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/YPFState.h"
#include "net/packets/CMerchantPacket.h"
#include "net/packets/SMerchantPacket.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/Inventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(NPCItemDialogBase, ModalDialogPane)
DEFINE_CLASS_RECORD(NPCServerItemDialog, NPCItemDialogBase)
DEFINE_CLASS_RECORD(NPCClientItemDialog, NPCItemDialogBase)

namespace npcitems {

namespace {

constexpr uint32_t kWares = 0;
constexpr uint32_t kOwnItems = 1;
// The answers' kinds: a ware's name, an inventory slot.
constexpr uint8_t kWareAnswer = 4;
constexpr uint8_t kSlotAnswer = 5;
constexpr Color kRowSelectedBand{127, 127, 127, 127};
constexpr Color kRowWhite{255, 255, 255, 255};
constexpr int32_t kRowBandHeight = 32;
constexpr int32_t kRowTextLeft = 40;
constexpr int32_t kRowCountRight = 30;
constexpr int32_t kRowCountBottom = 30;
constexpr int32_t kRowNameTop = 4;
constexpr int32_t kRowNameBottom = 41;
// The item icons: object (icon XOR 0x8000) of the Icon archive's entry 1.
constexpr uint32_t kRowIconSlot = 2;
constexpr uint32_t kRowIconEntry = 1;
constexpr uint16_t kRowIconBase = 0x8000;

// A shorter text comes back whole, since substr stops at the end of the string.
std::u16string CutName(const std::u16string& text) { return text.substr(0, static_cast<size_t>(kMaxName)); }

class ItemListPane final : public List {
public:
    // For the player's own items this already makes the rows; for wares it just records the page,
    // and the rows wait for SetContents.
    ItemListPane(int16_t width, uint32_t mode) : List(width, kRowHeight, 0, 1, 1), mode_(mode) { SetPage(0); }

    // The player's list shows 18 slots from the page's first on.
    void SetPage(int32_t page) {
        page_ = page;
        if (mode_ != kOwnItems) return;
        // Slots count from 1: page 0 gives 0 * 18 + 1 = 1, so slots 1 to 18, and page 1 would
        // begin at 19.
        const auto first = static_cast<uint8_t>(page * kSlotsShown + 1);
        RemoveAll();
        // A row keeps the slot number alone. The item is looked up when the row is drawn, so the
        // list follows changes in the inventory without being refilled.
        for (int32_t i = 0; i < kSlotsShown; ++i) AddRow(TData{static_cast<uint16_t>(static_cast<uint8_t>(first + i)), 0, {}, {}});
    }

    void SetContents(const SMerchantPacket& packet) {
        // These three are stored before the mode check because the reply carries them in both
        // modes.
        context_ = packet.context;
        number_ = packet.number;
        value_ = packet.value;
        if (mode_ != kWares) return;
        RemoveAll();
        caption_ = CutName(packet.argument);
        for (const SMerchantPacket::Ware& ware : packet.wares)
            AddRow(TData{ware.icon, ware.number, CutName(ware.name), CutName(ware.description)});
    }

    // Sends the answer for the selected row, then tells the observers. The confirm button comes
    // through here too, by way of OnCommand. A negative or outdated selection sends nothing.
    void OnItemActivated() override {
        const int32_t selected = GetSelected();
        if (selected < 0 || selected >= GetCount()) return;
        auto* packet = new CMerchantPacket();
        packet->context = context_;
        packet->number = number_;
        packet->value = value_;
        if (mode_ == kWares) {
            packet->kind = kWareAnswer;
            packet->firstText = CutName(GetRow(selected).name);
        } else {
            packet->kind = kSlotAnswer;
            // The row's icon field holds the slot here, and SetPage already cut it to a byte, so
            // this cast loses nothing.
            packet->answer = static_cast<uint8_t>(GetRow(selected).icon);
        }
        MapPane::Send(packet);
        // Raised after the packet is handed over, because the dialog hides itself in response.
        Message message(kAnswered);
        Notify(&message);
    }

    void DrawCell(int32_t index, const TData& row, const Rect& cell) override {
        Canvas* canvas = Canvas::GetCurrent();
        if (!canvas) return;
        canvas->SetDepthMode(0);
        canvas->SetDrawMode(DrawMode::Normal);
        // The band goes down before the icon and the text so that they stay on top of it. It
        // starts 40 pixels in, which leaves the icon's area unshaded.
        if (index == GetSelected()) {
            const Rect band{cell.top, cell.left + kRowTextLeft, cell.top + kRowBandHeight, cell.right};
            canvas->SetColor(kRowSelectedBand);
            canvas->FillRect(&band);
        }
        if (mode_ == kWares) {
            DrawItem(cell, row.icon, 0, row.name.c_str());
            return;
        }
        const Inventory* inventory = Inventory::Instance();
        // An empty slot draws no icon or text, yet its row can still be selected and answered.
        if (const InventoryEntry* item = inventory ? inventory->FindItem(static_cast<uint8_t>(row.icon)) : nullptr)
            DrawItem(cell, item->GetIcon(), item->GetStackCount(), item->GetName());
    }

private:
    // The icon as a fresh player of its object shows it: the player is asked once per icon.
    void DrawItem(const Rect& cell, uint16_t icon, uint32_t count, const char16_t* name) {
        Canvas* canvas = Canvas::GetCurrent();
        // The XOR flips the top bit of the icon: 0x8005 becomes object 0x0005.
        const YPFObject object(kRowIconSlot, kRowIconEntry, static_cast<uint16_t>(icon ^ kRowIconBase));
        if (ImageLib* images = ImageLib::Instance()) {
            canvas->SetDrawMode(DrawMode::Normal);
            images->DrawState(object, FirstLook(object), cell.top, cell.left);
        }
        FontImageLib* fonts = FontImageLib::Instance();
        if (!fonts) return;
        canvas->SetColor(kRowWhite);
        // Wares pass a count of 0 and single items 1, so neither shows a number.
        if (count > 1) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%u", count);
            // The digits are plain ASCII, so widening them one by one gives valid UTF-16.
            const std::u16string text(digits, digits + std::char_traits<char>::length(digits));
            const int32_t width = fonts->GetTextWidth(text.c_str(), -1);
            // Aligns the count to the right: its end stays 30 pixels into the cell, so a text 12
            // pixels wide starts at 18.
            fonts->DrawText(text.c_str(), Point{cell.top + kRowCountBottom, cell.left + kRowCountRight - width}, -1);
        }
        const Rect nameRect{cell.top + kRowNameTop, cell.left + kRowTextLeft, cell.top + kRowNameBottom, cell.right};
        fonts->DrawTextInRect(name, &nameRect, 0);
    }

    YPFDrawInfo FirstLook(const YPFObject& object) {
        // The object number is enough as the key, because DrawItem uses the same slot and entry
        // for all icons.
        const auto found = looks_.find(object.object);
        if (found != looks_.end()) return found->second;
        YPFDrawInfo info;
        YPFState(object.slot, object.entry, object.object, 0).GetDrawInfo(info);
        looks_.emplace(object.object, info);
        return info;
    }

    uint32_t mode_;
    int32_t page_ = -1;
    uint8_t context_ = 0;
    uint32_t number_ = 0;
    uint16_t value_ = 0;
    std::u16string caption_;
    std::map<uint16_t, YPFDrawInfo> looks_;
};

}  // namespace

// Either cast may fail: the control may be missing or no scroll host, and the host may hold
// another kind of pane. A null passes through dynamic_cast as null.
List* ListOf(const DialogPane* dialog) {
    const auto* host = dynamic_cast<const ScrollableControlPane*>(dialog->GetControl(kList));
    return host ? dynamic_cast<List*>(host->GetPane()) : nullptr;
}

}  // namespace npcitems

NPCItemDialogBase::NPCItemDialogBase(int32_t kind, uint32_t mode, const SMerchantPacket& packet) : kind_(kind) {
    // The skin has to create the controls first; the GetControl calls below depend on them.
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kind, this, nullptr, nullptr);
    if (auto* host = dynamic_cast<ScrollableControlPane*>(GetControl(npcitems::kList))) {
        auto* list = new npcitems::ItemListPane(static_cast<int16_t>(host->GetRect().Width()), mode);
        // Filled before the dialog attaches itself, so filling the list cannot call back into a
        // dialog still under construction.
        list->SetContents(packet);
        list->Attach(this, npcitems::kAnswered);
        list->Attach(this, listpane::kSelected);
        host->SetPane(list);
        list_ = list;
    }
    if (auto* text = dynamic_cast<TextEditControlPane*>(GetControl(npcitems::kText))) text->SetStyledText(packet.text.c_str());
}

// This body runs before the base class destructor, and it needs the list to be still alive at that
// point. list_ stays null when the skin offered no host.
NPCItemDialogBase::~NPCItemDialogBase() {
    if (list_) {
        list_->Detach(this, npcitems::kAnswered);
        list_->Detach(this, listpane::kSelected);
    }
}

// The answer hides the dialog before the confirm button's command does.
void NPCItemDialogBase::Hide() {
    if (!IsShown()) return;
    // SkinMan is asked to hide by kind, so first it must still hold this very dialog. One that was
    // already replaced hides itself and leaves its successor on screen.
    if (SkinMan* skins = SkinMan::Instance(); skins && skins->GetDialog(kind_) == this)
        skins->ShowDialog(kind_, false);
    else
        Show(false);
}

void NPCItemDialogBase::OnNotify(SubjectObserver* subject, Message* message) {
    if (subject == list_ && message->code == npcitems::kAnswered) {
        Hide();
    } else if (subject == list_ && message->code == listpane::kSelected) {
        OnSelected();
    } else {
        ModalDialogPane::OnNotify(subject, message);
    }
}

// Confirming with no row selected closes the dialog without an answer. With a row selected the
// notification has already hidden it, and the second Hide returns early.
void NPCItemDialogBase::OnCommand(int32_t index, int32_t) {
    if (index == npcitems::kConfirm) {
        if (list_ && list_->GetSelected() >= 0) list_->OnItemActivated();
        Hide();
    } else if (index == npcitems::kClose) {
        Hide();
    }
}

NPCServerItemDialog::NPCServerItemDialog(const SMerchantPacket& packet)
    : NPCItemDialogBase(kKind, npcitems::kWares, packet) {}

// Copies the selected row's number into the skin's number field. Without that field or a valid
// selection the old text stays.
void NPCServerItemDialog::OnSelected() {
    auto* number = dynamic_cast<TextEditControlPane*>(GetControl(npcitems::kNumber));
    const npcitems::List* list = GetList();
    if (!number || !list || list->GetSelected() < 0 || list->GetSelected() >= list->GetCount()) return;
    char digits[16];
    // The number is stored unsigned but printed as signed, so 0xFFFFFFFF shows as -1.
    std::snprintf(digits, sizeof digits, "%d", static_cast<int32_t>(list->GetRow(list->GetSelected()).number));
    const std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    number->SetText(text.c_str());
}

// This kind keeps the empty OnSelected of the base: choosing a row changes nothing but the list.
NPCClientItemDialog::NPCClientItemDialog(const SMerchantPacket& packet)
    : NPCItemDialogBase(kKind, npcitems::kOwnItems, packet) {}
