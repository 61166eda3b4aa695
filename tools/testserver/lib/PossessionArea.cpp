// What a player does with its character and what it carries: attacks on the monsters next to it,
// ground items taken from its tile or a neighbour, actions, items and casts answered with a
// motion and the end of the use, and emotions shown to the others on the map. Everything is
// checked against the server's own record first; a refusal is one log line and sends nothing.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/Text.h"
#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/WorldMotion.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// The motion a use plays: the cast whose action point starts the hit spark.
constexpr uint8_t kUseMotion = 50;
// An emotion travels as 'P' + its number.
constexpr uint32_t kFirstEmotion = 80;
// The use that takes no argument: a worn item is put on, another used up.
constexpr uint32_t kPlainUse = 5;
// The slot changes answered: a move (or swap) and a merge of stacks.
constexpr uint32_t kMoveItem = 0;
constexpr uint32_t kMergeItems = 8;
// Moves an action on its page instead of an item; OnChangeSlot hands it to MoveAction.
constexpr uint32_t kMoveAction = 1;

}  // namespace

// Pairs each message type with the method that answers it. The money, take-off, back pack and part
// handlers are registered here too, although their bodies are in PackArea.cpp.
std::vector<TestServer::HandlerRow> TestServer::PossessionArea() {
    return {{kAttack, &TestServer::OnAttack},         {kGet, &TestServer::OnGet},
            {kUseAction, &TestServer::OnUseAction},   {kUse, &TestServer::OnUse},
            {kStartCastSpell, &TestServer::OnStartCast}, {kEmotion, &TestServer::OnEmotion},
            {kChangeSlot, &TestServer::OnChangeSlot}, {kDrop, &TestServer::OnDrop},
            {kGive, &TestServer::OnGive},             {kDropGold, &TestServer::OnDropGold},
            {kGiveGold, &TestServer::OnGiveGold},     {kTakeOff, &TestServer::OnTakeOff},
            {kBackPack, &TestServer::OnBackPack},     {kUpdatePart, &TestServer::OnUpdatePart}};
}

// Tells the message reader how the rest of a message is laid out, since that depends on the
// server's record and not on the message alone. It works on the raw bytes: the type, then for an
// action its page and index. The result is the action's target kind, or -1 when the message is of
// another type, is too short, or names no action the character has.
int TestServer::UseForm(const Connection& c, const std::vector<uint8_t>& message) {
    // A conversation's answer is read in the form of the step sent on the connection.
    if (!message.empty() && message[0] == NpcArea::kAnswerType) return npcs_.Form(c.id);
    if (message.size() < 3 || message[0] != kUseAction) return -1;
    const auto found = characters_.find(c.session->account);
    if (c.session->account.empty() || found == characters_.end()) return -1;
    const ServerAction* action = found->second.possessions.FindAction(message[1], message[2]);
    return action ? action->targetKind : -1;
}

void TestServer::OnAttack(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: an attack outside the world");
        return;
    }
    std::vector<ServerMessage> out;
    std::string why;
    // Attack does the checking and fills `out` with the messages to show, or `why` with the reason
    // for a refusal. The messages go to the whole map, so the attacker sees the same outcome as
    // everybody else there.
    if (!attacks_.Attack(*others_, map, player->id, player->x, player->y, m.numbers[0], &out, &why)) {
        AddLog(who + " attack refused: " + why);
        return;
    }
    for (const ServerMessage& each : out) SendToMap(map, each);
}

void TestServer::OnGet(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a pick-up outside the world");
        return;
    }
    const uint32_t id = m.numbers[0];
    const worldgen::WorldItem* item = others_->ItemOf(map, id);
    int x = 0, y = 0;
    uint8_t direction = 0;
    // The id must belong to an item and also have a place on this map; a monster's or character's
    // id fails at ItemOf.
    if (!item || !others_->Where(map, id, &x, &y, &direction)) {
        AddLog(who + " pick-up refused: no item " + std::to_string(id) + " lies on map " + std::to_string(map));
        return;
    }
    // Each axis may differ by at most one, so diagonal neighbours count. From 10 10 an item on 11
    // 9 can be taken, while one on 12 10 cannot.
    if (std::abs(x - player->x) > 1 || std::abs(y - player->y) > 1) {
        AddLog(who + " pick-up refused: item " + std::to_string(id) + " lies on " + std::to_string(x) + " " +
               std::to_string(y) + ", not on or next to the character");
        return;
    }
    // Checked before the world is touched, so with a full inventory the item stays on the ground
    // for others.
    const std::optional<uint8_t> slot = player->possessions.FreeSlot();
    if (!slot) {
        AddLog(who + " pick-up refused: the inventory is full");
        return;
    }
    // The inventory's copy is made before Vanish, because `item` points at the world's own entry,
    // which is taken away there.
    const ServerItem taken = TakenItem(*item);
    player->possessions.inventory[*slot] = taken;
    others_->Vanish(map, id);
    AddLog(who + " takes item " + std::to_string(id) + " into slot " + std::to_string(*slot));
    // The whole map sees the item go, but only the one who took it is told about the slot.
    SendToMap(map, RemoveObject(id));
    Send(c, AddInventory(*slot, taken));
}

