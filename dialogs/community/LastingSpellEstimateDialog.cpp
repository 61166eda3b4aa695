/*
 * Builds the whole sheet in its constructor: the background, then the icon, name and two time
 * lines as far as they are given, and last the registration at the wanted corner. Afterwards only
 * the first time line changes, through the control kept in firstLine_, so a countdown needs no new
 * sheet. LastingSpellDialog::IconImage chooses the icon's image from the spell kind.
 */
#include "dialogs/community/LastingSpellEstimateDialog.h"

#include <string>

#include "dialogs/community/LastingSpellDialog.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(LastingSpellEstimateDialog, ModelessDialogPane)

namespace {

// Top, left, bottom, right: 37 to 68 and 18 to 49 make 31 by 31, the size of a cell in the strip.
constexpr Rect kSheetIconRect{37, 18, 68, 49};
constexpr Rect kSheetNameRect{46, 55, 72, 157};
constexpr Rect kSheetFirstLineRect{75, 18, 87, 157};
constexpr Rect kSheetSecondLineRect{88, 18, 100, 157};
constexpr Color kSheetNameColour{0, 0, 255, 255};
constexpr Color kSheetFirstLineColour{255, 0, 0, 255};
constexpr Color kSheetSecondLineColour{0, 0, 0, 255};
constexpr Color kSheetKeyColour{255, 0, 255, 255};

StaticTextControlPane* SheetText(const char16_t* text, Color colour, const Rect& rect) {
    return new StaticTextControlPane(text, 1, colour, kSheetKeyColour, &rect, 0, 0, 0, 1);
}

}  // namespace

LastingSpellEstimateDialog::LastingSpellEstimateDialog(int32_t top, int32_t left, const char16_t* timeText,
                                                       const char16_t* name, uint8_t kind, uint16_t icon) {
    Rect place{top, left, top + kHeight, left + kWidth};
    const Rect whole{0, 0, kHeight, kWidth};
    const YPFObject background(0, kBackgroundEntry, 0);
    auto* image = new ImageControlPane(&background, &whole, 0);
    image->SetImage(&background, kBackgroundFrame);
    AddControl(image);
    YPFObject iconImage;
    // Icon 0, or a kind without an image, leaves out the picture; the rest of the sheet is still
    // built.
    if (icon != 0 && LastingSpellDialog::IconImage(kind, &iconImage)) {
        auto* picture = new ImageControlPane(&iconImage, &kSheetIconRect, 0);
        picture->SetImage(&iconImage, icon);
        AddControl(picture);
    }
    if (name) AddControl(SheetText(name, kSheetNameColour, kSheetNameRect));
    if (timeText) {
        const std::u16string text(timeText);
        const size_t cut = text.find(u'\n');
        // "5m 3s\n10m" has its break at 5 and gives "5m 3s" and "10m". Without a break, cut is
        // npos: the first line takes the whole text and the second stays empty.
        const std::u16string first = text.substr(0, cut);
        const std::u16string second = cut == std::u16string::npos ? std::u16string() : text.substr(cut + 1);
        firstLine_ = SheetText(first.c_str(), kSheetFirstLineColour, kSheetFirstLineRect);
        AddControl(firstLine_);
        AddControl(SheetText(second.c_str(), kSheetSecondLineColour, kSheetSecondLineRect));
    }
    Register(&place, nullptr, nullptr, kLayer);
}

void LastingSpellEstimateDialog::SetFirstLine(const char16_t* text) {
    if (firstLine_) firstLine_->SetText(text ? text : u"");
}
