/*
 * Turns an estimate text into a small window beside a screen point. The text's first character
 * fixes the layout, which gives the size, the frame and the places of the fields; the room to the
 * right of the point decides which way the window opens. The constructor adds the frame, then the
 * icon with its name, then each field that has a place, and registers the window last, once its
 * contents are complete.
 */
#include "dialogs/items/ItemEstimateDialog.h"

#include <string>

#include "app/UITrace.h"
#include "dialogs/items/ItemIconControl.h"
#include "graphics/Screen.h"
#include "graphics/YPFObject.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(ItemEstimateDialog, ModelessDialogPane)

namespace {

constexpr Color kEstimateFieldColour{0, 0, 0, 255};
constexpr Color kEstimateNoBack{0, 0, 0, 0};
// Icon files in the Icon archive (slot 2): the skills' and the spells' pictures.
constexpr uint32_t kEstimateIconSlot = 2;
constexpr uint32_t kEstimateSkillIconEntry = 6;
constexpr uint32_t kEstimateSpellIconEntry = 5;
// (top, left, bottom, right) in the window.
constexpr Rect kEstimateIconRect{37, 24, 71, 58};
constexpr Rect kEstimateLargeNameRect{51, 63, 63, 189};
constexpr Rect kEstimateSmallNameRect{49, 55, 61, 157};
constexpr Rect kEstimateLargeDescription{144, 25, 170, 193};
constexpr Rect kEstimateSmallFields[] = {{72, 16, 84, 86}, {72, 90, 84, 160}};
constexpr Rect kEstimateSmallDescription{88, 16, 100, 151};
constexpr int32_t kEstimateLargeRows = 4;
constexpr int32_t kEstimateLargeRowStep = 15;

StaticTextControlPane* MakeEstimateLabel(const std::u16string& text, Color colour, const Rect& rect) {
    return new StaticTextControlPane(text.c_str(), 1, colour, kEstimateNoBack, &rect, 0, 0, 0, 1);
}

}  // namespace

// Empty fields are dropped but still counted, so positions stay fixed: "0xA::B" gives field 0 "A"
// and field 2 "B". A text under three characters has no fields, and a colon at the end adds none.
std::vector<ItemEstimateDialog::Field> ItemEstimateDialog::SplitFields(std::u16string_view estimate) {
    std::vector<Field> fields;
    if (estimate.size() < 3) return fields;
    int32_t number = 0;
    size_t start = 2;
    while (start < estimate.size()) {
        const size_t colon = estimate.find(u':', start);
        const size_t end = colon == std::u16string_view::npos ? estimate.size() : colon;
        if (end > start) fields.push_back({number, std::u16string(estimate.substr(start, end - start))});
        if (colon == std::u16string_view::npos) break;
        start = colon + 1;
        ++number;
    }
    return fields;
}

bool ItemEstimateDialog::FieldRect(bool large, int32_t number, Rect* out) {
    if (number < 0) return false;
    if (large) {
        // Numbers 0 to 7 fill four rows of two columns; 8 and above all get the description's
        // place.
        if (number >= 2 * kEstimateLargeRows) {
            *out = kEstimateLargeDescription;
            return true;
        }
        // Even numbers go left and odd ones right. Field 5 is in row 2, so its top is 83 + 15 * 2
        // = 113 and its left edge 111.
        const int32_t top = 83 + kEstimateLargeRowStep * (number / 2);
        *out = number % 2 == 0 ? Rect{top, 25, top + 12, 107} : Rect{top, 111, top + 12, 193};
        return true;
    }
    // The small layout has places for fields 0, 1 and 8 only; the rest are reported as hidden.
    if (number < 2) {
        *out = kEstimateSmallFields[number];
        return true;
    }
    if (number == 8) {
        *out = kEstimateSmallDescription;
        return true;
    }
    return false;
}

ItemEstimateDialog::ItemEstimateDialog(int32_t y, int32_t x, const std::u16string& estimate,
                                       const std::u16string& name, Color nameColour, uint16_t icon, Color iconColour)
    : large_(IsLargeLayout(estimate)) {
    const int32_t width = large_ ? kLargeWidth : kSmallWidth;
    const int32_t height = large_ ? kLargeHeight : kSmallHeight;
    // Touching the right edge exactly still fits. On a screen 800 wide, a small window at x = 700
    // would end at 872, so it opens leftwards from 528 with frame 3.
    const bool fits = x + width <= Screen::CurrentWidth();
    frame_ = static_cast<uint16_t>((large_ ? 0 : 2) + (fits ? 0 : 1));
    const int32_t left = fits ? x : x - width;
    const YPFObject frameImage(0, kFrameEntry, 0);
    const Rect whole{0, 0, height, width};
    auto* frame = new ImageControlPane(nullptr, &whole, 0);
    frame->SetImage(&frameImage, frame_);
    AddControl(frame);
    // Icon 0 leaves out the name as well as the picture.
    if (icon != 0) {
        if (icon >= kItemIcons) {
            AddControl(new ItemIconControl(icon, iconColour, &kEstimateIconRect));
        } else {
            auto* picture = new ImageControlPane(nullptr, &kEstimateIconRect, 0);
            const YPFObject actions(kEstimateIconSlot, icon < kSpellIcons ? kEstimateSkillIconEntry : kEstimateSpellIconEntry, 0);
            // Spell pictures are numbered from 0 in their own file, so code 10005 is picture 5
            // there.
            picture->SetImage(&actions, static_cast<uint16_t>(icon < kSpellIcons ? icon : icon - kSpellIcons));
            AddControl(picture);
        }
        AddControl(MakeEstimateLabel(name, nameColour, large_ ? kEstimateLargeNameRect : kEstimateSmallNameRect));
    }
    for (const Field& field : SplitFields(estimate)) {
        Rect rect;
        // A hidden field is skipped and not counted, so fieldCount_ is the number of labels really
        // shown.
        if (!FieldRect(large_, field.number, &rect)) continue;
        AddControl(MakeEstimateLabel(field.text, kEstimateFieldColour, rect));
        ++fieldCount_;
    }
    const Rect place{y, left, y + height, left + width};
    Register(&place, nullptr, nullptr, kLayer);
    if (UITrace::IsOn())
        UITrace::Record("estimate " + std::to_string(large_ ? 1 : 0) + " " + std::to_string(fieldCount_));
}

ItemEstimateDialog::~ItemEstimateDialog() {
    Unpublish();
    UITrace::Record("estimate gone");
}

// Harmless when no window is up, since deleting a null pointer does nothing.
void ItemEstimateDialog::DeleteCurrent() { delete Instance(); }
