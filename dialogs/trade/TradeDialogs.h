// The dialogs between players as the world asks for them (world/TradeLink.h): for now the item
// manufacture window. Installed for the whole run by the composition root.
#pragma once

#include "world/TradeLink.h"

class TradeDialogs : public TradeLink {
public:
    bool HasManufactureDialog() const override;
    bool IsManufactureDialogShown() const override;
    void OpenManufactureDialog(uint8_t kind, uint8_t cells) override;
    // Into the bin: the map closes it from inside a message handler.
    void CloseManufactureDialog() override;
};
