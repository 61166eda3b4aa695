/*
 * Runs a trade between the player and a partner. The server's messages open the dialog, fill the
 * two tables, set the money and end the trade, while drags, counts, money and the two buttons just
 * send requests; an item appears, or the dialog closes, when the server's message says so. The
 * tables and the dialog read the same exchange packets: a table adds its own items and the dialog
 * handles the rest. Opening saves which other dialogs were visible, and EndExchange puts them back
 * from those flags. Key events go by chatLineHasKeys_ to the money field or the chat line.
 */
#include "dialogs/trade/ExchangeDialog.h"

#include <array>
#include <string>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/ServeBeneath.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemCellMarks.h"
#include "dialogs/items/ItemCountDialogs.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "dialogs/items/ItemIconControl.h"
#include "graphics/Canvas.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "net/packets/CExchangePacket.h"
#include "net/packets/CSayPacket.h"
#include "net/packets/CWhisperPacket.h"
#include "net/packets/SExchangePacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ListPane.h"
#include "ui/core/ColorOfType.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(ExchangeDialog, ModalDialogPane)

// The file's own parts sit in a named namespace inside the unnamed one: the script host has an
// ItemList of its own, and the dialogs build in batches of files that share one unnamed namespace.
namespace {
namespace exchangeparts {

// The sub-types of both directions.
constexpr uint8_t kAsk = 0;
// Sent, it names the inventory slot dropped on the table; received, it asks how many of that slot
// to put there.
constexpr uint8_t kOffer = 1;
// Sent, it carries the count the player chose; received, it brings an item that now lies on one
// side's table.
constexpr uint8_t kCount = 2;
constexpr uint8_t kMoney = 3;
// The cancel button sends this, and receiving it is what closes the dialog.
constexpr uint8_t kCancelled = 4;
// Sent by the confirm button; received once for a side that has confirmed.
constexpr uint8_t kConfirmed = 5;

// Dialog kinds by which SkinMan finds the panes that are moved aside, shown or served during an
// exchange.
constexpr int32_t kStatusKind = 3;
constexpr int32_t kInventoryKind = 4;
constexpr int32_t kSkillKind = 5;
constexpr int32_t kChatKind = 8;
constexpr int32_t kRightIconsKind = 2;
constexpr int32_t kInformationKind = 20;
constexpr int32_t kSlideDirection = 2;
constexpr int32_t kSlideSteps = 3;
// The buffer's size in characters, the closing zero included, so 255 characters of text fit.
constexpr int16_t kTextCapacity = 256;
constexpr size_t kChatTextLength = 255;

// The defaults leave unused fields at zero, so a sub-type passes just what it needs: an offer
// gives a slot, a confirmation nothing beyond the partner.
void SendExchange(uint8_t subType, uint32_t partner, uint8_t slot = 0, uint8_t count = 0, uint32_t amount = 0) {
    auto* packet = new CExchangePacket();
    packet->subType = subType;
    packet->id = partner;
    packet->slot = slot;
    packet->count = count;
    packet->amount = amount;
    MapPane::Send(packet);
}

// Null for anything but an exchange message, so callers can test and convert in one step. The
// event's kind is checked before its packet is looked at.
const SExchangePacket* ExchangePacketOf(const Event* event) {
    return event->kind == EventKind::NetworkData ? dynamic_cast<const SExchangePacket*>(event->packet.get()) : nullptr;
}

// A missing edit reads as empty text, which spares callers a null check. The zeroed buffer keeps
// the result a terminated string even if nothing is written into it.
std::u16string TextOf(TextEditControlPane* edit) {
    if (!edit) return {};
    char16_t buffer[kTextCapacity] = {};
    edit->GetText(buffer, kTextCapacity);
    return buffer;
}

// One side's table: nine cells of 32 px, three to a row at a pitch of 33. Its value is the
// selected cell; the player's side takes inventory items dropped on it (through the server).
class ItemList : public ControlPane {
public:
    // What one cell draws and tells. While valid is false the cell counts as empty: no icon, tool
    // tip or estimate.
    struct Entry {
        bool valid = false;
        uint16_t icon = 0;
        Color colour;
        uint8_t colourType = 0;
        uint16_t count = 0;
        std::u16string name;
        std::u16string help;
        bool known = false;
    };

