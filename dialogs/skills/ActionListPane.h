// One page of the player's actions (skills or spells) as a one-column list: each row shows the
// action of one slot, its icon and label. A row is dragged to reorder the page or onto the
// shortcut bar, a double-click uses the action, a right press shows its estimate, and while the
// map waits for an item target a click picks the row's action.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/items/SlotListPane.h"
#include "ui/controls/ListPane.h"

class ActionEntry;

class ActionListPane : public SlotListPane {
public:
    static constexpr int32_t kCellHeight = 43;
    // Page kinds.
    static constexpr uint8_t kSkills = 0;
    static constexpr uint8_t kSpells = 1;

    ActionListPane(uint8_t kind, int16_t cellWidth);

    uint8_t GetKind() const { return kind_; }
    // The action a row shows; null for an empty slot or a row outside the list.
    ActionEntry* ActionOfCell(int32_t index) const;

    void OnItemActivated() override;
    void GetCellToolTip(int32_t index, const uint8_t& slot, std::u16string* text, int32_t* mode,
                        uint8_t* value) override;
    void GetCellEstimate(int32_t index, listpane::Estimate* estimate) override;
    void ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) override;
    void DrawCell(int32_t index, const uint8_t& slot, const Rect& cell) override;
    bool CanDrag(int32_t index, const Point& grab) override;
    DraggedPane* MakeDraggedCell(int32_t index, const Point& grab, const Point& mouse) override;
    void OnDropCell(DraggedListCell* dragged, int32_t target) override;
    bool OnContentMouse(Event* event) override;

    // The answer to the item target's question: 1 uses the aimed item on the selected row's action.
    void OnTargetAnswer(uint32_t answer);

private:
    void PickTarget(int32_t index);

    uint8_t kind_;
};
