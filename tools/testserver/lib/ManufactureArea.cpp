// The item manufacture window of a player, opened and emptied by the control line: an item put
// into a cell (the server fills the cell), the combination (finished a second later: the used
// items leave the inventory, the new item comes in, the window ends) and the player giving up
// (the window ends). Every field is checked; a refusal is logged with its reason.
#include <algorithm>

#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ShopArea.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/HelpStrings.h"

namespace testserver {

namespace {

// Sub-types of the client's message, read from its first number.
constexpr uint8_t kPut = 0, kCombine = 2, kGiveUp = 3;
// Sub-types of the server's window message that change the stored bench.
constexpr uint8_t kOpen = 0, kEmptied = 4;
constexpr uint16_t kCharmPicture = 4;

// What a combination makes: a charm of the window's kind.
ServerItem Made(uint8_t kind) {
    ServerItem item;
    item.icon = ItemIcon(kCharmPicture);
    item.colour = {120, 200, 220};
    // The kind picks a letter and wraps after 26: kind 0 gives "Charm A", kind 27 gives 27 % 26 =
    // 1, so "Charm B".
    item.name = u"Charm " + std::u16string(1, static_cast<char16_t>(u'A' + kind % 26));
    item.helpKey = worldgen::kHelpRing;
    item.kind = ServerItem::kSingle;
    return item;
}

}  // namespace

// Only a stack is written with its 16-bit count. An item of another kind goes out as a single one
// with a count byte of 1, whatever `count` says.
ServerMessage ManufactureCell(uint8_t cell, const ServerItem& item, uint16_t count) {
    WireOut o(103);
    o.U8(2);
    o.U8(cell);
    o.U16(item.icon);
    for (uint8_t c : item.colour) o.U8(c);
    o.U8(item.colourType);
    o.Str8(item.name);
    o.Str8(item.helpKey);
    o.U8(item.known);
    o.U8(item.kind == ServerItem::kStack ? ServerItem::kStack : ServerItem::kSingle);
    if (item.kind == ServerItem::kStack)
        o.U16(count);
    else
        o.U8(1);
    return Finish(o, "SManufacturePacket", 2);
}

ServerMessage ManufactureEnd() {
    WireOut o(103);
    o.U8(1);
    return Finish(o, "SManufacturePacket", 1);
}

// Keeps the server's bench in step with the window message. Opening replaces the player's old
// bench, with its filled cells and any pending combination; emptying keeps the kind and the number
// of cells but clears the rest. Other sub-types change nothing.
void TestServer::NoteManufactureWindow(const Connection& c, uint8_t subType, uint8_t kind, uint8_t cells) {
    const Character* player = CharacterOf(c);
    if (!player) return;
    if (subType == kOpen) shops_.benches[player->id] = ShopBook::Bench{kind, cells, {}, {}};
    const auto bench = shops_.benches.find(player->id);
    if (subType == kEmptied && bench != shops_.benches.end()) {
        bench->second.used.clear();
        bench->second.finishAt.reset();
    }
}

void TestServer::OnManufacture(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = CharacterOf(c);
    // Without a character the iterator is `end()`, so the next test covers both a missing player
    // and a missing bench, and `player` is not null after it.
    const auto bench = player ? shops_.benches.find(player->id) : shops_.benches.end();
    if (MapInWorld(c) == 0 || bench == shops_.benches.end()) {
        AddLog(who + " manufacture refused: no window is open");
        return;
    }
    ShopBook::Bench& b = bench->second;
    const auto refuse = [&](const std::string& why) { AddLog(who + " manufacture refused: " + why); };
    // Checked ahead of the sub-type, so while a combination runs even giving up is refused and the
    // used cells cannot change.
    if (b.finishAt) return refuse("a combination is under way");
    const uint32_t sub = m.numbers[0];
    if (sub == kPut) {
        const uint32_t slot = m.numbers[1], count = m.numbers[2];
        uint32_t cell = m.numbers[3];
        const auto item = player->possessions.inventory.find(static_cast<uint8_t>(slot));
        if (!Possessions::IsSlot(slot) || item == player->possessions.inventory.end())
            return refuse("slot " + std::to_string(slot) + " is empty");
        // An item that is not a stack counts as one. With a stack of 5, counts 1 to 5 pass, while
        // 0 and 6 are refused.
        const uint32_t held = item->second.kind == ServerItem::kStack ? item->second.count : 1;
        if (count < 1 || count > held) return refuse("a count of " + std::to_string(count) + " of " + std::to_string(held));
        if (item->second.kind == ServerItem::kBackPack) return refuse("a back pack");
        // An inventory slot may lie in one cell only; otherwise the same items could be promised
        // twice and taken twice at the end.
        for (const auto& [used, what] : b.used)
            if (what.first == slot) return refuse("slot " + std::to_string(slot) + " lies in cell " + std::to_string(used));
        // Cell 0: the first free one.
        for (uint32_t n = 1; cell == 0 && n <= b.cells; ++n)
            if (!b.used.count(static_cast<uint8_t>(n))) cell = n;
        // When each cell is taken, a request for cell 0 finds none and stays 0, so it is refused
        // here too. With 3 cells, a named cell 4 fails as well.
        if (cell < 1 || cell > b.cells || b.used.count(static_cast<uint8_t>(cell)))
            return refuse("cell " + std::to_string(cell) + " is not free");
        // Only the slot and the count are noted. The item stays in the inventory until
        // FinishManufactures takes it, so giving up has nothing to return.
        b.used[static_cast<uint8_t>(cell)] = {static_cast<uint8_t>(slot), static_cast<uint16_t>(count)};
        Send(c, ManufactureCell(static_cast<uint8_t>(cell), item->second, static_cast<uint16_t>(count)));
        AddLog(who + " puts " + std::to_string(count) + " of slot " + std::to_string(slot) + " into cell " +
               std::to_string(cell));
    } else if (sub == kCombine) {
        if (b.used.empty()) return refuse("nothing to combine");
        // This only sets the deadline; UntilManufacture reports the time left and
        // FinishManufactures does the work once it has passed.
        b.finishAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(ShopBook::kFinishMs);
        AddLog(who + " combines " + std::to_string(b.used.size()) + " cells");
    } else if (sub == kGiveUp) {
        // `b` refers into the erased entry, so it must not be used from here on.
        shops_.benches.erase(bench);
        Send(c, ManufactureEnd());
        AddLog(who + " gives up the manufacture");
    } else {
        refuse("sub-type " + std::to_string(sub));
    }
}

// The milliseconds until the earliest combination is due, or -1 when none is pending. An overdue
// one counts as 0: with deadlines 400 ms ahead and 50 ms past, the result is 0.
int64_t TestServer::UntilManufacture() const {
    int64_t due = -1;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, bench] : shops_.benches) {
        if (!bench.finishAt) continue;
        const int64_t left =
            std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(*bench.finishAt - now).count());
        if (due < 0 || left < due) due = left;
    }
    return due;
}

