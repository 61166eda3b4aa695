/*
 * Asks for the argument of a use and sends the use with it. The constructor builds the buttons and
 * the label, and a timer tick adds the edit afterwards. OK runs the virtual Use, which reads the
 * text, lets FillUseArgument turn it into the packet's argument by kind, and passes the packet on;
 * then the prompt closes. The two classes differ only in that last step: one goes through the
 * action inventory, the other straight to the map's connection.
 */
#include "dialogs/items/ActionArgDialog.h"

#include <algorithm>
#include <string>

#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/ActionInventory.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(ActionArgDialog, ModalDialogPane)
DEFINE_CLASS_RECORD(ItemArgDialog, ActionArgDialog)

namespace {

constexpr Color kArgumentWhite{255, 255, 255, 255};
constexpr Color kArgumentNoBack{0, 0, 0, 0};
constexpr Color kArgumentShade{0, 0, 0, 128};
// (top, left, bottom, right) in the dialog.
constexpr Rect kOkRect{35, 200, 51, 245};
constexpr Rect kCancelRect{35, 255, 51, 300};
constexpr Rect kLabelRect{12, 12, 24, 50};
constexpr Rect kEditRect{9, 60, 27, 300};

// The space and the codes 9 to 13, the white space of the C locale; wider Unicode spaces do not
// count.
bool IsArgumentSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// How many numbers an argument kind takes from the text.
size_t ArgumentNumbersOf(uint8_t kind) {
    // A kind not listed takes no numbers, so its argument goes out with four zeros.
    switch (kind) {
    case 3: return 4;
    case 4: return 3;
    case 6: return 2;
    case 7: return 1;
    default: return 0;
    }
}

}  // namespace

// Stops at the first thing that does not fit and keeps what was read. "12, -3,x" with count 3
// stores 12 and 4294967293 and answers 2; "1 ,2" answers 1, because no space may stand before the
// comma.
size_t ReadUnsignedNumbers(std::u16string_view text, uint32_t* out, size_t count) {
    size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && IsArgumentSpace(text[at])) ++at;
    };
    for (size_t read = 0; read < count; ++read) {
        if (read > 0) {
            // ", " between the numbers: the comma exactly, any run of white space after it.
            if (at >= text.size() || text[at] != u',') return read;
            ++at;
        }
        skipSpace();
        bool negative = false;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
            negative = text[at] == u'-';
            ++at;
        }
        // A sign without a digit after it ends the reading as well, and its number stays
        // unwritten.
        if (at >= text.size() || text[at] < u'0' || text[at] > u'9') return read;
        // Unsigned arithmetic wraps without an error: "4294967297" reads as 1.
        uint32_t value = 0;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            value = value * 10u + static_cast<uint32_t>(text[at++] - u'0');
        out[read] = negative ? 0u - value : value;
    }
    return count;
}

void FillUseArgument(uint8_t kind, std::u16string_view text, packetparts::UseArgument* out) {
    out->kind = kind;
    if (kind == 1) {
        out->text = std::u16string(text.substr(0, ActionArgDialog::kMaxText));
        return;
    }
    // Starts at zero because the reader leaves missing numbers untouched.
    uint32_t numbers[4] = {};
    ReadUnsignedNumbers(text, numbers, ArgumentNumbersOf(kind));
    // Keeps the low 16 bits: 65537 becomes 1, and "-1" becomes 65535.
    for (size_t i = 0; i < 4; ++i) out->numbers[i] = static_cast<uint16_t>(numbers[i]);
}

ActionArgDialog::ActionArgDialog(uint8_t actionSlot, uint32_t kind) : actionSlot_(actionSlot), kind_(kind) {
    // The order of adding gives the indices: OK 0, Cancel 1, label 2. Index 3 is left for the
    // edit, so another control added here would break kEdit.
    AddControl(new ButtonControlPane(u"OK", &kOkRect));
    AddControl(new ButtonControlPane(u"Cancel", &kCancelRect));
    AddControl(new StaticTextControlPane(u"Create:", 1, kArgumentWhite, kArgumentNoBack, &kLabelRect, 0, 0, 0, 1));
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kEditTimer, 0, 0, 0);
    Rect place = kPlace;
    Register(&place, nullptr, nullptr, kLayer);
    SetDefaultButton(kOk);
    SetCancelButton(kCancel);
    if (UITrace::IsOn()) UITrace::Record("argument " + std::to_string(kind));
}

void ActionArgDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    // Once the edit exists, a further tick goes to the base class, so a second edit is never
    // added.
    if (id != kEditTimer || GetControl(kEdit)) {
        ModalDialogPane::OnTimer(id, a, b);
        return;
    }
    auto* edit = new TextEditControlPane(u"", 1, kArgumentWhite, kArgumentNoBack, &kEditRect, 0, 0, 1, 1);
    edit->SetMaxLength(static_cast<int16_t>(kMaxText));
    AddControl(edit);
    SetFocusControl(kEdit);
}

std::u16string ActionArgDialog::ReadText() const {
    const auto* edit = dynamic_cast<const TextEditControlPane*>(GetControl(kEdit));
    // Empty while the edit has not been added yet; OK then sends an empty argument.
    std::u16string text = edit ? edit->GetText() : std::u16string();
    if (text.size() > static_cast<size_t>(kMaxText)) text.resize(static_cast<size_t>(kMaxText));
    return text;
}

void ActionArgDialog::Use() {
    auto* packet = new CUseActionPacket();
    int32_t page = 0, index = 0;
    // The packet names an action by page and index, so the single slot number is split first.
    ActionInventory::SplitSlot(actionSlot_, &page, &index);
    packet->page = static_cast<uint8_t>(page);
    packet->index = static_cast<uint8_t>(index);
    FillUseArgument(static_cast<uint8_t>(kind_), ReadText(), &packet->argument);
    if (ActionInventory* actions = ActionInventory::Instance()) {
        // The inventory takes over the packet, which may be held until a cast ends. Without an
        // inventory nobody would own it, hence the delete.
        actions->UseAction(packet);
    } else {
        delete packet;
    }
}

void ActionArgDialog::OnCommand(int32_t index, int32_t) {
    if (index == kOk) {
        // Use comes before Close because it still reads the edit of this dialog.
        Use();
        Close();
    } else if (index == kCancel) {
        Close();
    }
}

void ActionArgDialog::Draw(int32_t top, int32_t left) {
    if (Canvas* canvas = Canvas::GetCurrent()) {
        const Rect& r = GetRect();
        // The shade has the dialog's size at the position given for drawing, and is painted first
        // so that the controls lie on top of it.
        const Rect fill{top, left, top + r.Height(), left + r.Width()};
        canvas->SetColor(kArgumentShade);
        canvas->FillRect(&fill);
    }
    ModalDialogPane::Draw(top, left);
}

ItemArgDialog::ItemArgDialog(uint8_t itemSlot, uint32_t kind) : ActionArgDialog(itemSlot, kind), itemSlot_(itemSlot) {}

void ItemArgDialog::Use() {
    auto* packet = new CUsePacket();
    packet->slot = static_cast<uint8_t>(itemSlot_);
    FillUseArgument(static_cast<uint8_t>(kind_), ReadText(), &packet->argument);
    // An item's use does not wait for a cast, so the packet goes out directly.
    MapPane::Send(packet);
}
