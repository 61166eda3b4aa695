// The hair dialog of account creation: the player steps through the hair styles of the preview
// sprites and through a table of ten hair colours. The shape dialog writes which body shape was
// picked, and the shape controls read the style and the colour from here when they draw.
#pragma once

#include <array>
#include <cstdint>

#include "app/Color.h"
#include "ui/dialogs/DialogPane.h"

class CharSelectDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kSkinKind = 11;
    static constexpr int32_t kHairColorCount = 10;
    static const std::array<Color, kHairColorCount> kHairColors;
    // Styles are kept in a signed byte.
    static constexpr int32_t kMaxStyleCount = 128;

    // Built from its skin layout into its holder; no custom controls.
    CharSelectDialog();
    // Leaves the skin manager's record of its kind, so no one reaches a deleted dialog there.
    ~CharSelectDialog() override;

    // 1 and 2 the previous and next style, 3 and 4 the previous and next colour, both wrapping.
    void OnCommand(int32_t index, int32_t part) override;

    // Whether the mouse lies inside the dialog's rect in its parent's coordinates.
    bool IsMouseOver() const;
    // 1 once a command other than 0 was given.
    int32_t IsChanged() const { return changed_; }
    uint8_t GetShape() const { return shape_; }
    void SetShape(uint8_t shape) { shape_ = shape; }
    int8_t GetHairStyle() const { return style_; }
    int8_t GetHairColorIndex() const { return colour_; }
    // The chosen entry of the hair colour table.
    Color GetHairColor() const;

    // The number of hair styles (frames of the preview's hair object), 1 to kMaxStyleCount: the
    // count comes from a sprite file, and a style must fit its byte and name a frame.
    static int32_t StyleCount();
    // The dialog the skin manager holds for the hair kind; null when there is none.
    static CharSelectDialog* Find();

private:
    uint8_t shape_ = 0;
    int8_t style_ = 0;
    int8_t colour_ = 0;
    int32_t changed_ = 0;
};