    // Side 0 is the player's table and side 1 the partner's. Values are cell numbers from 1 to 9,
    // and the first cell starts out selected.
    ItemList(const Rect* rect, uint8_t side) : ControlPane(rect), side_(side) {
        SetMinimum(1);
        SetMaximum(ExchangeDialog::kCells);
        SetValue(1);
    }

    uint8_t GetSide() const { return side_; }
    int32_t GetCount() const { return count_; }
    void ResetCount() { count_ = 0; }
    // The cell is not checked here: callers pass 1 to 9. Entry 0 exists but is never filled, which
    // lets cell numbers index the array directly.
    const Entry& GetEntry(int32_t cell) const { return entries_[static_cast<size_t>(cell)]; }

    int32_t GetLastPart() const override { return LastPartWhileEnabled(ExchangeDialog::kCells); }

    // Parts 1 to 9 are the cells; other part numbers are left to the base class.
    void GetPartRect(int32_t part, Rect* out) const override {
        if (part >= 1 && part <= ExchangeDialog::kCells)
            *out = CellRect(part);
        else
            ControlPane::GetPartRect(part, out);
    }

    static Rect CellRect(int32_t cell) {
        // Cells count from 1, row by row. Cell 5 gives 4 / 3 = 1 and 4 % 3 = 1, so top and left
        // are both 33 and the square ends at 65, one pixel short of the next cell.
        const int32_t top = (cell - 1) / 3 * kPitch, left = (cell - 1) % 3 * kPitch;
        return Rect{top, left, top + kCellSize, left + kCellSize};
    }

    bool OnPacketEvent(Event* event) override {
        const SExchangePacket* packet = ExchangePacketOf(event);
        if (!packet) return false;
        if (packet->subType == kAsk) {
            // The table keeps its own copy of the partner's id, taken from the opening message,
            // for the offers it sends later.
            partner_ = packet->id;
            entries_.fill(Entry{});
            // A second opening without an end in between starts from the first cell again.
            count_ = 0;
            // An opening concerns both tables and the dialog, so it is not consumed here.
            return false;
        }
        // An item for the other side is passed on, so that the other table can take it.
        if (packet->subType != kCount || packet->side != side_) return false;
        // Nothing goes on a table while no exchange is open, nor past its nine cells.
        const ExchangeDialog* owner = ExchangeDialog::Instance();
        // The message is still consumed when it is refused, since it was meant for this table. The
        // limit is tested before the increment below: a count of 8 lets the ninth item in, a count
        // of 9 stops the next.
        if (!owner || !owner->IsOpen() || count_ >= ExchangeDialog::kCells) return true;
        // The count goes up first, so the first item lands in cell 1 and count_ is also the number
        // of the last filled cell.
        Entry& e = entries_[static_cast<size_t>(++count_)];
        e.valid = true;
        e.icon = packet->icon;
        e.colour = Color{packet->colour.red, packet->colour.green, packet->colour.blue, 255};
        e.colourType = packet->colourType;
        e.count = packet->count;
        e.name = packet->text;
        e.known = packet->known != 0;
        e.help = MapPane::HelpText(packet->helpKey, e.known ? 0 : 1);
        if (SkinMan* skins = SkinMan::Instance())
            if (DialogPane* dialog = skins->GetDialog(ExchangeDialog::kKind)) dialog->UpdateControls();
        return true;
    }

    bool OnDragEvent(Event* event) override {
        // Only the player's table takes drops, and only while enabled: once either side has
        // confirmed it is disabled, and drags fall through to the base class.
        if (side_ != 0 || !IsEnabled() || !event->pane || !event->pane->IsKindOf(&DraggedItemCell::classRecord))
            return ControlPane::OnDragEvent(event);
        // Only the inventory's own slots are offered: a back pack's cell names its pack's slot.
        const auto* dragged = static_cast<const DraggedItemCell*>(event->pane);
        if (dragged->GetSource() != DraggedItemCell::kFromInventory || count_ >= ExchangeDialog::kCells ||
            HitTest(event->y, event->x) < 0)
            return ControlPane::OnDragEvent(event);
        if (event->kind == EventKind::DragOver) {
            // Part 0 stands for the table as a whole. The server's reply fills the next free cell,
            // so the cell under the pointer does not matter and Draw shades the entire table.
            SetDropTarget(0);
            return true;
        }
        if (event->kind != EventKind::DragDrop) return false;
        // Nothing is put on the table here. The server may ask for a count first, and the item
        // shows when its count message for this side arrives.
        SendExchange(kOffer, partner_, dragged->GetSlot());
        return true;
    }