// The common ending of actions, casts and item uses: one log line, the motion shown to the map,
// then the end of the use sent to the user alone. It changes no record, so a caller that consumes
// something does that itself.
void TestServer::AnswerUse(Connection& c, const Character& player, const std::string& what) {
    AddLog("#" + std::to_string(c.id) + " " + what);
    SendToMap(MapInWorld(c), Motion(player.id, kUseMotion, kMotionSpeed, 0));
    Send(c, UseActionEnd());
}

void TestServer::OnUseAction(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: an action outside the world");
        return;
    }
    const ServerAction* action =
        player->possessions.FindAction(static_cast<uint8_t>(m.numbers[0]), static_cast<uint8_t>(m.numbers[1]));
    if (!action) {
        AddLog(who + " use refused: no action on page " + std::to_string(m.numbers[0]) + " at " +
               std::to_string(m.numbers[1]));
        return;
    }
    std::string argument;
    // The first two numbers name the action; the rest are its target in the form UseForm gave.
    // They go into the log line only.
    for (size_t i = 2; i < m.numbers.size(); ++i) argument += " " + std::to_string(m.numbers[i]);
    AnswerUse(c, *player, "uses action " + platform::ToUtf8(action->name) + (argument.empty() ? "" : " at" + argument));
}

void TestServer::OnUse(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: an item used outside the world");
        return;
    }
    const auto slot = static_cast<uint8_t>(m.numbers[0]);
    const auto item = player->possessions.inventory.find(slot);
    if (item == player->possessions.inventory.end()) {
        AddLog(who + " use refused: inventory slot " + std::to_string(m.numbers[0]) + " is empty");
        return;
    }
    const uint32_t kind = m.numbers[1];
    // The order of these tests matters. A back pack is opened and stays where it is, a thing with
    // an equipment slot is worn, and whatever is left is used up, so a pack tested last would be
    // consumed instead of opened.
    if (kind == kPlainUse && OpenBackPackOnUse(c, slot)) return;
    if (kind == kPlainUse && item->second.wearSlot != ServerItem::kNotWorn) {
        Wear(c, *player, slot);
    } else if (kind == kPlainUse) {
        UseUp(c, *player, slot);
    } else {
        std::string argument;
        for (size_t i = 2; i < m.numbers.size(); ++i) argument += " " + std::to_string(m.numbers[i]);
        for (const std::u16string& text : m.texts) argument += " \"" + platform::ToUtf8(text) + "\"";
        // A use with an argument is shown and logged, but the item stays in its slot with its
        // count unchanged.
        AnswerUse(c, *player, "uses item " + platform::ToUtf8(item->second.name) + " (kind " + std::to_string(kind) +
                                  ")" + (argument.empty() ? "" : " at" + argument));
    }
}

// Puts on the item in the slot, which must exist, as `at` throws otherwise. A piece already worn
// in the same equipment slot goes back into the inventory slot the new one came from, so no free
// slot is needed and a full inventory is no obstacle.
void TestServer::Wear(Connection& c, Character& player, uint8_t slot) {
    std::map<uint8_t, ServerItem>& inventory = player.possessions.inventory;
    std::vector<ServerWorn>& worn = player.possessions.worn;
    // Copied at once, because the inventory slot is overwritten or erased before the piece is
    // stored and sent.
    const ServerWorn put = WornOf(inventory.at(slot));
    const auto before = std::find_if(worn.begin(), worn.end(), [&](const ServerWorn& w) { return w.slot == put.slot; });
    std::string replaced;
    if (before != worn.end()) {
        replaced = ", " + platform::ToUtf8(before->name) + " back into slot " + std::to_string(slot);
        // The old piece has to be saved before the next line replaces it. With an axe worn and a
        // sword in slot 4 for the same place, slot 4 now holds the axe.
        inventory[slot] = ItemOf(*before);
        *before = put;
        Send(c, AddInventory(slot, inventory[slot]));
    } else {
        inventory.erase(slot);
        worn.push_back(put);
        Send(c, RemoveInventory(slot));
    }
    AddLog("#" + std::to_string(c.id) + " wears " + platform::ToUtf8(put.name) + " from slot " + std::to_string(slot) +
           " in equipment slot " + std::to_string(put.slot) + replaced);
    // Sent for a first piece and for a replacement alike; a replacement gets no separate removal
    // message.
    Send(c, AddEquipment(put));
}

