// The window of one back pack in the inventory: its frame, a close button and a grid of cells in
// two rows. Items move into, out of and between back packs by drag and drop; each move is a
// request to the server and the cells change only with its answer. It starts hidden; the server
// shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Color.h"
#include "graphics/InventoryEntry.h"
#include "ui/dialogs/DialogPane.h"

class BackPackDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Point kStart{300, 400};
    // Script.dat: the frames by cell count, the close button.
    static constexpr uint32_t kArchiveSlot = 13;
    static constexpr uint32_t kFrameEntry = 0;
    static constexpr uint32_t kCloseEntry = 1;
    // Controls.
    static constexpr int32_t kFrame = 0;
    static constexpr int32_t kClose = 1;
    static constexpr int32_t kList = 2;
    static constexpr int32_t kCellSize = 33;
    static constexpr uint8_t kEscape = 27;

    struct Cell {
        uint32_t occupied = 0;
        uint16_t icon = 0;
        Color tint;
        uint16_t stackCount = 0;
        uint8_t singleCount = 0;
        uint8_t kind = 0;
        uint8_t colourType = 0;
        std::u16string name;
        std::u16string description;
        // 0: not known yet (colour 7).
        uint32_t stateValue = 0;

        uint16_t Count() const { return kind == InventoryEntry::kStack ? stackCount : singleCount; }
    };

    BackPackDialog(uint8_t slot, uint8_t cells);
    ~BackPackDialog() override;

    // Cell numbers run from 1 to the cell count; others are ignored. An occupied cell keeps its
    // item.
    void SetContents(const std::vector<ContainedItem>& items);
    void SetItem(uint8_t cell, const InventoryEntry& item);
    void RemoveItem(uint8_t cell);
    void Open();
    void Hide();
    // False for an empty cell (or none).
    bool GetCellInfo(uint8_t cell, uint8_t* kind, uint16_t* count) const;
    uint16_t GetCellIcon(uint8_t cell, Color* tint) const;
    const Cell* FindCell(uint8_t cell) const;

    uint8_t GetSlot() const { return slot_; }
    uint8_t GetCellCount() const { return cellCount_; }
    // The cell's rect in the list (1-based).
    static Rect CellRect(int32_t cell);

    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    void OnCommand(int32_t index, int32_t part) override;

private:
    void Fill(uint8_t cell, Cell record);
    void Trace(bool shown) const;

    uint8_t slot_;
    uint8_t cellCount_;
    std::vector<Cell> cells_;
    Point pressPoint_;
};
