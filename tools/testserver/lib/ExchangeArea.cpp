// The exchange between two characters on one map: the request opens it on both sides, items and
// money go on the table, each side confirms, and once both have the goods change hands (the
// inventories' and the status messages) with the closing text. Either side may cancel. A world
// character is played by the control lines "partner offer", "partner money N", "partner
// confirm" and "partner cancel"; "exchange ID" asks as the newest player in the world would.
// Every request is checked against the server's record; a refusal is one log line.
#include "tools/testserver/lib/ExchangeArea.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/Text.h"
#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/worldgen/lib/HelpStrings.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// Requests and answers share these sub-type numbers, but a number need not mean the same both
// ways. A request with kOfferItem puts a slot on the table, while the server's message with that
// number asks how many of the slot are meant.
constexpr uint8_t kAskExchange = 0;
constexpr uint8_t kOfferItem = 1;
constexpr uint8_t kOfferCount = 2;
constexpr uint8_t kOfferMoney = 3;
constexpr uint8_t kCancelExchange = 4;
constexpr uint8_t kConfirmExchange = 5;
constexpr uint8_t kClientExchange = 74;
// A world character's offer shows the ring's picture.
constexpr uint16_t kBadgePicture = 4;

std::string ExchangeName(const ExchangeSide& side) { return platform::ToUtf8(side.name); }

}  // namespace

// Looks at slot numbers alone, so a slot from which part of a stack is offered counts as taken,
// and the rest of that stack cannot be offered as a second entry.
bool ExchangeSide::Offered(uint8_t slot) const {
    return std::any_of(offers.begin(), offers.end(), [slot](const Offer& o) { return o.slot == slot; });
}

ServerItem ExchangeTable::WorldOffer() {
    ServerItem badge;
    badge.icon = ItemIcon(kBadgePicture);
    badge.colour = {220, 200, 90};
    badge.colourType = 1;
    badge.name = u"Guard's Badge";
    badge.helpKey = worldgen::kHelpRing;
    badge.kind = ServerItem::kStack;
    badge.count = 2;
    return badge;
}

// Searches both sides, so asker and asked find the same record. The pointer goes into the vector
// open_: a later Open or Close can move the records, so look it up again rather than keep it.
Exchange* ExchangeTable::Of(uint32_t id) {
    for (Exchange& e : open_)
        if (e.sides[0].id == id || e.sides[1].id == id) return &e;
    return nullptr;
}

// Records are appended and erasing keeps their order, so with several such exchanges the one
// opened earliest answers the "partner" lines.
Exchange* ExchangeTable::WithWorldCharacter() {
    for (Exchange& e : open_)
        if (e.sides[0].world || e.sides[1].world) return &e;
    return nullptr;
}

// Checks nothing itself; AskExchange has made sure that neither character is in another exchange,
// which Of relies on when it returns its first match. The reference lasts until open_ next
// changes.
Exchange& ExchangeTable::Open(uint16_t map, ExchangeSide first, ExchangeSide second) {
    Exchange& e = open_.emplace_back();
    e.map = map;
    e.sides[0] = std::move(first);
    e.sides[1] = std::move(second);
    return e;
}

// Finds the record by its address, not by its contents, so the argument must point into open_.
// Afterwards the caller's reference is dead, and texts or names still needed must be taken from it
// before.
void ExchangeTable::Close(const Exchange* exchange) {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [exchange](const Exchange& e) { return &e == exchange; }),
                open_.end());
}

// An id that belongs to neither side also gives 1, so ask only with an id that takes part, as
// OnExchange does after Of has found the exchange by that same id.
int SideOf(const Exchange& exchange, uint32_t id) { return exchange.sides[0].id == id ? 0 : 1; }

ServerMessage ExchangeOpens(uint32_t partner, const std::u16string& name) {
    WireOut o(66);
    o.U8(kAskExchange);
    o.U32(partner);
    o.Str8(name);
    return Finish(o, "SExchangePacket", kAskExchange);
}

ServerMessage ExchangeAskCount(uint8_t slot) {
    WireOut o(66);
    o.U8(kOfferItem);
    o.U8(slot);
    return Finish(o, "SExchangePacket", kOfferItem);
}

