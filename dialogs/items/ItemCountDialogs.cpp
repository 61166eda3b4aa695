/*
 * Asks for a count and turns the answer into one request to the server. A derived constructor
 * stores its slots and calls Build, which opens the holder and fills it from the skin. OK then
 * parses the text and passes it through Take to the derived Send, which picks the packet for an
 * inventory slot or a back pack, and Finish closes the prompt. Cancel goes straight to Finish
 * without sending.
 */
#include "dialogs/items/ItemCountDialogs.h"

#include <functional>
#include <string>

#include "app/LanguageMan.h"
#include "dialogs/items/ActionArgDialog.h"
#include "dialogs/items/DraggedItemCell.h"
#include "dialogs/items/ItemIconControl.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "graphics/Screen.h"
#include "net/packets/CChangeSlotPacket.h"
#include "net/packets/CDropPacket.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace itemcount {

DEFINE_CLASS_RECORD(CountDialog, ModalDialogPane)
DEFINE_CLASS_RECORD(AdjustItemCountDialog, CountDialog)
DEFINE_CLASS_RECORD(BundleDropCountDialog, CountDialog)

ControlPane* SlotPicture(uint8_t slot, const Rect& rect) {
    const InventoryEntry* item = itemcells::ItemInSlot(slot);
    return item ? new ItemIconControl(item->GetIcon(), item->GetTint(), &rect) : nullptr;
}

namespace {

// The picture of a back pack's cell.
ControlPane* BackPackPicture(uint8_t slot, uint8_t cell, const Rect& rect) {
    uint8_t kind = 0;
    uint16_t count = 0, icon = 0;
    Color tint;
    if (!ItemsLink::Get().GetBackPackCell(slot, cell, &kind, &count, &icon, &tint)) return nullptr;
    return new ItemIconControl(icon, tint, &rect);
}

}  // namespace

CountDialog::~CountDialog() = default;

// The picture maker comes in as a function because each prompt finds its picture differently. It
// is called while the skin dialog is being built, so the derived members it reads must be set
// before Build.
void CountDialog::Build(const std::function<ControlPane*(const Rect&)>& look) {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) return;
    if (Holder* holder = skins->CreateHolder(kHolder, 1)) {
        // Works on a copy of the holder's rectangle, moved by the offset for the current screen
        // size before it is registered.
        Rect r = holder->GetRect();
        const Point offset = GameHolderOffset(kHolder, r, Screen::CurrentWidth(), Screen::CurrentHeight());
        Rect::Offset(r, offset.x, offset.y);
        holder->Register(&r, nullptr, nullptr, kLayer);
    }
    const SkinMan::CustomControlMaker custom = [&](SkinCustomControl* made) { made->control = look(made->rect); };
    skins->BuildDialog(kKind, this, &custom, nullptr);
    if (auto* prompt = dynamic_cast<TextEditControlPane*>(GetControl(kPrompt))) {
        const LanguageMan* language = LanguageMan::Instance();
        prompt->SetText(language ? language->GetString(kPromptString) : u"");
    }
    SetDefaultButton(kOk);
    SetCancelButton(kCancel);
    SetFocusControl(kCount);
}

void CountDialog::OnCommand(int32_t index, int32_t) {
    // The finished_ test keeps a second OK from sending the request twice.
    if (index == kOk && !finished_) {
        const auto* edit = dynamic_cast<const TextEditControlPane*>(GetControl(kCount));
        std::u16string text = edit ? edit->GetText() : std::u16string();
        if (text.size() > kMaxCountText) text.resize(kMaxCountText);
        // Starts at 0 so that the count is defined even if the reader stores nothing. A typed 300
        // is sent as 44 by the default Take, since 300 - 256 = 44.
        uint32_t count = 0;
        ReadUnsignedNumbers(text, &count, 1);
        // One byte on the wire unless the prompt says otherwise: the low 8 bits, whatever the
        // stack holds (the server decides).
        Take(count);
        Finish();
    } else if (index == kCancel) {
        Finish();
    }
}

void CountDialog::Finish() {
    if (finished_) return;
    // Set before anything is closed, so a repeated call during closing returns at once.
    finished_ = true;
    SkinMan* skins = SkinMan::Instance();
    if (!skins) {
        Close();
        return;
    }
    // The shared holder is closed only if this prompt is still the one registered under kKind;
    // otherwise another dialog may be using it, and only this one closes.
    if (skins->GetDialog(kKind) == this) {
        skins->DetachDialog(kKind, true);
        skins->CloseHolder(kHolder);
    } else {
        Close();
    }
}

AdjustItemCountDialog::AdjustItemCountDialog(uint8_t firstSlot, uint8_t secondSlot, uint8_t cell, uint8_t mode)
    : first_(firstSlot), second_(secondSlot), cell_(cell), mode_(mode) {
    Build([this](const Rect& rect) {
        return mode_ == kFromBackPack ? BackPackPicture(first_, cell_, rect) : SlotPicture(first_, rect);
    });
}

void AdjustItemCountDialog::Send(uint8_t count) {
    // A merge names two inventory slots. Any other mode goes out as a back pack request, with
    // first_ as the pack's slot and second_ as the target.
    if (mode_ == kMerge) {
        auto* packet = new CChangeSlotPacket();
        packet->subType = 8;
        packet->from = first_;
        packet->to = second_;
        packet->count = count;
        itemcells::SendRequest(packet);
        return;
    }
    itemcells::SendBackPack(2, first_, cell_, second_, count);
}

BundleDropCountDialog::BundleDropCountDialog(uint8_t slot, uint8_t source, uint8_t cell)
    : slot_(slot), source_(source), cell_(cell) {
    Build([this](const Rect& rect) {
        return source_ == DraggedItemCell::kFromBackPack ? BackPackPicture(slot_, cell_, rect) : SlotPicture(slot_, rect);
    });
}

void BundleDropCountDialog::Send(uint8_t count) {
    // The source decides what slot_ means: the pack's own slot, with cell_ choosing inside it, or
    // the slot of the stack itself, where cell_ is not used.
    if (source_ == DraggedItemCell::kFromBackPack) {
        itemcells::SendBackPack(1, slot_, cell_, count);
        return;
    }
    auto* packet = new CDropPacket();
    packet->slot = slot_;
    packet->count = count;
    itemcells::SendRequest(packet);
}

}  // namespace itemcount