    bool OnMouseEvent(Event* event) override {
        const int32_t hit = HitTest(event->y, event->x);
        // Part 0 and misses both become -1, so the cases below have a single test for "not on a
        // cell".
        const int32_t cell = hit >= 1 ? hit : -1;
        const Entry* item = cell >= 1 && entries_[static_cast<size_t>(cell)].valid ? &entries_[static_cast<size_t>(cell)] : nullptr;
        switch (event->kind) {
        case EventKind::MouseMove:
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            SetNormalCursor();
            if (item) {
                const LanguageMan* language = LanguageMan::Instance();
                const std::u16string text =
                    language ? language->Format(side_ == 0 ? ExchangeDialog::kPlayerItemString : ExchangeDialog::kPartnerItemString,
                                                {item->name})
                             : item->name;
                // An item that is not known gets colour type 7 instead of its own, here and in the
                // estimate below.
                ShowToolTipEx(cell, text.c_str(), GetColorOfType(3, item->known ? item->colourType : 7), GetColorOfType(6, 0));
            } else {
                HideToolTip();
            }
            return true;
        case EventKind::LeftButtonDown:
        case EventKind::LeftButtonDoubleClick:
            if (cell < 0) return ControlPane::OnMouseEvent(event);
            SetValue(cell);
            NotifyClick(cell);
            return true;
        case EventKind::RightButtonDown: {
            if (!item) return ControlPane::OnMouseEvent(event);
            // A right click selects the cell but sends no click notice, unlike the left button.
            SetValue(cell);
            Point origin;
            // The event's position is relative to this pane, while the estimate window is placed
            // by screen position, so the pane's origin is added.
            if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&origin, this);
            ItemEstimateDialog::Replace(origin.y + event->y, origin.x + event->x,
                                        {item->help, item->name, GetColorOfType(4, item->known ? item->colourType : 7),
                                         item->icon, item->colour});
            return true;
        }
        case EventKind::RightButtonUp:
            // The estimate shows while the button is held. Releasing closes it wherever the
            // pointer is by then, even off the cells.
            ItemEstimateDialog::DeleteCurrent();
            return true;
        default: return ControlPane::OnMouseEvent(event);
        }
    }

    void Draw(int32_t top, int32_t left) override {
        const Rect own = GetRect();
        const int32_t y = top + own.top, x = left + own.left;
        for (int32_t n = 1; n <= ExchangeDialog::kCells; ++n) {
            Rect r = CellRect(n);
            Rect::Offset(r, x, y);
            const Entry& e = entries_[static_cast<size_t>(n)];
            if (e.valid)
                if (ItemImageLib* items = ItemImageLib::Instance()) items->DrawIcon(e.icon, r, 0, e.count, e.colour);
            // Marks are drawn for empty cells too, so the selection stays visible on an empty
            // table.
            itemcells::DrawCellMarks(r, GetValue() == n, false);
        }
        // Drawn after the icons so that the half-transparent grey lies over them.
        if (GetDropTargetPart() == 0)
            if (Canvas* canvas = Canvas::GetCurrent()) {
                canvas->SetDrawMode(DrawMode::Normal);
                canvas->SetColor(kDropFill);
                const Rect whole{y, x, y + own.Height(), x + own.Width()};
                canvas->FillRect(&whole);
            }
    }

private:
    static constexpr int32_t kPitch = 33;
    static constexpr int32_t kCellSize = 32;
    static constexpr Color kDropFill{127, 127, 127, 127};