// `side` is seen from the receiver: 0 for its own table, 1 for the partner's. The amount written
// is `count`, the part offered, and not item.count: with 3 offered of a stack of 5, both players
// see 3.
ServerMessage ExchangeItem(uint8_t side, const ServerItem& item, uint16_t count) {
    WireOut o(66);
    o.U8(kOfferCount);
    o.U8(side);
    o.U8(0);
    o.U16(item.icon);
    for (uint8_t c : item.colour) o.U8(c);
    o.U8(item.colourType);
    o.U16(count);
    o.Str8(item.name);
    o.Str8(item.helpKey);
    o.U8(item.known);
    return Finish(o, "SExchangePacket", kOfferCount);
}

ServerMessage ExchangeMoney(uint8_t side, uint32_t amount) {
    WireOut o(66);
    o.U8(kOfferMoney);
    o.U8(side);
    o.U32(amount);
    return Finish(o, "SExchangePacket", kOfferMoney);
}

ServerMessage ExchangeCancelled(const std::u16string& text) {
    WireOut o(66);
    o.U8(kCancelExchange);
    o.U8(0);
    o.Str8(text);
    return Finish(o, "SExchangePacket", kCancelExchange);
}

ServerMessage ExchangeConfirmed(uint8_t side, const std::u16string& text) {
    WireOut o(66);
    o.U8(kConfirmExchange);
    o.U8(side);
    o.Str8(text);
    return Finish(o, "SExchangePacket", kConfirmExchange);
}

std::vector<TestServer::HandlerRow> TestServer::ExchangeArea() { return {{kClientExchange, &TestServer::OnExchange}}; }

// Calls `make` once for each player still in the world, with 0 when the receiver is the side that
// acted and 1 when it is the partner. If side 1 offers money, side 1 gets ExchangeMoney(0, ...)
// and side 0 gets ExchangeMoney(1, ...). A world character has no connection and is skipped.
void TestServer::TellExchange(const Exchange& exchange, int from, const std::function<ServerMessage(uint8_t)>& make) {
    for (int k = 0; k < 2; ++k) {
        if (exchange.sides[k].world) continue;
        if (Connection* player = InWorldWithId(exchange.sides[k].id))
            Send(*player, make(static_cast<uint8_t>(k == from ? 0 : 1)));
    }
}

// Shared by the client's request and the control line "exchange ID". It fills in both sides first,
// collects a reason for refusal in `why`, and opens the record only when there is none.
void TestServer::AskExchange(Connection& c, uint32_t target) {
    const std::string who = "#" + std::to_string(c.id);
    const uint16_t map = MapInWorld(c);
    const Character* player = map != 0 ? CharacterOf(c) : nullptr;
    if (!player) {
        AddLog(who + " exchange refused: outside the world");
        return;
    }
    ExchangeSide asker;
    asker.id = player->id;
    asker.name = player->name;
    ExchangeSide asked;
    asked.id = target;
    // A player on the same map is tried before the map's world characters. If neither matches,
    // asked.name stays empty, and that is what the refusal below takes as "no character".
    if (Connection* other = InWorldWithId(target); other && other != &c && MapInWorld(*other) == map) {
        asked.name = CharacterOf(*other)->name;
    } else if (const worldgen::WorldMap* world = worldgen::FindTestWorldMap(map)) {
        int x = 0, y = 0;
        uint8_t direction = 0;
        for (const worldgen::WorldCharacter& character : world->characters)
            if (character.id == target && others_ && others_->Where(map, target, &x, &y, &direction)) {
                asked.name = character.name;
                asked.world = true;
            }
    }
    // The first reason that holds is logged. Oneself comes first because the lookup above leaves
    // the asker out, so the name would be empty and the log would say the character does not
    // exist.
    std::string why;
    if (target == player->id)
        why = "with oneself";
    else if (asked.name.empty())
        why = "no character " + std::to_string(target) + " on map " + std::to_string(map);
    else if (exchanges_.Of(player->id))
        why = "already exchanging";
    else if (exchanges_.Of(target))
        why = ExchangeName(asked) + " is already exchanging";
    if (!why.empty()) {
        AddLog(who + " exchange refused: " + why);
        return;
    }
    Exchange& e = exchanges_.Open(map, asker, asked);
    AddLog(who + " opens an exchange with " + ExchangeName(asked) + " (" + std::to_string(target) + ")");
    // Here the side number picks whom to name: the asker gets 0 and is told of sides[1], the asked
    // player gets 1 and is told of sides[0].
    TellExchange(e, 0, [&e](uint8_t side) {
        const ExchangeSide& other = e.sides[side == 0 ? 1 : 0];
        return ExchangeOpens(other.id, other.name);
    });
}

