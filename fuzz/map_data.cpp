// Map entries: the input is entry "00001.map" of a one-entry map archive; the map is loaded and
// every accessor, the mini-map, the entering queries and the checksum are read. A fixed mark
// list marks a few tiles, some outside any map the input can describe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/DATFilePool.h"
#include "fuzz/FuzzArchiveSupport.h"
#include "graphics/Image.h"
#include "platform/Text.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MapWriter.h"
#include "world/MapData.h"

namespace {

// Writes the bytes to the scratch folder and opens them in the given slot. A failed open is
// reported as false, so that a malformed archive ends one run and not the process.
bool OpenArchive(DATFilePool& pool, int slot, const std::string& name, const std::vector<uint8_t>& bytes, bool mapped) {
    fuzzsupport::WriteFile(name, bytes.data(), bytes.size());
    try {
        return pool.Open(slot, platform::FromUtf8((fuzzsupport::Scratch() / name).string()), mapped);
    } catch (Error* error) {
        // The error is thrown as a pointer, so the handler must delete it or each rejected input
        // would leak one.
        delete error;
        return false;
    }
}

// Basic.dat with the mark list as entry 18.
std::vector<uint8_t> MarkArchive() {
    // Empty entries fill the places before the mark list, so that it lands on its index. Counting
    // names from 10 keeps them at two digits, so name order and entry order agree.
    worldgen::ArchiveWriter basic;
    for (int i = 0; i < worldgen::kMarkListEntry; ++i) basic.Add("M" + std::to_string(10 + i), {});
    basic.Add("M" + std::to_string(10 + worldgen::kMarkListEntry),
              worldgen::BuildMarkList({{1, 0, 0}, {1, 1, 0}, {1, 3, 2}, {1, 254, 254}, {1, 300, 2}, {2, 1, 1}}));
    return basic.Build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The mark list stays open across runs; the map archive is made anew for each.
    static DATFilePool pool;
    static const bool marksOpen = OpenArchive(pool, 0, "basic.dat", MarkArchive(), false);
    (void)marksOpen;
    worldgen::ArchiveWriter maps;
    maps.Add(worldgen::MapEntryName(1), std::vector<uint8_t>(data, data + size));
    // The previous run's archive must be closed before OpenArchive rewrites the same file, which
    // was opened as mapped.
    pool.Close(3);
    if (!OpenArchive(pool, 3, "map.dat", maps.Build(), true)) return 0;

    MapData map(1, u"fuzz");
    // Volatile, so that the compiler cannot drop the reads whose results are only added up here.
    volatile uint32_t sum = map.ComputeCRC();
    for (int layer = -1; layer < 4; ++layer) sum = sum + map.GetHeaderValue(layer);
    const int32_t w = static_cast<int32_t>(map.GetWidth()), h = static_cast<int32_t>(map.GetHeight());
    // Runs from one cell before the grid to one past it. The casts matter: compared with an
    // unsigned size, -1 would become a huge number and the loop would never start.
    for (int32_t row = -1; row <= static_cast<int32_t>(map.GetBlockGridHeight()); ++row)
        for (int32_t column = -1; column <= static_cast<int32_t>(map.GetBlockGridWidth()); ++column)
            sum = sum + map.GetBlockCell(column, row);
    for (int32_t y = -1; y <= h; ++y)
        for (int32_t x = -1; x <= w; ++x) {
            // A position may have no cell, hence the null test; the mark queries below are made
            // for it all the same.
            if (const TileCell* cell = map.GetTileCell(x, y)) sum = sum + cell->flags + cell->tiles[2];
            sum = sum + map.IsMarked(x, y) + map.IsMarkCorner(x, y);
        }
    const uint32_t counts[3] = {map.GetStaticCount(), map.GetEffectCount(), map.GetMultiStateCount()};
    // The index goes one past the last on purpose: a count of 3 asks for 0 to 3, and a count of 0
    // still asks once. The cap of 4096 bounds the time a large count can take.
    for (uint32_t i = 0; i <= counts[0] && i < 4096; ++i) {
        // Set to zero first, so that the sum reads defined values even if the call fills nothing
        // in.
        uint8_t kind = 0;
        uint16_t number = 0;
        int16_t x = 0, y = 0;
        sum = sum + map.GetStatic(i, &kind, &number, &x, &y) + kind + number + x + y;
    }
    for (uint32_t i = 0; i <= counts[1] && i < 4096; ++i) {
        uint16_t number = 0, argument = 0;
        int16_t x = 0, y = 0;
        sum = sum + map.GetEffect(i, &number, &x, &y, &argument) + argument;
    }
    for (uint32_t i = 0; i <= counts[2] && i < 4096; ++i) {
        uint16_t a = 0, b = 0, c = 0, d = 0;
        sum = sum + map.GetMultiState(i, &a, &b, &c, &d) + a + b + c + d;
    }
    std::vector<uint32_t> entering;
    Rect view{0, 0, 672, 912}, none{};
    map.GetStaticsEntering(view, none, entering);
    map.GetEffectsEntering(view, none, entering);
    map.GetMultiStatesEntering(view, none, entering);
    sum = sum + static_cast<uint32_t>(entering.size());
    if (const Image* mini = map.GetMiniMap()) {
        for (int32_t y = 0; y < mini->GetHeight(); ++y)
            for (int32_t x = 0; x < mini->GetWidth(); ++x) {
                sum = sum + mini->IsTransparentAt(x, y);
                // Transparency is asked of every position, but colours are read only if the image
                // has pixels. Rows are stepped by the pitch, counted in pixels, which need not
                // equal the width.
                if (mini->GetPixels()) sum = sum + mini->GetPixels()[y * mini->GetPitch() + x];
            }
    }
    (void)sum;
    return 0;
}
