/*
 * Reads one table per archive slot from kFirstSlot to kLastSlot at construction, then answers
 * look-ups from memory. Each table byte packs four 2-bit numbers: GetOrder picks the byte by frame
 * and SplitOrder unpacks it. A slot whose archive is absent or unreadable gets an empty table, so
 * GetOrder returns 0 for it.
 */
#include "graphics/DrawOrderLib.h"

#include <algorithm>

#include "app/DATFile.h"
#include "app/DATFilePool.h"

DEFINE_CLASS_RECORD(DrawOrderLib, LObject)

DrawOrderLib::DrawOrderLib() {
    const DATFilePool* pool = DATFilePool::Instance();
    for (int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        std::vector<uint8_t> table;
        if (pool && pool->Get(slot)) {
            DATFile file;
            file.OpenByIndex(slot, 0);
            file.Lock();
            const int32_t size = file.GetSize();
            std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
            if (file.IsOpen() && size > 0 && file.Seek(0, 0) && file.Read(bytes.data(), size))
                table = ParseTable(bytes.data(), size);
            file.Unlock();
            file.Close();
        }
        orders_[slot] = std::move(table);
    }
}

std::vector<uint8_t> DrawOrderLib::ParseTable(const uint8_t* bytes, int32_t size) {
    if (size < 4) return {};
    // The count is signed, so 0x8000 and above give an empty table. A count of 10 in an 8-byte
    // entry keeps the 4 bytes present.
    const int32_t n = static_cast<int16_t>(bytes[2] | bytes[3] << 8);
    if (n <= 0) return {};
    return std::vector<uint8_t>(bytes + 4, bytes + 4 + std::min(n, size - 4));
}

// Highest bits first: 0x1B gives 0, 1, 2, 3.
void DrawOrderLib::SplitOrder(uint8_t b, uint8_t out[4]) {
    out[0] = (b >> 6) & 3;
    out[1] = (b >> 4) & 3;
    out[2] = (b >> 2) & 3;
    out[3] = b & 3;
}

uint32_t DrawOrderLib::GetOrder(int32_t slot, uint16_t frame, uint8_t out[4]) const {
    const auto found = orders_.find(slot);
    // Frames from 0x8000 turn negative and are refused, leaving out untouched.
    const int32_t index = static_cast<int16_t>(frame);
    if (found == orders_.end() || index < 0 || index >= static_cast<int32_t>(found->second.size())) return 0;
    SplitOrder(found->second[static_cast<size_t>(index)], out);
    return 4;
}