// Takes one off a stack or removes the item: a stack of 3 is shown again with 2, while a stack of
// 1 or a single item leaves the slot empty. The slot must hold an item.
void TestServer::UseUp(Connection& c, Character& player, uint8_t slot) {
    std::map<uint8_t, ServerItem>& inventory = player.possessions.inventory;
    ServerItem& item = inventory.at(slot);
    // Comes first because the log line needs the item's name, which is gone once the slot is
    // erased.
    AnswerUse(c, player, "uses item " + platform::ToUtf8(item.name));
    if (item.kind == ServerItem::kStack && item.count > 1) {
        --item.count;
        Send(c, AddInventory(slot, item));
    } else {
        inventory.erase(slot);
        Send(c, RemoveInventory(slot));
    }
}

// Moves an action to another index of the same page, or swaps the two when the target is taken.
// The first rule that fails gives the reason, and nothing has changed by then.
void TestServer::MoveAction(Connection& c, Character& player, uint32_t page, uint32_t from, uint32_t to) {
    const std::string who = "#" + std::to_string(c.id);
    // Tested on the full 32-bit number, before it is cut to a byte; otherwise 257 would pass as
    // index 1.
    const auto isIndex = [](uint32_t index) { return index >= 1 && index <= Possessions::kActionsPerPage; };
    std::string why;
    if (page > 1) {
        why = "page " + std::to_string(page) + " is not 0 or 1";
    } else if (!isIndex(from) || !isIndex(to)) {
        why = "index " + std::to_string(isIndex(from) ? to : from) + " is outside 1 to 40";
    } else if (!player.possessions.FindAction(static_cast<uint8_t>(page), static_cast<uint8_t>(from))) {
        why = "page " + std::to_string(page) + " index " + std::to_string(from) + " is empty";
    } else if (from == to) {
        why = "index " + std::to_string(from) + " onto itself";
    }
    if (!why.empty()) {
        AddLog(who + " action move refused: " + why);
        return;
    }
    const auto p = static_cast<uint8_t>(page), a = static_cast<uint8_t>(from), b = static_cast<uint8_t>(to);
    ServerAction* source = player.possessions.FindAction(p, a);
    // Both entries are looked up before either index changes. After the source has taken index b,
    // a search for b could return the source itself, and the swap would be lost.
    ServerAction* target = player.possessions.FindAction(p, b);
    source->index = b;
    if (target) target->index = a;
    AddLog(who + " swaps actions " + std::to_string(from) + " and " + std::to_string(to) + " of page " +
           std::to_string(page));
    // Each index is sent as it now stands. Moving an action from 3 to an empty 7 sends a removal
    // for 3 and an addition for 7; a swap sends two additions.
    for (const uint8_t index : {a, b}) {
        const ServerAction* now = player.possessions.FindAction(p, index);
        Send(c, now ? AddAction(*now) : RemoveAction(p, index));
    }
}

