/*
 * Builds a modal dialog from its skin, reads an amount from the text box and sends it as a gift
 * when a target id is set, otherwise as a drop. The constructor registers the holder before
 * building the dialog, and sets up prompt, buttons and focus once the controls exist. OK and
 * Cancel both end in Finish, which removes the dialog first and its holder after it.
 */
#include "dialogs/items/MoneyInputDialog.h"

#include <string>

#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/items/ActionArgDialog.h"
#include "graphics/Screen.h"
#include "graphics/YPFState.h"
#include "net/packets/CDropGoldPacket.h"
#include "net/packets/CGiveGoldPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(MoneyInputDialog, ModalDialogPane)

namespace {

// The money's picture among the item icons.
constexpr uint32_t kMoneyIconSlot = 2;
constexpr uint32_t kMoneyIconEntry = 1;
constexpr uint32_t kMoneyIconObject = 175;

}  // namespace

MoneyInputDialog::MoneyInputDialog(uint32_t targetId) : targetId_(targetId) {
    SkinMan* skins = SkinMan::Instance();
    // Without a skin manager the dialog stays without controls, and Finish falls back to a plain
    // Close.
    if (!skins) return;
    if (Holder* holder = skins->CreateHolder(kHolder, 1)) {
        // Centred on the screen, as the game's table of holders places it.
        Rect place = holder->GetRect();
        const Point offset = GameHolderOffset(kHolder, place, Screen::CurrentWidth(), Screen::CurrentHeight());
        Rect::Offset(place, offset.x, offset.y);
        holder->Register(&place, nullptr, nullptr, kLayer);
    }
    // The skin supplies only the rectangle; the picture control made for it is handed back through
    // made->control.
    const SkinMan::CustomControlMaker picture = [](SkinCustomControl* made) {
        const YPFObject money(kMoneyIconSlot, kMoneyIconEntry, kMoneyIconObject);
        auto* control = new ImageControlPane(nullptr, &made->rect, 0);
        control->SetAnimation(&money, new YPFState(kMoneyIconSlot, kMoneyIconEntry, kMoneyIconObject, 0));
        made->control = control;
    };
    skins->BuildDialog(kKind, this, &picture, nullptr);
    if (auto* prompt = dynamic_cast<StaticTextControlPane*>(GetControl(kPrompt))) {
        const LanguageMan* language = LanguageMan::Instance();
        prompt->SetText(language ? language->GetString(kPromptString) : u"");
    }
    SetDefaultButton(kOk);
    SetCancelButton(kCancel);
    SetFocusControl(kAmount);
    UITrace::Record(targetId_ ? "money input give" : "money input drop");
}

void MoneyInputDialog::OnCommand(int32_t index, int32_t) {
    if (index == kOk) {
        const auto* box = dynamic_cast<const TextEditControlPane*>(GetControl(kAmount));
        std::u16string text = box ? box->GetText() : std::u16string();
        // Cut before parsing, so digits beyond the 255th character do not count.
        if (text.size() > kAmountCapacity) text.resize(kAmountCapacity);
        // Text that is not a number gives 0; the server refuses what it must.
        uint32_t amount = 0;
        ReadUnsignedNumbers(text, &amount, 1);
        if (targetId_) {
            auto* packet = new CGiveGoldPacket();
            packet->receiverId = targetId_;
            packet->amount = amount;
            MapPane::Send(packet);
        } else {
            auto* packet = new CDropGoldPacket();
            packet->amount = amount;
            MapPane::Send(packet);
        }
        Finish();
        return;
    }
    if (index == kCancel) Finish();
}

void MoneyInputDialog::Finish() {
    SkinMan* skins = SkinMan::Instance();
    if (!skins) {
        Close();
        return;
    }
    // The manager detaches whatever is stored under the kind, so it is asked only when that is
    // this dialog.
    if (skins->GetDialog(kKind) == this)
        skins->DetachDialog(kKind, true);
    else
        Close();
    // Uses only a local pointer and a constant, so it does not depend on the dialog object, which
    // may be gone by now.
    skins->CloseHolder(kHolder);
}
