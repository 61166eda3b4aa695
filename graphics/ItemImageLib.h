// Item pictures from the Icon archive (slot 2): entry 1 the inventory icons, entry 2 their colour
// layers, entry 3 the equipment looks, entry 4 their colour layers; icon id n is object
// n - 0x8000 of each. A coloured item is baked once (the body, then its colour layer multiplied
// by the colour) and kept in a cache of the 63 most recently used (id, colour) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"

class Image;
class InventoryEntry;

class ItemImageLib : public Singleton<ItemImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kCacheSize = 63;
    static constexpr uint32_t kSlot = 2;

    struct Entry {
        uint16_t iconId = 0;
        Color color;
        Image* image = nullptr;
    };

    ItemImageLib();
    ~ItemImageLib() override;

    // The baked picture (never null: an icon whose object lies outside its file bakes empty).
    // Valid until the end of the frame after it leaves the cache.
    Image* GetIconImage(uint16_t iconId, Color color);
    Image* GetEntryIconImage(const InventoryEntry* entry);
    Image* GetEquipImage(uint16_t iconId, Color color);
    // GetEquipImage of the library of the moment, afresh at each call: for a control showing the
    // picture, which the cache may let go (the oldest of its bakes) and make anew meanwhile.
    static std::function<Image*()> EquipImageLookup(uint16_t iconId, Color color);
    // The icon centred in the cell, and a count above 1 in its bottom-right corner in white.
    // Leaves the canvas in the state of the last draw.
    void DrawIcon(uint16_t iconId, const Rect& cell, uint32_t unused, uint16_t count, Color color);
    void DrawInventoryEntry(const InventoryEntry* entry, const Rect& cell);
    void DrawEquipImageAt(uint16_t iconId, const Rect& rect, Color color);

    size_t GetIconCacheCount() const { return icons_.size(); }
    bool IsIconCached(uint16_t iconId, Color color) const {
        for (const Entry* entry : icons_)
            if (entry->iconId == iconId && entry->color == color) return true;
        return false;
    }

private:
    Image* Bake(std::vector<Entry*>& cache, uint16_t iconId, Color color, bool equipment);

    std::vector<Entry*> icons_;
    std::vector<Entry*> equipment_;
};
