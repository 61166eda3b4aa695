// The inventory's grid: one cell per slot (the byte a cell holds is the slot it shows), 8 to a
// row. Items are dragged to another cell (moved, swapped, merged with a count), a back pack, an
// equipment slot or the map; a double-click uses one, a right press shows its estimate, and
// while the map waits for an item target a click picks the cell's item. Every request goes to
// the server; the grid shows what the inventory holds, which only the server's answers change.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/items/SlotListPane.h"
#include "ui/controls/ListPane.h"

class InventoryEntry;

class ItemListPane : public SlotListPane {
public:
    static constexpr int32_t kCellHeight = 34;
    static constexpr int32_t kColumns = 8;
    // The cursor over the grid while an item target is picked.
    static constexpr int32_t kTargetCursor = 6;
    // The map's mode of picking an item.
    static constexpr int32_t kItemTargeting = 3;

    explicit ItemListPane(int16_t cellWidth);

    // The item a cell shows; null for an empty slot or a cell outside the grid.
    InventoryEntry* ItemOfCell(int32_t index) const;

    void OnItemActivated() override;
    void GetCellToolTip(int32_t index, const uint8_t& slot, std::u16string* text, int32_t* mode,
                        uint8_t* value) override;
    void GetCellEstimate(int32_t index, listpane::Estimate* estimate) override;
    void DrawCell(int32_t index, const uint8_t& slot, const Rect& cell) override;
    bool CanDrag(int32_t index, const Point& grab) override;
    DraggedPane* MakeDraggedCell(int32_t index, const Point& grab, const Point& mouse) override;
    void OnDropCell(DraggedListCell* dragged, int32_t target) override;
    bool OnContentMouse(Event* event) override;

    // The answer to the item target's question: 1 uses the aimed item on the selected cell's.
    void OnTargetAnswer(uint32_t answer);

private:
    // A left press on a cell while an item target is picked.
    void PickTarget(int32_t index);
};