// Completes each combination whose deadline has come and removes its bench. A bench whose player
// is no longer in the world is removed too, but nothing is taken or made.
void TestServer::FinishManufactures() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = shops_.benches.begin(); it != shops_.benches.end();) {
        if (!it->second.finishAt || *it->second.finishAt > now) {
            ++it;
            continue;
        }
        Connection* c = InWorldWithId(it->first);
        Character* player = c ? CharacterOf(*c) : nullptr;
        if (player) {
            auto& inventory = player->possessions.inventory;
            for (const auto& [cell, what] : it->second.used) {
                const auto item = inventory.find(what.first);
                // The slot may have been emptied since the item was put into the cell; it is then
                // passed over and the combination still goes on.
                if (item == inventory.end()) continue;
                // A stack larger than the count used is reduced and sent again: 10 with 3 used
                // leaves 7. A stack used up, or an item that is no stack, leaves its slot empty.
                if (item->second.kind == ServerItem::kStack && item->second.count > what.second) {
                    item->second.count = static_cast<uint16_t>(item->second.count - what.second);
                    Send(*c, AddInventory(what.first, item->second));
                } else {
                    inventory.erase(item);
                    Send(*c, RemoveInventory(what.first));
                }
            }
            // The slot is sought after the used items are gone, so one they freed can take the
            // charm. With no slot free, no charm is given, yet the window still ends.
            if (const std::optional<uint8_t> free = player->possessions.FreeSlot()) {
                const ServerItem made = Made(it->second.kind);
                inventory[*free] = made;
                Send(*c, AddInventory(*free, made));
            }
            Send(*c, ManufactureEnd());
            AddLog("#" + std::to_string(c->id) + " manufacture finished");
        }
        // `erase` returns the next entry, which is why the loop header does not advance the
        // iterator.
        it = shops_.benches.erase(it);
    }
}

}  // namespace testserver
