// The messages of a back pack's window and of items leaving the player's lists: a window shown,
// a cell filled or emptied, an inventory or equipment slot emptied.
#pragma once

#include <cstdint>

#include "tools/testserver/lib/Possessions.h"

namespace testserver {

ServerMessage BackPackOpen(uint8_t slot);
// The item into its cell (item.cell) of the back pack in the slot.
ServerMessage BackPackFill(uint8_t slot, const ServerItem& item);
ServerMessage BackPackTake(uint8_t slot, uint8_t cell);
ServerMessage RemoveInventory(uint8_t slot);
ServerMessage RemoveEquipment(uint8_t slot);

// The item in the cell of a back pack, or null.
ServerItem* ItemInCell(ServerItem& pack, uint8_t cell);
// The first empty cell, 0 when the pack is full.
uint8_t FreeCell(const ServerItem& pack);

}  // namespace testserver
