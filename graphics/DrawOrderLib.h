// The order in which the four parts of a character (0 body, 1 head, 2 weapon, 3 shield) are
// painted, per frame of every body sprite: entry 0 of each body archive holds one order byte per
// frame, whose 2-bit part numbers are painted from the top bits down.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

class DrawOrderLib : public Singleton<DrawOrderLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kFirstSlot = 14;
    static constexpr int32_t kLastSlot = 105;

    // Loads every body archive's table; a missing archive or entry gives an empty table.
    DrawOrderLib();
    ~DrawOrderLib() override = default;

    // The part numbers of that frame in painting order into out; returns 4, or 0 (no parts)
    // for a slot or frame outside the tables. The frame counts as a signed 16-bit number.
    uint32_t GetOrder(int32_t slot, uint16_t frame, uint8_t out[4]) const;
    static void SplitOrder(uint8_t order, uint8_t out[4]);

    // Replaces a slot's table (generated content, tests).
    void SetTable(int32_t slot, std::vector<uint8_t> table) { orders_[slot] = std::move(table); }
    // Reads a table from an archive entry's bytes: u16 not read, i16 n, then n order bytes (as
    // many as the entry holds).
    static std::vector<uint8_t> ParseTable(const uint8_t* bytes, int32_t size);

private:
    std::unordered_map<int32_t, std::vector<uint8_t>> orders_;
};