    uint8_t side_;
    uint32_t partner_ = 0;
    uint8_t count_ = 0;
    std::array<Entry, ExchangeDialog::kCells + 1> entries_{};
};

// How many of a stack go on the table; any answer goes to the server, which bounds it.
class ItemCountDialog final : public itemcount::CountDialog {
public:
    // Both members are set before the body runs, which matters because the picture maker given to
    // Build reads slot_.
    ItemCountDialog(uint32_t partner, uint8_t slot) : partner_(partner), slot_(slot) {
        Build([this](const Rect& rect) { return itemcount::SlotPicture(slot_, rect); });
        if (auto* prompt = dynamic_cast<TextEditControlPane*>(GetControl(itemcount::kPrompt))) {
            const LanguageMan* language = LanguageMan::Instance();
            prompt->SetText(language ? language->GetString(ExchangeDialog::kCountString) : u"");
        }
    }

private:
    void Send(uint8_t count) override { SendExchange(kCount, partner_, slot_, count); }

    uint32_t partner_;
    uint8_t slot_;
};

ItemList* ListOf(const DialogPane* dialog, int32_t index) { return dynamic_cast<ItemList*>(dialog->GetControl(index)); }

}  // namespace exchangeparts
}  // namespace

ExchangeDialog::ExchangeDialog() {
    const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) { CreateItemList(made); };
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, &custom, nullptr);
    // This gives the money field the keys, and the lines below take them away again. The dialog is
    // built before a trade starts, so neither edit may hold the keys until Open.
    GiveKeys(false);
    if (TextEditControlPane* money = Edit(kPlayerMoney)) {
        money->OnKillFocus();
        money->SetInputFlags(InputClass::Key, 0);
    }
}

ExchangeDialog::~ExchangeDialog() {
    // Stopped first, so that no timer is left pointing at a pane that is gone.
    StopTimers();
    Unpublish();
}

// Called while the skin is being built. Other custom controls are left as they are, with no
// control made for them.
void ExchangeDialog::CreateItemList(SkinCustomControl* made) {
    if (made->index == kPartnerList)
        made->control = new exchangeparts::ItemList(&made->rect, 1);
    else if (made->index == kPlayerList)
        made->control = new exchangeparts::ItemList(&made->rect, 0);
}

// Zero when the skin has no table for that side.
int32_t ExchangeDialog::ItemCount(int32_t side) const {
    const exchangeparts::ItemList* list = exchangeparts::ListOf(this, side == 0 ? kPlayerList : kPartnerList);
    return list ? list->GetCount() : 0;
}

TextEditControlPane* ExchangeDialog::Edit(int32_t index) const {
    return dynamic_cast<TextEditControlPane*>(GetControl(index));
}

void ExchangeDialog::StopTimers() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// Moves keyboard input between the two edits. The old one loses focus before the new one gains it,
// so both never take keys at once, and chatLineHasKeys_ then tells OnKeyEvent where characters go.
// An edit missing from the skin is skipped.
void ExchangeDialog::GiveKeys(bool chatLine) {
    TextEditControlPane* line = Edit(kChatLine);
    TextEditControlPane* money = Edit(kPlayerMoney);
    TextEditControlPane* from = chatLine ? money : line;
    TextEditControlPane* to = chatLine ? line : money;
    if (from) {
        from->OnKillFocus();
        from->SetInputFlags(InputClass::Key, 0);
    }
    if (to) {
        to->SetInputFlags(InputClass::Key, InputClass::Key);
        to->OnSetFocus();
    }
    chatLineHasKeys_ = chatLine;
}

bool ExchangeDialog::OnPacketEvent(Event* event) {
    // Exchange messages end here, even those the handler ignores; others take the base class's
    // path.
    if (!exchangeparts::ExchangePacketOf(event)) return ModalDialogPane::OnPacketEvent(event);
    HandleExchangePacket(event);
    return true;
}