void TestServer::OnChangeSlot(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: a slot change outside the world");
        return;
    }
    const uint32_t sub = m.numbers[0];
    if (sub == kMoveAction) {
        // For this sub-type the numbers are page, from and to; for the item sub-types they are
        // from, to and, for a merge, the count.
        MoveAction(c, *player, m.numbers[1], m.numbers[2], m.numbers[3]);
        return;
    }
    if (sub != kMoveItem && sub != kMergeItems) {
        AddLog(who + " slot change refused: sub-type " + std::to_string(sub) + " is not answered");
        return;
    }
    const uint32_t from = m.numbers[1], to = m.numbers[2];
    std::map<uint8_t, ServerItem>& inventory = player->possessions.inventory;
    // Checked before the slots are cut to bytes, so a large number cannot end up as a valid slot.
    // The log names the first of the two that is out of range.
    if (!Possessions::IsSlot(from) || !Possessions::IsSlot(to)) {
        AddLog(who + " slot change refused: slot " + std::to_string(Possessions::IsSlot(from) ? to : from) +
               " is outside 1 to " + std::to_string(Possessions::kLastSlot));
        return;
    }
    const auto source = inventory.find(static_cast<uint8_t>(from));
    if (source == inventory.end()) {
        AddLog(who + " slot change refused: slot " + std::to_string(from) + " is empty");
        return;
    }
    if (from == to) {
        AddLog(who + " slot change refused: slot " + std::to_string(from) + " onto itself");
        return;
    }
    const auto a = static_cast<uint8_t>(from), b = static_cast<uint8_t>(to);
    const auto target = inventory.find(b);
    if (sub == kMoveItem) {
        if (target == inventory.end()) {
            // Adding the new slot leaves `source` valid, as std::map keeps its iterators on
            // insertion. The old slot is erased only after its item has been copied.
            inventory[b] = source->second;
            inventory.erase(a);
            AddLog(who + " moves slot " + std::to_string(from) + " to " + std::to_string(to));
            Send(c, RemoveInventory(a));
            Send(c, AddInventory(b, inventory[b]));
        } else {
            // Only the contents change places; the two map entries and their slot numbers stay, so
            // both iterators can be used for the messages.
            std::swap(source->second, target->second);
            AddLog(who + " swaps slots " + std::to_string(from) + " and " + std::to_string(to));
            Send(c, AddInventory(a, source->second));
            Send(c, AddInventory(b, target->second));
        }
        return;
    }
    const uint32_t count = m.numbers[3];
    std::string why;
    // The order of the tests carries meaning: the later ones read the target, so its absence has
    // to be caught first, and the sum is only reached with a count that the source really holds.
    if (target == inventory.end()) {
        why = "slot " + std::to_string(to) + " is empty";
    } else if (!SameItem(source->second, target->second)) {
        why = "slots " + std::to_string(from) + " and " + std::to_string(to) + " hold different items";
    } else if (source->second.kind != ServerItem::kStack || target->second.kind != ServerItem::kStack) {
        why = "only stacks merge";
    } else if (count == 0 || count > source->second.count) {
        why = "count " + std::to_string(count) + " of a stack of " + std::to_string(source->second.count);
    } else if (target->second.count + count > 0xFFFF) {
        why = "the stack in slot " + std::to_string(to) + " would pass 65535";
    }
    if (!why.empty()) {
        AddLog(who + " merge refused: " + why);
        return;
    }
    target->second.count = static_cast<uint16_t>(target->second.count + count);
    source->second.count = static_cast<uint16_t>(source->second.count - count);
    AddLog(who + " merges " + std::to_string(count) + " from slot " + std::to_string(from) + " into slot " +
           std::to_string(to));
    // A merge may be partial. Moving 4 of 10 onto a stack of 6 leaves 6 in the source and makes 10
    // in the target; moving all 10 clears the source slot.
    if (source->second.count == 0) {
        inventory.erase(a);
        Send(c, RemoveInventory(a));
    } else {
        Send(c, AddInventory(a, source->second));
    }
    Send(c, AddInventory(b, inventory[b]));
}

void TestServer::OnDrop(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a drop outside the world");
        return;
    }
    const uint32_t slot = m.numbers[0], count = m.numbers[1];
    std::map<uint8_t, ServerItem>& inventory = player->possessions.inventory;
    const auto found = inventory.find(static_cast<uint8_t>(slot));
    std::string why;
    if (found == inventory.end()) {
        why = "slot " + std::to_string(slot) + " is empty";
    } else if (found->second.icon < ItemIcon(0)) {
        why = "the item in slot " + std::to_string(slot) + " has no ground picture";
    } else if (found->second.kind == ServerItem::kStack ? count == 0 || count > found->second.count : count != 1) {
        why = "count " + std::to_string(count) + " of " +
              std::to_string(found->second.kind == ServerItem::kStack ? found->second.count : 1);
    }
    if (!why.empty()) {
        AddLog(who + " drop refused: " + why);
        return;
    }
    ServerItem& item = found->second;
    worldgen::WorldItem ground;
    // The ground picture is the icon's distance from the first item icon, so an icon 25 above
    // ItemIcon(0) lies there as picture 25.
    ground.picture = static_cast<uint16_t>(item.icon - ItemIcon(0));
    ground.name = item.name;
    ground.colourIndex = item.colourType;
    uint32_t id = 0;
    // Lay puts the item on the player's tile, gives it an id and returns the message that shows
    // it. The message is held back until the player's own slot is up to date.
    const ServerMessage lying = others_->Lay(map, ground, player->x, player->y, &id);
    AddLog(who + " drops " + std::to_string(count) + " of slot " + std::to_string(slot) + " (" +
           platform::ToUtf8(item.name) + ") on " + std::to_string(player->x) + " " + std::to_string(player->y) +
           " as item " + std::to_string(id));
    const auto at = static_cast<uint8_t>(slot);
    if (item.kind == ServerItem::kStack && item.count > count) {
        item.count = static_cast<uint16_t>(item.count - count);
        Send(c, AddInventory(at, item));
    } else {
        // The reference `item` ends here; its name was already used in the log line above.
        inventory.erase(at);
        Send(c, RemoveInventory(at));
    }
    SendToMap(map, lying);
}

