// Personal shops: a player's shop opened from its inventory (answered with its goods and the
// player's record with the shop flag and a title, for everyone on the map), a visit to a shop
// (Merchant Ola's or a player's), a purchase that moves the goods into the buyer's inventory and
// tells the visitor and the owner, and the closing of a shop and the end of a visit. Every field
// is checked; a refusal is logged with its reason and answered with nothing.
#include "tools/testserver/lib/ShopArea.h"

#include <algorithm>

#include "tools/testserver/lib/BackPacks.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/testserver/lib/WorldOthers.h"
#include "tools/worldgen/lib/HelpStrings.h"

namespace testserver {

namespace {

constexpr uint8_t kTradeType = 23;
constexpr uint8_t kManufactureType = 6;
constexpr uint8_t kOpenShop = 0, kCloseShop = 1, kVisit = 128, kLeave = 129, kBuy = 130;
constexpr uint32_t kShopFlag = 0x2000;
constexpr uint32_t kMaxPrice = 999999999;

ShopCell Ware(uint16_t picture, const char16_t* name, const char16_t* help, uint8_t kind, uint32_t price,
              uint16_t count) {
    ShopCell cell;
    cell.item.icon = ItemIcon(picture);
    cell.item.colour = {200, 180, 120};
    cell.item.name = name;
    cell.item.helpKey = help;
    cell.item.kind = kind;
    cell.item.count = 1;
    cell.price = price;
    cell.count = count;
    return cell;
}

void Put(WireOut& o, uint8_t number, const ShopCell& cell) {
    o.U8(number);
    o.U16(cell.item.icon);
    for (uint8_t c : cell.item.colour) o.U8(c);
    o.U8(cell.item.colourType);
    o.Str8(cell.item.name);
    o.Str8(cell.item.helpKey);
    o.U8(cell.item.known);
    o.U32(cell.price);
    o.U16(cell.count);
}

}  // namespace

ShopBook::Cells ShopBook::OlaWares() {
    Cells cells;
    cells[1] = Ware(0, u"Bread", worldgen::kHelpApple, ServerItem::kStack, 12, 20);
    cells[2] = Ware(1, u"Lamp", worldgen::kHelpScroll, ServerItem::kSingle, 250, 1);
    cells[3] = Ware(2, u"Silk", worldgen::kHelpChart, ServerItem::kStack, 40, 8);
    cells[4] = Ware(3, u"Crown", worldgen::kHelpRing, ServerItem::kStack, kMaxPrice, 5);
    return cells;
}

ServerMessage ShopGoods(const ShopBook::Cells& cells) {
    WireOut o(110);
    o.U8(0);
    const auto n = std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); });
    o.U8(static_cast<uint32_t>(n));
    for (int i = 1; i <= ShopBook::kCells; ++i)
        if (cells[i]) Put(o, static_cast<uint8_t>(i), *cells[i]);
    return Finish(o, "STradePacket", 0);
}

ServerMessage ShopSoldOut(uint8_t cell) {
    WireOut o(110);
    o.U8(1);
    o.U8(1);
    o.U8(cell);
    return Finish(o, "STradePacket", 1);
}

ServerMessage ShopCount(uint8_t cell, uint16_t count) {
    WireOut o(110);
    o.U8(2);
    o.U8(cell);
    o.U16(count);
    return Finish(o, "STradePacket", 2);
}

ServerMessage ShopClosing(uint8_t flag) {
    WireOut o(110);
    o.U8(3);
    o.U8(flag);
    return Finish(o, "STradePacket", 3);
}

std::vector<TestServer::HandlerRow> TestServer::ShopArea() {
    return {{kTradeType, &TestServer::OnTrade}, {kManufactureType, &TestServer::OnManufacture}};
}

ServerMessage TestServer::ShopRecord(const Character& player, bool open) {
    LookBlock look = PlayerLook(player);
    if (open) look.flags |= kShopFlag;
    return PutHuman(player.x, player.y, player.direction, player.id, look, player.name,
                    open ? player.name + u"'s shop" : u"");
}

