// Money, worn things and back packs, as a game server keeps them: money dropped or given (the
// status answers with the money left), a worn thing taken off into a free slot, the moves into,
// out of and between back packs and the use of what lies in one. Every field is checked against
// the server's own record first; a refusal is one log line with its reason and sends nothing.
#include <string>

#include "platform/Text.h"
#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"

namespace testserver {

namespace {

// The sub-type is the first number of a back pack message and decides what the numbers after it
// mean. The first of those is the slot of a back pack, except for kPackPutIn, where it is the slot
// of the item going in.
constexpr uint8_t kPackUse = 0, kPackDrop = 1, kPackTakeOut = 2, kPackWear = 3, kPackBetween = 4, kPackPutIn = 5;

std::string Named(const ServerItem& item) { return platform::ToUtf8(item.name); }

// Whether `count` of the item can move: a stack's count from 1 to what it holds, anything else
// whole (count 1).
bool CountFits(const ServerItem& item, uint32_t count, std::string* why) {
    // A stack of 12 lets 1 to 12 go, and anything that is not a stack lets exactly 1 go, whatever
    // its count field says. Split relies on this check: a larger count would wrap its 16-bit
    // subtraction.
    const uint32_t holds = item.kind == ServerItem::kStack ? item.count : 1;
    if (count == 0 || count > holds) {
        *why = "a count of " + std::to_string(count) + " where " + Named(item) + " holds " + std::to_string(holds);
        return false;
    }
    return true;
}

// Whether `moving` may go where `lying` is: nothing there, or a stack of the same name.
bool Joins(const ServerItem* lying, const ServerItem& moving, std::string* why) {
    if (!lying) return true;
    // Both the name and the icon must agree, since Lay adds only the count and keeps everything
    // else of the stack already lying there.
    if (lying->kind == ServerItem::kStack && moving.kind == ServerItem::kStack && lying->name == moving.name &&
        lying->icon == moving.icon)
        return true;
    *why = Named(*lying) + " lies there";
    return false;
}

// `count` taken off the item: the part that moves; `emptied` when nothing is left.
ServerItem Split(ServerItem& item, uint16_t count, bool* emptied) {
    // The part starts as a full copy, so name, icon and kind travel with it. Taking 3 from a stack
    // of 10 gives a part of 3 and leaves 7; taking all 10 leaves an item with count 0 in its
    // place. Split removes nothing itself: when emptied is set, the caller must erase the item.
    ServerItem part = item;
    // The copied cell number belongs to the old place. A caller that puts the part into a back
    // pack sets the new cell afterwards.
    part.cell = 0;
    if (item.kind == ServerItem::kStack) {
        part.count = count;
        item.count = static_cast<uint16_t>(item.count - count);
        *emptied = item.count == 0;
    } else {
        *emptied = true;
    }
    return part;
}

// The moving part laid on `lying` (a like stack) or as itself.
void Lay(ServerItem* lying, const ServerItem& part, ServerItem* into) {
    // Joins must have accepted the pair before, because nothing is compared here. With no stack to
    // join, the part overwrites whatever `into` points at.
    if (lying)
        lying->count = static_cast<uint16_t>(lying->count + part.count);
    else
        *into = part;
}

}  // namespace

void TestServer::OnDropGold(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    if (!player) {
        AddLog(who + " refused: money dropped outside the world");
        return;
    }
    const uint32_t amount = m.numbers[0];
    // The money is unsigned, so an amount above it has to be refused before the subtraction: 50
    // out of 30 would otherwise wrap to a huge sum.
    if (amount == 0 || amount > player->money) {
        AddLog(who + " money drop refused: " + std::to_string(amount) + " of " + std::to_string(player->money));
        return;
    }
    player->money -= amount;
    AddLog(who + " drops " + std::to_string(amount) + " money");
    Send(c, StatusMessage(*player));
}

void TestServer::OnGiveGold(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = map != 0 ? CharacterOf(c) : nullptr;
    if (!player) {
        AddLog(who + " refused: money given outside the world");
        return;
    }
    const uint32_t receiverId = m.numbers[0], amount = m.numbers[1];
    Connection* receiver = nullptr;
    for (auto& other : connections_) {
        const Character* them = CharacterOf(*other);
        // The giver's own connection is left out, so a gift to oneself ends as "no other player".
        // The receiver must also stand on the giver's map.
        if (other.get() != &c && them && them->id == receiverId && MapInWorld(*other) == map) receiver = other.get();
    }
    if (!receiver) {
        AddLog(who + " money gift refused: no other player " + std::to_string(receiverId) + " on map " +
               std::to_string(map));
        return;
    }
    if (amount == 0 || amount > player->money) {
        AddLog(who + " money gift refused: " + std::to_string(amount) + " of " + std::to_string(player->money));
        return;
    }
    Character* them = CharacterOf(*receiver);
    player->money -= amount;
    them->money += amount;
    AddLog(who + " gives " + std::to_string(amount) + " money to " + platform::ToUtf8(them->name));
    // Both sides get their own status, since each shows only the money of the character it is
    // built from.
    Send(c, StatusMessage(*player));
    Send(*receiver, StatusMessage(*them));
}

void TestServer::OnTakeOff(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    if (!player) {
        AddLog(who + " refused: a take-off outside the world");
        return;
    }
    const uint32_t slot = m.numbers[0];
    if (m.numbers[1] != 0 || m.numbers[2] != 0) {
        AddLog(who + " take-off refused: " + m.line);
        return;
    }
    std::vector<ServerWorn>& worn = player->possessions.worn;
    auto piece = worn.begin();
    while (piece != worn.end() && piece->slot != slot) ++piece;
    if (piece == worn.end()) {
        AddLog(who + " take-off refused: nothing is worn in slot " + std::to_string(slot));
        return;
    }
    // The free slot is found before anything changes, so with a full inventory the piece stays on.
    const std::optional<uint8_t> free = player->possessions.FreeSlot();
    if (!free) {
        AddLog(who + " take-off refused: the inventory is full");
        return;
    }
    // The piece is copied out as an inventory item first, because the erase below ends the life of
    // what the iterator points at, and the log line and the last message still need it.
    const ServerItem item = ItemOf(*piece);
    player->possessions.inventory[*free] = item;
    worn.erase(piece);
    AddLog(who + " takes off " + Named(item) + " into slot " + std::to_string(*free));
    Send(c, RemoveEquipment(static_cast<uint8_t>(slot)));
    Send(c, AddInventory(*free, item));
}

// Called by OnUse before it tries to wear or use up the item. False means that no back pack lies
// in the slot and that nothing was logged or sent, so the caller can go on with the same slot.
bool TestServer::OpenBackPackOnUse(Connection& c, uint8_t slot) {
    const Character* player = CharacterOf(c);
    if (!player) return false;
    const auto item = player->possessions.inventory.find(slot);
    if (item == player->possessions.inventory.end() || item->second.kind != ServerItem::kBackPack) return false;
    AddLog("#" + std::to_string(c.id) + " opens back pack " + std::to_string(slot));
    Send(c, BackPackOpen(slot));
    return true;
}

// Each sub-type follows the same order: find the pack and the cell, check the count and the
// target, and only then split, store and send. The lookup helpers below log their own refusal and
// return null or 0, so a caller that gets either just returns and the log keeps to one line.
void TestServer::OnBackPack(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    if (!player || m.numbers.empty()) {
        AddLog(who + " refused: a back pack used outside the world");
        return;
    }
    std::map<uint8_t, ServerItem>& inventory = player->possessions.inventory;
    const uint32_t sub = m.numbers[0];
    // Counts from the number after the sub-type, so arg(0) is m.numbers[1]. A number the message
    // lacks reads as 0, which the checks then refuse as a count or take as "first empty cell" for
    // a target.
    auto arg = [&](size_t i) { return static_cast<uint8_t>(i + 1 < m.numbers.size() ? m.numbers[i + 1] : 0); };
    auto refuse = [&](const std::string& why) { AddLog(who + " back pack " + std::to_string(sub) + " refused: " + why); };
    // The back pack in an inventory slot, or a refusal.
    auto pack = [&](uint8_t slot) -> ServerItem* {
        const auto found = inventory.find(slot);
        if (found == inventory.end() || found->second.kind != ServerItem::kBackPack) {
            refuse("slot " + std::to_string(slot) + " holds no back pack");
            return nullptr;
        }
        return &found->second;
    };
    // The item in a cell, or a refusal.
    auto inCell = [&](ServerItem& in, uint8_t slot, uint8_t cell) -> ServerItem* {
        ServerItem* item = ItemInCell(in, cell);
        if (!item) refuse("cell " + std::to_string(cell) + " of back pack " + std::to_string(slot) + " is empty");
        return item;
    };
    // The cell's change as messages: emptied, or shown again with what is left.
    auto sendCell = [&](uint8_t slot, ServerItem& in, uint8_t cell, bool emptied) {
        // The cell is always cleared on the client first and filled again only if something is
        // left. Taking 2 from a stack of 5 therefore sends a take and then a fill with 3.
        Send(c, BackPackTake(slot, cell));
        if (emptied) {
            for (auto it = in.contents.begin(); it != in.contents.end(); ++it)
                if (it->cell == cell) {
                    // The erase invalidates the iterator, so the loop has to stop here. It also
                    // shifts the later items, so pointers into these contents must not be used
                    // after this call.
                    in.contents.erase(it);
                    break;
                }
        } else if (const ServerItem* left = ItemInCell(in, cell)) {
            Send(c, BackPackFill(slot, *left));
        }
    };
    // A target cell: 0 names the first empty one.
    auto target = [&](ServerItem& in, uint8_t slot, uint8_t cell) -> uint8_t {
        const uint8_t chosen = cell == 0 ? FreeCell(in) : cell;
        // Cells run from 1 to the pack's own size. A 0 at this point means that the first empty
        // cell was asked for and none was found.
        if (chosen == 0 || chosen > in.cells) {
            refuse("back pack " + std::to_string(slot) + " has no cell " + std::to_string(cell));
            return 0;
        }
        return chosen;
    };
    std::string why;
    switch (sub) {
    case kPackUse:
    case kPackDrop: {
        ServerItem* in = pack(arg(0));
        ServerItem* item = in ? inCell(*in, arg(0), arg(1)) : nullptr;
        if (!item) return;
        // A use always takes one, whatever count the message carries; a drop takes the count it
        // names.
        const uint16_t count = sub == kPackUse ? 1 : arg(2);
        if (!CountFits(*item, count, &why)) return refuse(why);
        bool emptied = false;
        const ServerItem part = Split(*item, count, &emptied);
        AddLog(who + (sub == kPackUse ? " uses " : " drops " + std::to_string(count) + " ") + Named(part) +
               " from back pack " + std::to_string(arg(0)));
        sendCell(arg(0), *in, arg(1), emptied);
        return;
    }
    case kPackTakeOut: {
        ServerItem* in = pack(arg(0));
        ServerItem* item = in ? inCell(*in, arg(0), arg(1)) : nullptr;
        if (!item) return;
        const uint8_t slot = arg(2), count = arg(3);
        if (slot == 0 || slot > Possessions::kLastSlot) return refuse("no inventory slot " + std::to_string(slot));
        const auto lying = inventory.find(slot);
        // The pointer into the inventory stays good while a new slot is added, as std::map does
        // not move its entries. If the slot named is the pack's own, Joins refuses it, since a
        // back pack is not a stack.
        ServerItem* there = lying == inventory.end() ? nullptr : &lying->second;
        if (!CountFits(*item, count, &why) || !Joins(there, *item, &why)) return refuse(why);
        bool emptied = false;
        const ServerItem part = Split(*item, count, &emptied);
        Lay(there, part, &inventory[slot]);
        AddLog(who + " takes " + std::to_string(count) + " " + Named(part) + " out of back pack " +
               std::to_string(arg(0)) + " into slot " + std::to_string(slot));
        sendCell(arg(0), *in, arg(1), emptied);
        // Sent with the slot's total, so 3 potions laid on 4 are shown as 7.
        Send(c, AddInventory(slot, inventory[slot]));
        return;
    }
    case kPackWear: {
        ServerItem* in = pack(arg(0));
        ServerItem* item = in ? inCell(*in, arg(0), arg(1)) : nullptr;
        // Pack and cell are still looked up, so an empty cell is logged as such and not as
        // something that cannot be worn.
        if (item) refuse(Named(*item) + " is not worn from a back pack");
        return;
    }
    case kPackBetween: {
        ServerItem* from = pack(arg(0));
        ServerItem* item = from ? inCell(*from, arg(0), arg(1)) : nullptr;
        ServerItem* to = item ? pack(arg(2)) : nullptr;
        if (!to) return;
        const uint8_t cell = target(*to, arg(2), arg(3));
        if (cell == 0) return;
        ServerItem* there = ItemInCell(*to, cell);
        const uint8_t count = arg(4);
        // Moving a stack onto its own cell would split it and then join it with itself, so that is
        // refused first. The reason is still empty in that case, which is how the next line picks
        // its text.
        if ((to == from && cell == arg(1)) || !CountFits(*item, count, &why) || !Joins(there, *item, &why))
            return refuse(why.empty() ? "the item stays in its cell" : why);
        bool emptied = false;
        ServerItem part = Split(*item, count, &emptied);
        part.cell = cell;
        const std::string name = Named(part);
        sendCell(arg(0), *from, arg(1), emptied);
        // Looked up again because sendCell may have erased an entry from this same pack and
        // shifted the others. For the same reason the name was taken from the part and not from
        // the old item.
        there = ItemInCell(*to, cell);
        if (there) {
            there->count = static_cast<uint16_t>(there->count + part.count);
            Send(c, BackPackTake(arg(2), cell));
        } else {
            to->contents.push_back(part);
            there = &to->contents.back();
        }
        AddLog(who + " moves " + std::to_string(count) + " " + name + " from back pack " + std::to_string(arg(0)) +
               " to back pack " + std::to_string(arg(2)) + " cell " + std::to_string(cell));
        Send(c, BackPackFill(arg(2), *there));
        return;
    }
    case kPackPutIn: {
        const uint8_t slot = arg(0), count = arg(3);
        const auto lying = inventory.find(slot);
        // Here the first argument is an inventory slot and the second the pack. A back pack is
        // refused as the item, so the item's entry and the pack's entry can never be the same one.
        if (lying == inventory.end()) return refuse("inventory slot " + std::to_string(slot) + " is empty");
        if (lying->second.kind == ServerItem::kBackPack) return refuse("a back pack does not go into a back pack");
        ServerItem* to = pack(arg(1));
        if (!to) return;
        const uint8_t cell = target(*to, arg(1), arg(2));
        if (cell == 0) return;
        ServerItem* there = ItemInCell(*to, cell);
        if (!CountFits(lying->second, count, &why) || !Joins(there, lying->second, &why)) return refuse(why);
        bool emptied = false;
        ServerItem part = Split(lying->second, count, &emptied);
        part.cell = cell;
        AddLog(who + " puts " + std::to_string(count) + " " + Named(part) + " into back pack " + std::to_string(arg(1)) +
               " cell " + std::to_string(cell));
        if (emptied) {
            // Erasing one entry of the map leaves the pack's entry alone, so `to` and `there` stay
            // usable below.
            inventory.erase(lying);
            Send(c, RemoveInventory(slot));
        } else {
            Send(c, AddInventory(slot, lying->second));
        }
        if (there) {
            there->count = static_cast<uint16_t>(there->count + part.count);
            // A filled cell is cleared before it is shown with its new count; a new cell needs
            // only the fill.
            Send(c, BackPackTake(arg(1), cell));
        } else {
            to->contents.push_back(part);
            there = &to->contents.back();
        }
        Send(c, BackPackFill(arg(1), *there));
        return;
    }
    default: refuse("no such sub-type"); return;
    }
}

// The request is only logged; nothing changes and no answer is sent.
void TestServer::OnUpdatePart(Connection& c, ClientMessage& m) {
    AddLog("#" + std::to_string(c.id) + " asks to update part " + std::to_string(m.numbers[0]));
}

}  // namespace testserver
