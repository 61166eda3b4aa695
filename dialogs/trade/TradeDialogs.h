// The dialogs between players as the world asks for them (world/TradeLink.h): the personal shop
// and the item manufacture window. Installed for the whole run by the composition root.
#pragma once

#include "world/TradeLink.h"

class TradeDialogs : public TradeLink {
public:
    // The personal shop dialog of the skin, when there is one.
    void SetTradeMode(int32_t mode) override;
    bool HasManufactureDialog() const override;
    bool IsManufactureDialogShown() const override;
    void OpenManufactureDialog(uint8_t kind, uint8_t cells) override;
    // Into the bin: the map closes it from inside a message handler.
    void CloseManufactureDialog() override;
};
