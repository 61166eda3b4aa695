#include "dialogs/trade/TradeDialogs.h"

#include "dialogs/trade/ItemManufactureDialog.h"

bool TradeDialogs::HasManufactureDialog() const { return ItemManufactureDialog::Instance() != nullptr; }

bool TradeDialogs::IsManufactureDialogShown() const {
    const ItemManufactureDialog* dialog = ItemManufactureDialog::Instance();
    return dialog && dialog->IsShown();
}

void TradeDialogs::OpenManufactureDialog(uint8_t kind, uint8_t cells) {
    if (!ItemManufactureDialog::Instance()) new ItemManufactureDialog(cells, kind);
}

void TradeDialogs::CloseManufactureDialog() {
    if (ItemManufactureDialog* dialog = ItemManufactureDialog::Instance()) dialog->Retire();
}
