/*
 * Builds the messages for a back pack's window and for emptied slots, and looks up cells in a
 * pack. Messages of type 106 share one layout start, a sub-type (0 open, 1 fill, 2 take) and the
 * pack's slot, and Finish gets the same sub-type as its last argument.
 */
#include "tools/testserver/lib/BackPacks.h"

#include "tools/testserver/lib/Wire.h"

namespace testserver {

ServerMessage BackPackOpen(uint8_t slot) {
    WireOut o(106);
    o.U8(0);
    o.U8(slot);
    return Finish(o, "SBackPackPacket", 0);
}

ServerMessage BackPackFill(uint8_t slot, const ServerItem& item) {
    WireOut o(106);
    o.U8(1);
    o.U8(slot);
    o.U8(item.cell);
    o.U16(item.icon);
    for (uint8_t c : item.colour) o.U8(c);
    o.U8(item.colourType);
    o.U8(item.argumentKind);
    o.Str8(item.name);
    o.Str8(item.helpKey);
    o.U8(item.known);
    // The kind decides the tail: a stack adds its u16 count, a single item one byte 1, and other
    // kinds end here.
    o.U8(item.kind);
    if (item.kind == ServerItem::kStack) o.U16(item.count);
    if (item.kind == ServerItem::kSingle) o.U8(1);
    return Finish(o, "SBackPackPacket", 1);
}

ServerMessage BackPackTake(uint8_t slot, uint8_t cell) {
    WireOut o(106);
    o.U8(2);
    o.U8(slot);
    o.U8(cell);
    return Finish(o, "SBackPackPacket", 2);
}

ServerMessage RemoveInventory(uint8_t slot) {
    WireOut o(16);
    o.U8(slot);
    return Finish(o, "SRemoveInventoryPacket");
}

ServerMessage RemoveEquipment(uint8_t slot) {
    WireOut o(56);
    o.U8(slot);
    return Finish(o, "SRemoveEquipmentPacket");
}

// The pointer leads into the pack's own contents, so writing through it changes the pack.
ServerItem* ItemInCell(ServerItem& pack, uint8_t cell) {
    for (ServerItem& inside : pack.contents)
        if (inside.cell == cell) return &inside;
    return nullptr;
}

// Cells count from 1, which leaves 0 free to mean full. With 3 cells and items in 1 and 3 it
// returns 2.
uint8_t FreeCell(const ServerItem& pack) {
    for (uint8_t cell = 1; cell <= pack.cells; ++cell) {
        bool taken = false;
        for (const ServerItem& inside : pack.contents) taken = taken || inside.cell == cell;
        if (!taken) return cell;
    }
    return 0;
}

}  // namespace testserver
