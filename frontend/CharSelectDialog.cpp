/*
 * Holds the hair style and colour picked in a dialog that the skin manager builds and keeps under
 * one kind. Commands step the two indices around their ranges, and Find looks the dialog up afresh
 * on each call. The number of styles is read again for a style step, not stored.
 */
#include "frontend/CharSelectDialog.h"

#include <algorithm>

#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/HairShapeControlPane.h"

DEFINE_CLASS_RECORD(CharSelectDialog, ModelessDialogPane)

const std::array<Color, CharSelectDialog::kHairColorCount> CharSelectDialog::kHairColors = {{
    {145, 90, 40, 0},
    {255, 100, 100, 0},
    {130, 180, 250, 0},
    {185, 255, 255, 0},
    {250, 180, 230, 0},
    {255, 150, 0, 0},
    {130, 190, 100, 0},
    {213, 255, 100, 0},
    {255, 200, 149, 0},
    {90, 90, 90, 0},
}};

CharSelectDialog::CharSelectDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kSkinKind, this, nullptr, nullptr);
}

CharSelectDialog::~CharSelectDialog() {
    // If another dialog holds the kind by now, its record must stay.
    if (SkinMan* skins = SkinMan::Instance(); skins && skins->GetDialog(kSkinKind) == this)
        skins->DetachDialog(kSkinKind, false);
}

int32_t CharSelectDialog::StyleCount() {
    int32_t count = 0;
    if (ImageLib* lib = ImageLib::Instance()) {
        // Both shapes have as many styles: the first shape's file counts for either.
        if (YPFImages* images = lib->GetImages(HairShapeControlPane::kSlot, HairShapeControlPane::kMaleEntry))
            count = images->GetFrameCount(1);
    }
    // Without a library or file the count 0 becomes 1, so style 0 remains valid; at most 128
    // styles keep the highest index at 127, the limit of a signed byte.
    return std::clamp(count, 1, kMaxStyleCount);
}

CharSelectDialog* CharSelectDialog::Find() {
    SkinMan* skins = SkinMan::Instance();
    DialogPane* dialog = skins ? skins->GetDialog(kSkinKind) : nullptr;
    // The manager returns a plain dialog, so its class is checked before the unchecked cast.
    return dialog && dialog->IsKindOf(&classRecord) ? static_cast<CharSelectDialog*>(dialog) : nullptr;
}

void CharSelectDialog::OnCommand(int32_t index, int32_t) {
    if (index != 0) changed_ = 1;
    switch (index) {
    case 1:
        // With 12 styles, going back from 0 gives 11, and going forward from 11 gives 0.
        style_ = static_cast<int8_t>(style_ - 1 < 0 ? StyleCount() - 1 : style_ - 1);
        break;
    case 2:
        style_ = static_cast<int8_t>(style_ + 1 > StyleCount() - 1 ? 0 : style_ + 1);
        break;
    case 3:
        colour_ = static_cast<int8_t>(colour_ - 1 < 0 ? kHairColorCount - 1 : colour_ - 1);
        break;
    case 4:
        colour_ = static_cast<int8_t>(colour_ + 1 >= kHairColorCount ? 0 : colour_ + 1);
        break;
    default:
        break;
    }
}

// The index needs no check here: it starts at 0 and the commands keep it within 0 to 9.
Color CharSelectDialog::GetHairColor() const { return kHairColors[static_cast<size_t>(colour_)]; }

bool CharSelectDialog::IsMouseOver() const {
    return IsMouseInParentRect();
}