void ExchangeDialog::HandleExchangePacket(Event* event) {
    // The caller has already checked that this is an exchange message, so the pointer is not null.
    const SExchangePacket& packet = *exchangeparts::ExchangePacketOf(event);
    // Only an opening makes sense while no exchange is open: a stray end must not move the
    // player's dialogs, nor a stray question send a count for nobody.
    if (packet.subType != exchangeparts::kAsk && !IsOpen()) return;
    switch (packet.subType) {
    case exchangeparts::kAsk: Open(packet.id, packet.text); break;
    // In this message the side field holds the inventory slot being asked about.
    case exchangeparts::kOffer: new exchangeparts::ItemCountDialog(partner_, packet.side); break;
    case exchangeparts::kMoney: {
        TextEditControlPane* field = packet.side == 0 ? Edit(kPlayerMoney) : Edit(kPartnerMoney);
        if (!field) break;
        const std::string amount = std::to_string(packet.amount);
        // The number is made of plain ASCII digits, so widening character by character gives
        // correct UTF-16.
        field->SetText(std::u16string(amount.begin(), amount.end()).c_str());
        // Selects the whole amount.
        field->GetTextPane()->SetSelection(0, TextEditPane::kMaxText);
        break;
    }
    case exchangeparts::kCancelled:
        // The message is shown before the dialog closes and is a pane of its own, so it outlives
        // the exchange.
        new AlertPane(packet.text.c_str(), nullptr, 0, -1, nullptr);
        EndExchange();
        break;
    case exchangeparts::kConfirmed: SideConfirmed(packet.side, packet.text); break;
    // Item messages reach this too and need nothing here, since the tables take them.
    default: break;
    }
}

// Prepares the dialog for a new partner: other panes move aside, fields are cleared, the keys go
// to the money field and the waiting picture starts. The dialog is reused from one trade to the
// next, so whatever a previous trade changed must be reset here.
void ExchangeDialog::Open(uint32_t partner, const std::u16string& name) {
    // A second opening before the end keeps what the first found, so that the end gives back
    // the player's own dialogs rather than the room made for the exchange.
    const bool reopened = IsOpen();
    partner_ = partner;
    playerConfirmed_ = partnerConfirmed_ = false;
    chatLineHasKeys_ = false;
    SkinMan* skins = SkinMan::Instance();
    ChatInputDialog* chat = ChatInputDialog::Instance();
    if (!reopened) MakeRoom();
    if (chat)
        if (auto* line = dynamic_cast<TextEditControlPane*>(chat->GetControl(ChatInputDialog::kChatLine))) {
            // The ordinary chat line gives up its text and focus, because typing now belongs to
            // this dialog's own edits.
            line->Clear();
            line->OnKillFocus();
        }
    if (BackPackManager* packs = BackPackManager::Instance()) packs->HideAll();

    if (TextEditControlPane* money = Edit(kPlayerMoney)) money->Clear();
    if (TextEditControlPane* theirs = Edit(kPartnerMoney)) theirs->Clear();
    GiveKeys(false);

    if (TextEditControlPane* own = Edit(kPlayerName)) {
        const UserObject* user = UserObject::Instance();
        own->SetText(user ? user->Name() : u"");
    }
    if (TextEditControlPane* theirs = Edit(kPartnerName)) theirs->SetText(name.c_str());

    if (skins) {
        skins->ShowDialog(kKind, true);
        if (DialogPane* icons = skins->GetDialog(exchangeparts::kRightIconsKind)) icons->UpdateControls();
    }
    // The previous trade's confirmations left the money field, both tables and the confirm button
    // disabled; without this they would stay dead.
    for (int32_t i = 0; i < GetControlCount(); ++i) GetControl(i)->Enable();
    // Frame 1 is the partner not yet confirmed; SideConfirmed switches it to frame 0.
    if (auto* state = dynamic_cast<ImageControlPane*>(GetControl(kPartnerState))) state->SetFrame(1);
    if (ControlPane* mark = GetControl(kPartnerConfirmed)) mark->Show(false);
    step_ = 0;
    if (ControlPane* waiting = GetControl(kWaiting)) waiting->Show(true);
    // A second opening finds the timer of the first still set, so it is stopped before a new one
    // starts.
    StopTimers();
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kWaitTimer, kWaitMs, 0, 0);
    UITrace::Record("exchange open " + std::to_string(partner));
}

