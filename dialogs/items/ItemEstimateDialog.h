// The window a right press on an item, action or equipment piece shows while the button is held:
// a frame, the icon and name, and the fields of an estimate text placed in one of two layouts.
// There is one at a time; whoever shows a new one deletes the current one first, and deleting it
// takes it off the screen at once.
//
// An estimate text: its first character chooses the layout ('0' the small one, anything else
// the large one), the second is skipped, and the rest splits at every ':' into fields numbered
// from 0; an empty field keeps its number and shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Color.h"
#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class ItemEstimateDialog : public ModelessDialogPane, public Singleton<ItemEstimateDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    // Basic.dat entry of the frames: 0 and 1 the large window, 2 and 3 the small one, the second
    // of each pair for the window that opens to the left of the point.
    static constexpr uint32_t kFrameEntry = 11;
    static constexpr int32_t kLargeWidth = 215, kLargeHeight = 200;
    static constexpr int32_t kSmallWidth = 172, kSmallHeight = 122;
    // Icon codes: below this a skill icon, below kItemIcons a spell icon (less this), above an item.
    static constexpr uint16_t kSpellIcons = 10000;
    static constexpr uint16_t kItemIcons = 0x8000;

    struct Field {
        int32_t number;
        std::u16string text;
    };
    // The non-empty fields of an estimate text, with their numbers.
    static std::vector<Field> SplitFields(std::u16string_view estimate);
    static bool IsLargeLayout(std::u16string_view estimate) { return estimate.empty() || estimate[0] != u'0'; }
    // Where a field shows in its layout (dialog coordinates); false for a field the layout hides.
    static bool FieldRect(bool large, int32_t number, Rect* out);

    // (y, x) the point in screen coordinates: the window's top edge, and its left edge when it
    // fits on the screen, its right edge otherwise.
    ItemEstimateDialog(int32_t y, int32_t x, const std::u16string& estimate, const std::u16string& name,
                       Color nameColour, uint16_t icon, Color iconColour);
    ~ItemEstimateDialog() override;

    // Deletes the current window, if there is one.
    static void DeleteCurrent();

    bool IsLarge() const { return large_; }
    uint16_t GetFrame() const { return frame_; }
    int32_t GetFieldCount() const { return fieldCount_; }

private:
    bool large_;
    uint16_t frame_ = 0;
    int32_t fieldCount_ = 0;
};
