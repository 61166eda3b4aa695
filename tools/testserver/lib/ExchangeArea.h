// The exchanges between players of the test world: who trades with whom, what each side has put
// on the table and whether it confirmed. A side is a player's character or a character of the
// world that the server plays through control lines. The server's handlers (ExchangeArea.cpp)
// check every request against this record; the messages of the exchange are written here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"
#include "tools/testserver/lib/Possessions.h"

namespace testserver {

struct ExchangeSide {
    uint32_t id = 0;
    // A character of the world, played by the server (no connection of its own).
    bool world = false;
    std::u16string name;
    // Inventory slots and counts put on the table (for a world character: its own goods).
    struct Offer {
        uint8_t slot = 0;
        uint16_t count = 0;
        ServerItem item;
    };
    std::vector<Offer> offers;
    uint32_t money = 0;
    bool confirmed = false;

    bool Offered(uint8_t slot) const;
};

struct Exchange {
    uint16_t map = 0;
    ExchangeSide sides[2];
};

class ExchangeTable {
public:
    static constexpr size_t kMostOffers = 9;
    // What a world character puts on the table with "partner offer".
    static ServerItem WorldOffer();
    // The money a world character has to offer.
    static constexpr uint32_t kWorldMoney = 100000;
    // "exchange" and "partner".
    static bool IsVerb(const std::string& verb) { return verb == "exchange" || verb == "partner"; }

    // The exchange a character takes part in; null for none.
    Exchange* Of(uint32_t id);
    // The first exchange with a world character.
    Exchange* WithWorldCharacter();
    Exchange& Open(uint16_t map, ExchangeSide first, ExchangeSide second);
    void Close(const Exchange* exchange);

private:
    std::vector<Exchange> open_;
};

// The side of `id` (0 or 1) in the exchange.
int SideOf(const Exchange& exchange, uint32_t id);

// The server's exchange message, by sub-type: 0 opens with the partner, 1 asks how many of the
// slot, 2 puts an item on the side's table, 3 money, 4 cancelled and 5 a side confirmed (with a
// text).
ServerMessage ExchangeOpens(uint32_t partner, const std::u16string& name);
ServerMessage ExchangeAskCount(uint8_t slot);
ServerMessage ExchangeItem(uint8_t side, const ServerItem& item, uint16_t count);
ServerMessage ExchangeMoney(uint8_t side, uint32_t amount);
ServerMessage ExchangeCancelled(const std::u16string& text);
ServerMessage ExchangeConfirmed(uint8_t side, const std::u16string& text);

}  // namespace testserver