void TestServer::OnTrade(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    Character* player = CharacterOf(c);
    const uint16_t map = MapInWorld(c);
    if (map == 0 || !player) {
        AddLog(who + " refused: a shop request outside the world");
        return;
    }
    const uint32_t sub = m.numbers[0];
    const auto refuse = [&](const std::string& why) { AddLog(who + " shop refused: " + why); };
    switch (sub) {
    case kOpenShop: {
        const uint32_t n = m.numbers[1];
        if (n < 1 || n > ShopBook::kCells) return refuse(std::to_string(n) + " goods, not 1 to 4");
        if (shops_.shops.count(player->id)) return refuse("the shop is open already");
        ShopBook::Cells cells;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t slot = m.numbers[2 + i * 3], price = m.numbers[3 + i * 3], count = m.numbers[4 + i * 3];
            const auto item = player->possessions.inventory.find(static_cast<uint8_t>(slot));
            if (!Possessions::IsSlot(slot) || item == player->possessions.inventory.end())
                return refuse("slot " + std::to_string(slot) + " is empty");
            for (uint32_t j = 0; j < i; ++j)
                if (m.numbers[2 + j * 3] == slot) return refuse("slot " + std::to_string(slot) + " twice");
            const uint32_t held = item->second.kind == ServerItem::kStack ? item->second.count : 1;
            if (count < 1 || count > held)
                return refuse("a count of " + std::to_string(count) + " from slot " + std::to_string(slot) + " holding " +
                              std::to_string(held));
            if (price < 1 || price > kMaxPrice) return refuse("a price of " + std::to_string(price));
            ShopCell cell;
            cell.item = item->second;
            cell.slot = static_cast<uint8_t>(slot);
            cell.price = price;
            cell.count = static_cast<uint16_t>(count);
            cells[i + 1] = cell;
        }
        shops_.shops[player->id] = cells;
        Send(c, ShopGoods(cells));
        SendToMap(map, ShopRecord(*player, true));
        AddLog(who + " opens a shop of " + std::to_string(n));
        return;
    }
    case kVisit: {
        const uint32_t owner = m.numbers[1];
        const auto shop = shops_.shops.find(owner);
        const bool here = owner == ShopBook::kOla ? map == ShopBook::kOlaMap : [&] {
            Connection* other = InWorldWithId(owner);
            return other && MapInWorld(*other) == map;
        }();
        if (owner == player->id) return refuse("a visit to the own shop");
        if (shop == shops_.shops.end() || !here) return refuse("no shop of " + std::to_string(owner) + " on the map");
        shops_.visits[player->id] = owner;
        Send(c, ShopGoods(shop->second));
        AddLog(who + " visits the shop of " + std::to_string(owner));
        return;
    }
    case kBuy: {
        const auto visit = shops_.visits.find(player->id);
        if (visit == shops_.visits.end()) return refuse("a purchase outside a shop");
        if (m.numbers[1] != 1) return refuse(std::to_string(m.numbers[1]) + " purchases at once");
        const uint32_t number = m.numbers[2], count = m.numbers[3];
        auto shop = shops_.shops.find(visit->second);
        if (shop == shops_.shops.end()) return refuse("the shop closed");
        if (number < 1 || number > ShopBook::kCells || !shop->second[number])
            return refuse("cell " + std::to_string(number) + " holds nothing");
        ShopCell& cell = *shop->second[number];
        if (count < 1 || count > cell.count)
            return refuse("a count of " + std::to_string(count) + " of " + std::to_string(cell.count));
        const std::optional<uint8_t> free = player->possessions.FreeSlot();
        if (!free) return refuse("no free slot");
        ServerItem bought = cell.item;
        bought.count = static_cast<uint16_t>(count);
        if (count > 1) bought.kind = ServerItem::kStack;
        player->possessions.inventory[*free] = bought;
        Send(c, AddInventory(*free, bought));
        cell.count = static_cast<uint16_t>(cell.count - count);
        Connection* owner = InWorldWithId(visit->second);
        if (Character* seller = owner ? CharacterOf(*owner) : nullptr) {
            auto& inventory = seller->possessions.inventory;
            const auto item = inventory.find(cell.slot);
            if (item != inventory.end()) {
                if (item->second.kind == ServerItem::kStack && item->second.count > count) {
                    item->second.count = static_cast<uint16_t>(item->second.count - count);
                    Send(*owner, AddInventory(cell.slot, item->second));
                } else {
                    inventory.erase(item);
                    Send(*owner, RemoveInventory(cell.slot));
                }
            }
        }
        const ServerMessage change = cell.count > 0 ? ShopCount(static_cast<uint8_t>(number), cell.count)
                                                    : ShopSoldOut(static_cast<uint8_t>(number));
        Send(c, change);
        if (owner) Send(*owner, change);
        if (cell.count == 0) shop->second[number].reset();
        AddLog(who + " buys " + std::to_string(count) + " of cell " + std::to_string(number) + " from " +
               std::to_string(visit->second));
        const bool empty = std::none_of(shop->second.begin(), shop->second.end(), [](const auto& g) { return g.has_value(); });
        if (empty && visit->second != ShopBook::kOla) {
            if (owner) Send(*owner, ShopClosing(1));
            if (Character* seller = owner ? CharacterOf(*owner) : nullptr) SendToMap(map, ShopRecord(*seller, false));
            shops_.shops.erase(shop);
        }
        return;
    }
    case kCloseShop: {
        if (!shops_.shops.erase(player->id)) return refuse("no open shop to close");
        Send(c, ShopClosing(0));
        SendToMap(map, ShopRecord(*player, false));
        for (auto it = shops_.visits.begin(); it != shops_.visits.end();) {
            if (it->second != player->id) {
                ++it;
                continue;
            }
            if (Connection* visitor = InWorldWithId(it->first)) Send(*visitor, ShopClosing(0));
            it = shops_.visits.erase(it);
        }
        AddLog(who + " closes the shop");
        return;
    }
    case kLeave:
        if (!shops_.visits.erase(player->id)) return refuse("leaving no shop");
        Send(c, ShopClosing(0));
        AddLog(who + " leaves the shop");
        return;
    default: refuse("sub-type " + std::to_string(sub)); return;
    }
}

}  // namespace testserver
