// One map of the world, loaded when the server announces it: the tile layers and tile flags, the
// block grid, the tables of placed objects, effects and multi-state objects (read in place from
// the mapped archive entry, which stays open while the map lives), the grid of marked tiles
// from the mark list, and a mini-map with one pixel per tile.
//
// Entry "%05d.map" of the Map archive, or of the Map1 archive from map 10000 on; little-endian:
//   u16 tile sets x 3, u8 width w, u8 height h,
//   u16 block grid [bh][bw] with bw = (w - 1) / 2 + 1, bh = (h - 1) / 4 + 1 (none when w or h is 0),
//   tile records [h][w] {u16 tiles x 3, u32 flags},
//   u32 count, objects {u8 kind (1 animated), u16 number, i16 x, i16 y},
//   u32 count, effects {u16 number, i16 x, i16 y, u16 argument},
//   u32 count, multi-state objects {u16 x 4: number, ?, x, y}.
// An entry that is missing, or shorter than its header and counts say, loads as an empty map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DATFile.h"
#include "app/Geometry.h"
#include "app/LObject.h"

class Image;

struct TileCell {
    uint16_t tiles[3] = {};
    uint32_t flags = 0;
    // Tile properties that start at zero.
    uint32_t extra = 0;
    uint16_t extraWord = 0;
    uint8_t extraByte = 0;
};

class MapData : public LObject {
public:
    static constexpr int kMapSlot = 3;
    static constexpr int kSecondMapSlot = 4;
    static constexpr uint16_t kFirstSecondArchiveMap = 10000;
    // Basic.dat entry: u16 unused, u32 count, records {u16 map, u16 x, u16 y}.
    static constexpr int kMarkListEntry = 18;
    static constexpr size_t kMaxName = 255;

    // Tile flag bits.
    static constexpr uint32_t kBlocked = 1u << 0;
    static constexpr uint32_t kLeaveMask = 1u << 3;
    static constexpr uint32_t kBlocksLine = 1u << 4;

    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kTileRecordSize = 10;
    static constexpr size_t kObjectSize = 7;
    static constexpr size_t kEffectSize = 8;
    static constexpr size_t kMultiStateSize = 8;

    MapData(uint16_t number, const char16_t* name);
    ~MapData() override;
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    // The archive slot and entry name of a map.
    static int SlotOf(uint16_t number);
    static std::u16string EntryName(uint16_t number);

    uint16_t GetNumber() const { return number_; }
    // Copies the name with its terminator into a buffer of kMaxName + 1 units.
    void GetName(char16_t* out) const;
    // The tile set of layer 0..2, low byte; 0 for another layer.
    uint32_t GetHeaderValue(int layer) const;
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    uint32_t GetBlockGridWidth() const { return blockWidth_; }
    uint32_t GetBlockGridHeight() const { return blockHeight_; }
    // 0 outside the grid.
    uint16_t GetBlockCell(int32_t column, int32_t row) const;
    // Null outside the map.
    const TileCell* GetTileCell(int32_t x, int32_t y) const;
    // Outside the map: not marked.
    bool IsMarked(int32_t x, int32_t y) const;
    // A marked tile whose neighbours above-left, above, above-right and left are not.
    bool IsMarkCorner(int32_t x, int32_t y) const;

    uint32_t GetStaticCount() const { return staticCount_; }
    // Every out pointer may be null; false for an index outside the table.
    bool GetStatic(uint32_t i, uint8_t* animated, uint16_t* number, int16_t* x, int16_t* y) const;
    uint32_t GetEffectCount() const { return effectCount_; }
    bool GetEffect(uint32_t i, uint16_t* number, int16_t* x, int16_t* y, uint16_t* argument) const;
    uint32_t GetMultiStateCount() const { return multiStateCount_; }
    bool GetMultiState(uint32_t i, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d) const;
    // (w + 1) x (h + 1) pixels: blocked tiles and the corners of marked squares.
    Image* GetMiniMap() const { return miniMap_.get(); }

    // The indices, in table order, of the entries whose box meets `now` and not `old` (map
    // pixels). Placed objects are boxed by their sprite and shadow, effects by the 300 x 300
    // square around them; multi-state objects are never spawned from here.
    void GetStaticsEntering(const Rect& now, const Rect& old, std::vector<uint32_t>& out) const;
    void GetEffectsEntering(const Rect& now, const Rect& old, std::vector<uint32_t>& out) const;
    void GetMultiStatesEntering(const Rect& now, const Rect& old, std::vector<uint32_t>& out) const;

    // The box of a placed object at map pixel (x, y): its sprite (all frames of an animated
    // one, any kind but 0) and its shadow. An object counts as in view while it meets the view.
    static void PieceBox(uint8_t kind, uint16_t number, int32_t x, int32_t y, Rect& out);

    // CRC-16 (polynomial 0x1021, start 0) of the block grid, the tile records and the three
    // tables, which the server compares with its own.
    uint16_t ComputeCRC() const;
    // One step per byte, as the checksum takes it.
    static uint16_t CrcStep(uint16_t crc, uint8_t byte);

private:
    bool Load();
    void ReadMarks();
    void PaintMiniMap();
    void Fail(const char* fault);
    const uint8_t* StaticAt(uint32_t i) const { return objects_ + kObjectSize * i; }
    bool StaticBox(uint32_t i, Rect& out) const;
    // Every entry's box, measured once per image content: each move of the view tests them all,
    // and measuring an animated object reads every frame of it.
    const std::vector<Rect>& StaticBoxes() const;

    uint16_t number_;
    char16_t name_[kMaxName + 1] = {};
    DATFile file_;
    // Only when the archive is not mapped: the entry's bytes.
    std::vector<uint8_t> copy_;
    const uint8_t* data_ = nullptr;
    uint32_t tileSets_[3] = {};
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t blockWidth_ = 0;
    uint32_t blockHeight_ = 0;
    const uint8_t* blockGrid_ = nullptr;
    const uint8_t* tileRecords_ = nullptr;
    std::vector<TileCell> cells_;
    std::vector<uint32_t> marks_;
    uint32_t staticCount_ = 0;
    const uint8_t* objects_ = nullptr;
    mutable std::vector<Rect> staticBoxes_;
    // What the boxes were measured under: whether the object library was there, and the
    // image library's content version. Unmeasured while false.
    mutable bool boxesMeasured_ = false;
    mutable bool boxesWithLib_ = false;
    mutable uint32_t boxesVersion_ = 0;
    uint32_t effectCount_ = 0;
    const uint8_t* effects_ = nullptr;
    uint32_t multiStateCount_ = 0;
    const uint8_t* multiStates_ = nullptr;
    std::unique_ptr<Image> miniMap_;
};