// Room for the inventory and the chat beside the table; what was shown is kept for the end.
void ExchangeDialog::MakeRoom() {
    SkinMan* skins = SkinMan::Instance();
    ChatInputDialog* chat = ChatInputDialog::Instance();
    // The flags are all read before anything moves. Read later, they would describe the room made
    // for the trade instead of the player's own layout.
    chatWasExpanded_ = chat && chat->HasOwnLog();
    inventoryWasShown_ = skins && skins->IsDialogVisible(exchangeparts::kInventoryKind);
    skillsWereShown_ = skins && skins->IsDialogVisible(exchangeparts::kSkillKind);
    statusWasShown_ = skins && skins->IsDialogVisible(exchangeparts::kStatusKind);
    informationWasShown_ = skins && skins->IsDialogVisible(exchangeparts::kInformationKind);
    if (chat && !chatWasExpanded_) chat->Show(true);
    // The chat is handled above this because it needs no SkinMan; the remaining panes do.
    if (!skins) return;
    using namespace exchangeparts;
    if (skillsWereShown_) skins->SlideDialog(kSkillKind, kSlideDirection, false, kSlideSteps);
    if (statusWasShown_) skins->SlideDialog(kStatusKind, kSlideDirection, false, kSlideSteps);
    if (informationWasShown_) skins->ShowDialog(kInformationKind, false);
    if (!inventoryWasShown_) skins->SlideDialog(kInventoryKind, kSlideDirection, true, kSlideSteps);
}

// Records one side's confirmation, in whichever order the two arrive. The first one freezes the
// offer, and the second shows its message and ends the exchange.
void ExchangeDialog::SideConfirmed(uint8_t side, const std::u16string& message) {
    if (side == 0) {
        playerConfirmed_ = true;
        if (ControlPane* confirm = GetControl(kConfirm)) confirm->Disable();
    } else {
        partnerConfirmed_ = true;
        if (auto* state = dynamic_cast<ImageControlPane*>(GetControl(kPartnerState))) state->SetFrame(0);
        if (ControlPane* mark = GetControl(kPartnerConfirmed)) mark->Show(true);
        // There is nobody left to wait for, so the waiting picture and its timer go, even if the
        // player has yet to confirm.
        if (ControlPane* waiting = GetControl(kWaiting)) waiting->Show(false);
        StopTimers();
    }
    // After one side has agreed, neither the items nor the player's money may change. Confirm
    // stays usable for a player who has not pressed it yet.
    for (int32_t index : {kPlayerMoney, kPartnerList, kPlayerList})
        if (ControlPane* control = GetControl(index)) control->Disable();
    UITrace::Record("exchange confirmed " + std::to_string(side));
    if (playerConfirmed_ && partnerConfirmed_) {
        new AlertPane(message.c_str(), nullptr, 0, -1, nullptr);
        EndExchange();
    }
}

// Closes the dialog and undoes MakeRoom from the saved flags. It sends nothing, since it runs in
// answer to the server's cancel or final confirmation.
void ExchangeDialog::EndExchange() {
    partner_ = 0;
    SkinMan* skins = SkinMan::Instance();
    if (skins) skins->ShowDialog(kKind, false);
    // The chat is folded again only if MakeRoom unfolded it; the inventory below follows the same
    // rule.
    if (!chatWasExpanded_)
        if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->Show(false);
    if (skins) {
        if (!inventoryWasShown_) skins->SlideDialog(exchangeparts::kInventoryKind, exchangeparts::kSlideDirection, false, exchangeparts::kSlideSteps);
        if (skillsWereShown_) skins->SlideDialog(exchangeparts::kSkillKind, exchangeparts::kSlideDirection, true, exchangeparts::kSlideSteps);
        if (statusWasShown_) skins->SlideDialog(exchangeparts::kStatusKind, exchangeparts::kSlideDirection, true, exchangeparts::kSlideSteps);
        if (informationWasShown_) skins->ShowDialog(exchangeparts::kInformationKind, true);
        if (DialogPane* icons = skins->GetDialog(exchangeparts::kRightIconsKind)) icons->UpdateControls();
    }
    // Only the counts go back to zero. The entries stay until the next opening message clears
    // them, unseen because the dialog is hidden.
    for (int32_t index : {kPartnerList, kPlayerList})
        if (exchangeparts::ItemList* list = exchangeparts::ListOf(this, index)) list->ResetCount();
    chatLineHasKeys_ = false;
    // Both edits let go of the keys, so a hidden dialog does not keep the player's typing.
    for (int32_t index : {kChatLine, kPlayerMoney})
        if (TextEditControlPane* edit = Edit(index)) {
            edit->OnKillFocus();
            edit->SetInputFlags(InputClass::Key, 0);
        }
    StopTimers();
    UITrace::Record("exchange closed");
}