// numbers[0] is the sub-type and numbers[1] the partner's id (for an ask, the target); then come
// the amount of money or the slot, and for kOfferCount the count. The checks run from the general
// to the particular, and a refused request leaves the record as it was.
void TestServer::OnExchange(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    // A message without numbers gets 255, which lies above kConfirmExchange and so falls into the
    // refusal below.
    const uint32_t sub = m.numbers.empty() ? 255 : m.numbers[0];
    if (sub > kConfirmExchange || m.numbers.size() < 2) {
        AddLog(who + " exchange refused: sub-type " + std::to_string(sub));
        return;
    }
    if (sub == kAskExchange) {
        AskExchange(c, m.numbers[1]);
        return;
    }
    Character* player = MapInWorld(c) != 0 ? CharacterOf(c) : nullptr;
    Exchange* e = player ? exchanges_.Of(player->id) : nullptr;
    if (!e) {
        AddLog(who + " exchange refused: no exchange open");
        return;
    }
    const int side = SideOf(*e, player->id);
    ExchangeSide& own = e->sides[side];
    const ExchangeSide& partner = e->sides[1 - side];
    // The client must name the partner the record holds, so a request meant for an earlier
    // exchange with someone else does not touch the present one.
    if (m.numbers[1] != partner.id) {
        AddLog(who + " exchange refused: partner " + std::to_string(m.numbers[1]) + " is not " +
               std::to_string(partner.id));
        return;
    }
    // Cancelling is handled before the test for `confirmed`, so a side that has confirmed can
    // still withdraw while it waits for the other. Offers, money and a second confirmation are
    // refused from then on.
    if (sub == kCancelExchange) {
        CancelExchange(*e, side);
        return;
    }
    if (own.confirmed) {
        AddLog(who + " exchange refused: already confirmed");
        return;
    }
    if (sub == kConfirmExchange) {
        ConfirmExchange(*e, side);
        return;
    }
    if (sub == kOfferMoney) {
        const uint32_t amount = m.numbers[2];
        if (amount > player->money) {
            AddLog(who + " exchange refused: money " + std::to_string(amount) + " of " + std::to_string(player->money));
            return;
        }
        // The amount replaces an earlier one instead of adding to it: offering 100 and then 30
        // leaves 30 on the table. The character's own money is not touched until both have
        // confirmed.
        own.money = amount;
        AddLog(who + " offers " + std::to_string(amount) + " money");
        TellExchange(*e, side, [amount](uint8_t s) { return ExchangeMoney(s, amount); });
        return;
    }
    const uint32_t slot = m.numbers[2];
    // A number that IsSlot refuses is treated like an empty slot, so the cast to eight bits is
    // made only for a number it accepts.
    const auto found = Possessions::IsSlot(slot) ? player->possessions.inventory.find(static_cast<uint8_t>(slot))
                                                 : player->possessions.inventory.end();
    std::string why;
    if (found == player->possessions.inventory.end())
        why = "slot " + std::to_string(slot) + " is empty";
    else if (found->second.kind == ServerItem::kBackPack)
        why = "a back pack stays";
    else if (own.Offered(static_cast<uint8_t>(slot)))
        why = "slot " + std::to_string(slot) + " is already offered";
    else if (own.offers.size() >= ExchangeTable::kMostOffers)
        why = "nine items are on the table";
    // why.empty() must be tested first: with a reason already set, `found` may be the end of the
    // inventory and must not be read.
    if (why.empty() && sub == kOfferCount) {
        const uint32_t count = m.numbers[3];
        if (found->second.kind != ServerItem::kStack)
            why = "slot " + std::to_string(slot) + " holds no stack";
        else if (count == 0 || count > found->second.count)
            why = "count " + std::to_string(count) + " of " + std::to_string(found->second.count);
    }
    if (!why.empty()) {
        AddLog(who + " exchange refused: " + why);
        return;
    }
    const ServerItem& item = found->second;
    // A stack of two or more needs a count, so nothing is recorded yet; the client is expected to
    // come back with kOfferCount, the slot and the count. A stack of one goes straight on the
    // table with count 1.
    if (sub == kOfferItem && item.kind == ServerItem::kStack && item.count >= 2) {
        AddLog(who + " is asked how many of slot " + std::to_string(slot));
        Send(c, ExchangeAskCount(static_cast<uint8_t>(slot)));
        return;
    }
    const uint16_t count = sub == kOfferCount ? static_cast<uint16_t>(m.numbers[3]) : 1;
    // Keeps a copy of the item as it is now, while the item itself stays in the inventory.
    // ConfirmExchange compares the two later to notice a slot whose contents changed in between.
    own.offers.push_back({static_cast<uint8_t>(slot), count, item});
    AddLog(who + " offers slot " + std::to_string(slot) + " (" + platform::ToUtf8(item.name) + " x" +
           std::to_string(count) + ")");
    TellExchange(*e, side, [&item, count](uint8_t s) { return ExchangeItem(s, item, count); });
}

