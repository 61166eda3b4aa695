// What the world asks of the dialogs between players (dialogs/trade/): the personal shop and
// the item manufacture window. Until they are installed neither exists.
#pragma once

#include <cstdint>

#include "app/Link.h"

class TradeLink : public Link<TradeLink> {
public:
    // The personal shop dialog's mode (1 setting up the own shop, 2 the own shop open, 3 visiting
    // the shop of another character, 0 closed).
    virtual void SetTradeMode(int32_t /*mode*/) {}
    // The item manufacture window: whether one is open, one made with its kind and cell count,
    // the open one closed.
    virtual bool HasManufactureDialog() const { return false; }
    // One exists and shows: the player's items wait meanwhile.
    virtual bool IsManufactureDialogShown() const { return false; }
    virtual void OpenManufactureDialog(uint8_t /*kind*/, uint8_t /*cells*/) {}
    virtual void CloseManufactureDialog() {}

protected:
    ~TradeLink() = default;
};
