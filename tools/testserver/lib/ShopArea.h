// The personal shops as the test server keeps them: each player's open shop (up to four priced
// stacks of its inventory, by cell), Merchant Ola's stall on map 1, who visits which shop, and
// the item manufacture windows the server opened (their cells, and a combination that finishes a
// second after it was asked for).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/lib/Messages.h"
#include "tools/testserver/lib/Possessions.h"

namespace testserver {

struct ShopCell {
    ServerItem item;
    // The owner's inventory slot (0 for Ola's wares).
    uint8_t slot = 0;
    uint32_t price = 0;
    uint16_t count = 0;
};

struct ShopBook {
    static constexpr uint32_t kOla = 1001;
    static constexpr uint16_t kOlaMap = 1;
    static constexpr int kCells = 4;
    using Cells = std::array<std::optional<ShopCell>, kCells + 1>;

    // Merchant Ola's four wares, one priced 999,999,999 with five pieces.
    static Cells OlaWares();

    // The open shops by their owner's character id (Ola's among them).
    std::map<uint32_t, Cells> shops{{kOla, OlaWares()}};
    // The shop each character visits: visitor id, owner id.
    std::map<uint32_t, uint32_t> visits;

    // A manufacture window the server opened for a character: its cells, what lies in them
    // (inventory slot and count by cell), and when the asked combination finishes.
    struct Bench {
        uint8_t kind = 0;
        uint8_t cells = 0;
        std::map<uint8_t, std::pair<uint8_t, uint16_t>> used;
        std::optional<std::chrono::steady_clock::time_point> finishAt;
    };
    std::map<uint32_t, Bench> benches;
    static constexpr int kFinishMs = 1000;
};

// STradePacket: the goods of the cells that hold some; sold-out cells; a cell's new count; the
// shop closing (flag 1: when nothing is left).
ServerMessage ShopGoods(const ShopBook::Cells& cells);
ServerMessage ShopSoldOut(uint8_t cell);
ServerMessage ShopCount(uint8_t cell, uint16_t count);
ServerMessage ShopClosing(uint8_t flag);
// SManufacturePacket: an item in a cell, and the end of the window.
ServerMessage ManufactureCell(uint8_t cell, const ServerItem& item, uint16_t count);
ServerMessage ManufactureEnd();

}  // namespace testserver
