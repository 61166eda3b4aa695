// A script list of item and action cells 38 pixels high, an icon and a name each. Its defaults
// read the cell's values under fixed keys. A list of inventory or action-inventory slots fills
// itself with the slot numbers of one page and draws what those slots hold at every frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "script/S_List.h"

class YPFState;

class S_ItemList : public S_List {
public:
    static constexpr int32_t kRowHeight = 38;
    enum : int32_t { kItems = 0, kInventorySlots = 1, kActions = 2, kActionSlots = 3 };
    static constexpr int32_t kInventoryPage = 18;
    static constexpr int32_t kActionPage = 40;
    // Icon.dat (archive slot 2) entry 6: the action icons, object = icon code.
    static constexpr uint32_t kActionIconSlot = 2;
    static constexpr uint32_t kActionIconEntry = 6;

    S_ItemList(ScriptRunner* runner, ScrollableControlPane* control, ListBase* list);
    ~S_ItemList() override;

    // "type", "category".
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    // "SetTypeAndCategory", "AppendCell".
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    void DefOnGetToolTipForCell(int32_t index, const ScriptRunner::Params& cell, std::u16string* text) override;
    void DefOnGetEstimateAndName(const ScriptRunner::Params& cell, std::u16string* estimate,
                                 std::u16string* name) override;
    uint16_t DefOnGetEstimateTileForCell(const ScriptRunner::Params& cell) override;
    uint8_t DefOnGetColorTypeForCell(const ScriptRunner::Params& cell) override;
    void DefOnDrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) override;
    void DefOnGetIconColorForCell(const ScriptRunner::Params& cell, Color* out) override;

    int32_t GetType() const { return type_; }
    int32_t GetCategory() const { return category_; }
    // A cell's number under the key, read as unsigned decimal; 0 when missing.
    static uint32_t CellNumber(const ScriptRunner::Params& cell, std::u16string_view key);

private:
    void SetTypeAndCategory(int32_t type, int32_t category);
    void DrawItemCell(const Rect& rect, uint16_t icon, const char16_t* name, Color nameColour, Color iconColour,
                      uint16_t count);
    void DrawActionCell(const Rect& rect, uint16_t icon, const char16_t* name);

    int32_t type_ = -1;
    int32_t category_ = -1;
    std::u16string priceSuffix_;
    // The players of the action icons drawn, one per icon code.
    std::map<uint16_t, std::unique_ptr<YPFState>> actionIcons_;
};

class ItemList : public ListBase {
public:
    explicit ItemList(int32_t columnWidth) : ListBase(columnWidth, S_ItemList::kRowHeight) {}
};
