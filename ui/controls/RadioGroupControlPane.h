// A row of items of which one is selected: the value is the selected item's index (-1 for none
// when the group allows an empty selection) and item i is part i + 1. Image items are drawn
// from sprites whose eight frames show the item normal, hovered, pressed and disabled, then the
// same while selected; text items are only areas (the dialog draws their text).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class RadioGroupControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kItemTextCapacity = 64;

    struct Item {
        Rect rect;  // in the group's own coordinates
        uint32_t imageItem = 0;
        char16_t toolTip[kToolTipCapacity] = {};
        char16_t text[kItemTextCapacity] = {};
        YPFObject image;
    };

    explicit RadioGroupControlPane(const Rect* rect);

    // An image item sized by the largest box of the sprite's frames 0 to 7, its top-left at
    // (y, x) in the group.
    void AddItem(const YPFObject* image, int32_t y, int32_t x);
    void AddTextItem(const char16_t* text, const Rect* rect);
    // The later items move down by one. Indexes outside the items are ignored here and below.
    void RemoveItem(int32_t index);
    void SetItemToolTip(int32_t index, const char16_t* text);
    // Null outside the items.
    const Item* GetItem(int32_t index) const;
    void GetItemRect(int32_t index, Rect* out) const;
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }

    // With an empty selection allowed the minimum is -1 and a click on the selected item clears
    // it; turning it off with nothing selected selects the first item.
    void SetAllowNone(uint32_t on);
    uint32_t GetAllowNone() const { return allowNone_; }

    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;
    // The frame Draw shows for item i now.
    int32_t ItemFrame(int32_t index) const;

private:
    bool IsItem(int32_t index) const { return index >= 0 && index < GetItemCount(); }
    void ItemsChanged() { SetMaximum(GetItemCount() - 1); }

    uint32_t allowNone_ = 0;
    std::vector<Item> items_;
};