void ExchangeDialog::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id != kWaitTimer) return;
    auto* waiting = dynamic_cast<ImageControlPane*>(GetControl(kWaiting));
    // Three ticks make a round: step 0 shows frame 0, step 1 shows frame 1, and step 2 shows frame
    // 0 and starts over.
    if (step_ >= 2) {
        step_ = 0;
        if (waiting) waiting->SetFrame(0);
    } else {
        if (waiting) waiting->SetFrame(step_);
        ++step_;
    }
    // The timer is set anew on each tick, so the animation runs until StopTimers.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kWaitTimer, kWaitMs, 0, 0);
}

void ExchangeDialog::OnCommand(int32_t index, int32_t) {
    switch (index) {
    case kConfirm: {
        const std::u16string text = exchangeparts::TextOf(Edit(kPlayerMoney));
        uint32_t amount = 0;
        // Empty text, or text that does not start with a digit, offers zero. Reading stops at the
        // first other character, so "12a" would give 12.
        if (!text.empty() && text[0] >= u'0' && text[0] <= u'9') {
            // More digits than an amount holds offer the most there is, never a wrapped sum.
            uint64_t value = 0;
            for (size_t i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
                value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
                // Tested after each digit, so value is at most ten times UINT32_MAX plus 9 and
                // cannot overflow 64 bits. "4294967296" is one too many and becomes 4294967295.
                if (value > UINT32_MAX) {
                    value = UINT32_MAX;
                    break;
                }
            }
            amount = static_cast<uint32_t>(value);
        }
        // The amount goes out before the confirmation, so the server has the final sum when it
        // learns that the player agrees.
        exchangeparts::SendExchange(exchangeparts::kMoney, partner_, 0, 0, amount);
        StopTimers();
        exchangeparts::SendExchange(exchangeparts::kConfirmed, partner_);
        // Locks the sum just sent. The confirm button itself is disabled later, when the server
        // reports the player's side as confirmed.
        if (ControlPane* money = GetControl(kPlayerMoney)) money->Disable();
        break;
    }
    case kCancel:
        StopTimers();
        // The dialog stays open until the server's own cancel message arrives.
        exchangeparts::SendExchange(exchangeparts::kCancelled, partner_);
        break;
    case kPlayerMoney: GiveKeys(false); break;
    case kChatLine: GiveKeys(true); break;
    default: break;
    }
}

// Keeps the money field to digits after each change. Typing "1a2" leaves "12" with the caret at 2;
// the caret goes to the end because replacing the text loses its place.
void ExchangeDialog::OnValueChanged(int32_t index, int32_t, int32_t, bool) {
    if (index != kPlayerMoney) return;
    TextEditControlPane* money = Edit(kPlayerMoney);
    if (!money) return;
    const std::u16string text = exchangeparts::TextOf(money);
    std::u16string digits;
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9') digits.push_back(c);
    money->SetText(digits.c_str());
    const auto end = static_cast<int16_t>(digits.size());
    money->GetTextPane()->SetSelection(end, end);
}