void TestServer::CancelExchange(Exchange& e, int side) {
    // The text is built from the record before Close destroys it. `e` and references into it must
    // not be used once this method returns.
    const std::u16string text = e.sides[side].name + u" cancelled the exchange.";
    AddLog("exchange cancelled by " + ExchangeName(e.sides[side]));
    TellExchange(e, side, [&text](uint8_t) { return ExchangeCancelled(text); });
    exchanges_.Close(&e);
}

// The first confirmation only sets the flag and tells both players. The second runs in three
// steps: check both directions without changing anything, take the goods from both givers, then
// hand them over with the money. A failed check closes the exchange with the inventories and money
// as they were.
void TestServer::ConfirmExchange(Exchange& e, int side) {
    e.sides[side].confirmed = true;
    const bool both = e.sides[0].confirmed && e.sides[1].confirmed;
    AddLog("exchange confirmed by " + ExchangeName(e.sides[side]));
    if (!both) {
        const std::u16string text = e.sides[side].name + u" confirmed.";
        TellExchange(e, side, [&text](uint8_t s) { return ExchangeConfirmed(s, text); });
        return;
    }
    // Each side's goods must still be there and find room on the other side.
    std::string why;
    // Each round checks one direction, from side k to side 1 - k. World characters are not
    // checked, neither for their goods nor for room, as they have no inventory here.
    for (int k = 0; k < 2 && why.empty(); ++k) {
        const ExchangeSide& giver = e.sides[k];
        const ExchangeSide& taker = e.sides[1 - k];
        if (!giver.world) {
            Connection* conn = InWorldWithId(giver.id);
            const Character* character = conn ? CharacterOf(*conn) : nullptr;
            if (!character) {
                why = ExchangeName(giver) + " left the world";
                break;
            }
            if (giver.money > character->money) why = ExchangeName(giver) + " lacks the money";
            for (const ExchangeSide::Offer& offer : giver.offers) {
                const auto found = character->possessions.inventory.find(offer.slot);
                if (found == character->possessions.inventory.end() || !SameItem(found->second, offer.item) ||
                    (found->second.kind == ServerItem::kStack && found->second.count < offer.count))
                    why = ExchangeName(giver) + "'s slot " + std::to_string(offer.slot) + " changed";
            }
        }
        if (!taker.world) {
            Connection* takerConn = InWorldWithId(taker.id);
            const Character* takerCharacter = takerConn ? CharacterOf(*takerConn) : nullptr;
            // Counts the slots that are empty now, before anything is taken. Slots the taker is
            // about to free by its own offers do not count: with 2 empty slots, 3 incoming items
            // fail even if the taker gives 3 away.
            size_t free = 0;
            for (uint8_t slot = 1; takerCharacter && slot <= Possessions::kLastSlot; ++slot)
                if (!takerCharacter->possessions.inventory.count(slot)) ++free;
            if (!takerCharacter)
                why = ExchangeName(taker) + " left the world";
            else if (free < giver.offers.size())
                why = ExchangeName(taker) + " has no room";
        }
    }
    if (!why.empty()) {
        const std::u16string text = u"The exchange failed.";
        AddLog("exchange failed: " + why);
        TellExchange(e, side, [&text](uint8_t) { return ExchangeCancelled(text); });
        exchanges_.Close(&e);
        return;
    }
    const std::u16string done = u"The exchange is done.";
    // The closing text goes out before the inventory and status messages; `side` is the one who
    // confirmed last.
    TellExchange(e, side, [&done](uint8_t s) { return ExchangeConfirmed(s, done); });
    // Take from both first, then give: the slots freed on one side are not the other's.
    std::vector<ExchangeSide::Offer> goods[2];
    for (int k = 0; k < 2; ++k) {
        const ExchangeSide& giver = e.sides[k];
        if (giver.world) {
            goods[k] = giver.offers;
            continue;
        }
        // Both pointers are used without a test, relying on the check above, which ends the
        // exchange if a player side has no connection or character in the world.
        Connection& conn = *InWorldWithId(giver.id);
        Character& character = *CharacterOf(conn);
        for (const ExchangeSide::Offer& offer : giver.offers) {
            ServerItem& held = character.possessions.inventory[offer.slot];
            // The copy must be made before `held` is reduced or erased, since it is what the taker
            // receives. With 3 offered of 5, `moved` gets count 3 and the slot keeps 2, which is
            // sent again; with 5 of 5 the slot is erased.
            ServerItem moved = held;
            moved.count = offer.count;
            goods[k].push_back({offer.slot, offer.count, moved});
            if (held.kind == ServerItem::kStack && held.count > offer.count) {
                held.count = static_cast<uint16_t>(held.count - offer.count);
                Send(conn, AddInventory(offer.slot, held));
            } else {
                character.possessions.inventory.erase(offer.slot);
                Send(conn, RemoveInventory(offer.slot));
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        ExchangeSide& taker = e.sides[k];
        const ExchangeSide& giver = e.sides[1 - k];
        if (taker.world) continue;
        Connection& conn = *InWorldWithId(taker.id);
        Character& character = *CharacterOf(conn);
        for (const ExchangeSide::Offer& offer : goods[1 - k]) {
            // FreeSlot is asked anew for each item, because the one before has just filled a slot.
            // Received stacks get a slot of their own and are not merged with a like stack.
            const std::optional<uint8_t> free = character.possessions.FreeSlot();
            if (!free) break;
            character.possessions.inventory[*free] = offer.item;
            AddLog(ExchangeName(taker) + " receives " + platform::ToUtf8(offer.item.name) + " x" +
                   std::to_string(offer.count) + " into slot " + std::to_string(*free));
            Send(conn, AddInventory(*free, offer.item));
        }
        // Subtracting first stays at or above zero, since the offer was checked against this
        // money. A character with 500 who gives 100 and gets 30 ends with 430. A world character's
        // money is neither taken from nor credited to an account.
        character.money = character.money - taker.money + giver.money;
        Send(conn, StatusMessage(character));
    }
    AddLog("exchange done between " + ExchangeName(e.sides[0]) + " and " + ExchangeName(e.sides[1]));
    exchanges_.Close(&e);
}

// Returns false only for a verb that is not its own; a refused line still returns true, as it has
// been dealt with and logged.
bool TestServer::RunExchangeControl(const std::string& line) {
    ControlLine words(line);
    if (words.Verb() == "exchange") {
        uint32_t target = 0;
        Connection* player = NewestInWorld();
        if (!words.Number(&target) || !words.AtEnd() || !player) {
            AddLog("control refused: " + line);
            return true;
        }
        AskExchange(*player, target);
        return true;
    }
    if (words.Verb() != "partner") return false;
    Exchange* e = exchanges_.WithWorldCharacter();
    std::string what;
    words.Word(&what);
    if (!e) {
        AddLog("control refused: no exchange with a world character: " + line);
        return true;
    }
    // AskExchange puts the asking player at side 0, so in the exchanges it opens a world character
    // is side 1.
    const int side = e->sides[0].world ? 0 : 1;
    ExchangeSide& own = e->sides[side];
    // Cancel stands before the `confirmed` test for the same reason as in OnExchange: a side that
    // has confirmed may still withdraw.
    if (what == "cancel" && words.AtEnd()) {
        CancelExchange(*e, side);
    } else if (own.confirmed) {
        AddLog("control refused: " + ExchangeName(own) + " already confirmed");
    } else if (what == "confirm" && words.AtEnd()) {
        ConfirmExchange(*e, side);
    } else if (what == "offer" && words.AtEnd()) {
        if (own.offers.size() >= ExchangeTable::kMostOffers) {
            AddLog("control refused: nine items are on the table");
            return true;
        }
        const ServerItem item = ExchangeTable::WorldOffer();
        // Slot 0 is a filler, since these goods come from no inventory. Offered is not asked here,
        // so repeating "partner offer" adds another badge stack each time, up to kMostOffers.
        own.offers.push_back({0, item.count, item});
        AddLog(ExchangeName(own) + " offers " + platform::ToUtf8(item.name) + " x" + std::to_string(item.count));
        TellExchange(*e, side, [&item](uint8_t s) { return ExchangeItem(s, item, item.count); });
    } else if (uint32_t amount = 0;
               what == "money" && words.Number(&amount, 0, ExchangeTable::kWorldMoney) && words.AtEnd()) {
        own.money = amount;
        AddLog(ExchangeName(own) + " offers " + std::to_string(amount) + " money");
        TellExchange(*e, side, [amount](uint8_t s) { return ExchangeMoney(s, amount); });
    } else {
        AddLog("control refused: " + line);
    }
    return true;
}

}  // namespace testserver
