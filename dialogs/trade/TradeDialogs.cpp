/*
 * Passes requests for the personal shop and the manufacture window on to the two dialogs, which
 * are looked up anew on each call.
 */
#include "dialogs/trade/TradeDialogs.h"

#include "dialogs/trade/ItemManufactureDialog.h"
#include "dialogs/trade/TradeDialog.h"
#include "ui/dialogs/SkinMan.h"

void TradeDialogs::SetTradeMode(int32_t mode) {
    SkinMan* skins = SkinMan::Instance();
    if (auto* shop = skins ? dynamic_cast<TradeDialog*>(skins->GetDialog(TradeDialog::kKind)) : nullptr)
        shop->SetMode(static_cast<uint8_t>(mode));
}

bool TradeDialogs::HasManufactureDialog() const { return ItemManufactureDialog::Instance() != nullptr; }

bool TradeDialogs::IsManufactureDialogShown() const {
    const ItemManufactureDialog* dialog = ItemManufactureDialog::Instance();
    return dialog && dialog->IsShown();
}

void TradeDialogs::OpenManufactureDialog(uint8_t kind, uint8_t cells) {
    // While a window exists, a further request is dropped along with its kind and cells. The
    // pointer is not kept, because later calls find the window through its singleton.
    if (!ItemManufactureDialog::Instance()) new ItemManufactureDialog(cells, kind);
}

void TradeDialogs::CloseManufactureDialog() {
    if (ItemManufactureDialog* dialog = ItemManufactureDialog::Instance()) dialog->Retire();
}