// Sends the dialog's chat line in the mode of the ordinary chat line. Empty text, or no chat
// dialog, sends nothing, but the line is still cleared and the keys still return to the money
// field.
void ExchangeDialog::SendChatLine() {
    TextEditControlPane* line = Edit(kChatLine);
    const std::u16string text = exchangeparts::TextOf(line).substr(0, exchangeparts::kChatTextLength);
    const ChatInputDialog* chat = ChatInputDialog::Instance();
    if (!text.empty() && chat) {
        const auto whisper = [&](const std::u16string& to) {
            auto* packet = new CWhisperPacket();
            packet->name = to;
            packet->text = text;
            MapPane::Send(packet);
        };
        switch (chat->GetMode()) {
        case ChatInputDialog::kSay: {
            auto* packet = new CSayPacket();
            packet->text = text;
            MapPane::Send(packet);
            break;
        }
        // Group and channel lines travel as whispers, with "!!" or "!" in place of a name.
        case ChatInputDialog::kGroup: whisper(u"!!"); break;
        case ChatInputDialog::kChannel: whisper(u"!"); break;
        // A whisper goes to the trade partner, whatever name the ordinary chat was whispering to.
        case ChatInputDialog::kWhisper: whisper(exchangeparts::TextOf(Edit(kPartnerName))); break;
        default: break;
        }
    }
    GiveKeys(false);
    if (line) line->Clear();
}

bool ExchangeDialog::OnKeyEvent(Event* event) {
    if (event->kind == EventKind::KeyDown) {
        // The first Return moves the keys to the chat line and the next one sends it. Repeats are
        // ignored, or holding the key would jump straight through both steps.
        if (event->key == kReturn && event->repeat == 0) {
            if (chatLineHasKeys_)
                SendChatLine();
            else
                GiveKeys(true);
        }
        // Other key presses are swallowed too, so they do not reach the game while the dialog is
        // open.
        return true;
    }
    if (event->kind == EventKind::Character) {
        // Characters are handed straight to the edit that holds the keys.
        if (TextEditControlPane* edit = Edit(chatLineHasKeys_ ? kChatLine : kPlayerMoney)) edit->GetTextPane()->OnKeyEvent(event);
        return true;
    }
    ModalDialogPane::OnKeyEvent(event);
    return true;
}

void ExchangeDialog::Serve(DialogPane* dialog, Event* event, int32_t y, int32_t x) {
    ServeBeneath(dialog, *event, y, x, serving_);
}

// Lets the chat and the inventory be used although this dialog is modal. An event over one of them
// is passed to it in screen coordinates, and the dialog then handles the same event itself.
bool ExchangeDialog::OnMouseEvent(Event* event) {
    switch (event->kind) {
    case EventKind::MouseMove:
    case EventKind::LeftButtonDown:
    case EventKind::LeftButtonDoubleClick:
    case EventKind::LeftButtonUp:
    case EventKind::Wheel: break;
    default: return ModalDialogPane::OnMouseEvent(event);
    }
    PaneMan* panes = PaneMan::Instance();
    SkinMan* skins = SkinMan::Instance();
    // While serving_ is set an event is already being handed on, so it is not handed on again.
    if (serving_ || !panes || !skins || !IsOpen()) return ModalDialogPane::OnMouseEvent(event);
    Point origin;
    panes->GetAbsolutePosition(&origin, this);
    const int32_t y = origin.y + event->y, x = origin.x + event->x;
    const auto placeOf = [&](const DialogPane* dialog) {
        Point at;
        panes->GetAbsolutePosition(&at, dialog);
        Rect r{at.y, at.x, at.y + dialog->GetRect().Height(), at.x + dialog->GetRect().Width()};
        return r;
    };
    DialogPane* chat = skins->GetDialog(exchangeparts::kChatKind);
    DialogPane* inventory = skins->GetDialog(exchangeparts::kInventoryKind);
    bool served = false;
    // The chat is taken to fill the lower left corner and the inventory the upper right, so two
    // edges are enough for each test. The chat is tried first, and a hidden chat still keeps its
    // corner from the inventory.
    if (chat && x <= placeOf(chat).right && y >= placeOf(chat).top) {
        if (skins->IsDialogVisible(exchangeparts::kChatKind)) {
            Serve(chat, event, y, x);
            served = true;
        }
    } else if (inventory && x >= placeOf(inventory).left && y <= placeOf(inventory).bottom) {
        // The inventory is shown again before it is served, since items are dragged from it.
        if (!skins->IsDialogVisible(exchangeparts::kInventoryKind)) skins->ShowDialog(exchangeparts::kInventoryKind, true);
        Serve(inventory, event, y, x);
        served = true;
    }
    return ModalDialogPane::OnMouseEvent(event) || served;
}