void TestServer::OnGive(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a gift outside the world");
        return;
    }
    const uint32_t slot = m.numbers[0], receiverId = m.numbers[1];
    std::map<uint8_t, ServerItem>& inventory = player->possessions.inventory;
    const auto found = inventory.find(static_cast<uint8_t>(slot));
    Connection* receiver = nullptr;
    for (auto& other : connections_) {
        const Character* them = CharacterOf(*other);
        // The giver is skipped, so naming one's own id is refused as "no other player", just as
        // for money in OnGiveGold.
        if (other.get() != &c && them && them->id == receiverId && MapInWorld(*other) == map) receiver = other.get();
    }
    Character* them = receiver ? CharacterOf(*receiver) : nullptr;
    // Without a receiver there is no slot to look for. The tests below name the missing receiver
    // first, so an absent player is not reported as a full inventory.
    const std::optional<uint8_t> free = them ? them->possessions.FreeSlot() : std::nullopt;
    std::string why;
    if (found == inventory.end()) {
        why = "slot " + std::to_string(slot) + " is empty";
    } else if (!them) {
        why = "no other player " + std::to_string(receiverId) + " on map " + std::to_string(map);
    } else if (!free) {
        why = "the receiver's inventory is full";
    }
    if (!why.empty()) {
        AddLog(who + " gift refused: " + why);
        return;
    }
    // The slot goes over whole: a stack of 5 arrives as 5 in a free slot and is not joined to a
    // like stack of the receiver. After the erase `found` is no longer valid, so the log and the
    // message read the receiver's copy.
    them->possessions.inventory[*free] = found->second;
    inventory.erase(found);
    AddLog(who + " gives slot " + std::to_string(slot) + " (" + platform::ToUtf8(them->possessions.inventory[*free].name) +
           ") to #" + std::to_string(receiver->id) + " into slot " + std::to_string(*free));
    Send(c, RemoveInventory(static_cast<uint8_t>(slot)));
    Send(*receiver, AddInventory(*free, them->possessions.inventory[*free]));
}

void TestServer::OnStartCast(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const Character* player = CharacterOf(c);
    if (MapInWorld(c) == 0 || !player) {
        AddLog(who + " refused: a cast outside the world");
        return;
    }
    // The cast time is only logged; the motion and the end of the use go out at once, without
    // waiting for it.
    AnswerUse(c, *player, "casts for " + std::to_string(m.numbers[0]) + " ms");
}

// An emotion ('P' + its number) plays as that motion on the others' screens; an emoticon (flag
// set) has no picture in the test world and is only logged.
void TestServer::OnEmotion(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = CharacterOf(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: an emotion outside the world");
        return;
    }
    const uint32_t flag = m.numbers[0], code = m.numbers[1];
    if (flag != 0) {
        AddLog(who + " emoticon " + std::to_string(code));
        return;
    }
    // Refused before the subtraction in the log line, which would wrap for a smaller code. Code 80
    // is emotion 0 and code 83 is emotion 3.
    if (code < kFirstEmotion) {
        AddLog(who + " emotion refused: " + std::to_string(code) + " is below 'P'");
        return;
    }
    AddLog(who + " emotion " + std::to_string(code - kFirstEmotion));
    // The code itself is the motion number, so 83 is sent as 83 and not as 3. The last argument
    // leaves out the sender's own connection.
    SendToMap(map, Motion(player->id, static_cast<uint8_t>(code), kMotionSpeed, 0), &c);
}

}  // namespace testserver
