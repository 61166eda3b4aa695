// The script's text button drawn into a canvas with the generated world's face 0: its colour in
// each state, the caption's box from the line height and the caption's width, and the underline
// on the box's bottom row only, exactly as wide as the caption.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "script/UndTextButtonControlPane.h"
#include "tests/script/DialogRig.h"
#include "tools/worldgen/lib/ImageEncoder.h"

namespace scripttest {
namespace {

class UndTextButton : public DialogRig {
protected:
    UndTextButton() : previous(Canvas::SetCurrent(&canvas)) { canvas.Create(0); }
    ~UndTextButton() override { Canvas::SetCurrent(previous); }

    void Clear() {
        canvas.ResetDrawState();
        for (int32_t y = 0; y < canvas.GetHeight(); ++y)
            for (int32_t x = 0; x < canvas.GetWidth(); ++x) canvas.GetPixels()[y * canvas.GetStride() + x] = 0;
    }
    uint16_t Pixel(int32_t y, int32_t x) const { return canvas.GetPixels()[y * canvas.GetStride() + x]; }

    Canvas canvas{200, 100};
    Canvas* previous;
};

constexpr uint16_t Rgb565Of(Color c) { return worldgen::Rgb565(c.r, c.g, c.b); }

TEST_F(UndTextButton, ColourPerStateAndAnUnderlineAsWideAsTheCaption) {
    // An odd height and width, so the integer divisions show.
    const Rect rect{11, 21, 40, 130};
    UndTextButtonControlPane button(u"OK now", &rect);
    FontImageLib* fonts = FontImageLib::Instance();
    ASSERT_NE(fonts, nullptr);
    const int32_t lineHeight = fonts->GetLineHeight();
    const int32_t textWidth = fonts->GetTextWidth(u"OK now", -1);
    ASSERT_GT(textWidth, 0);
    // Drawn with its origin at (3, 5): the box is its own rectangle moved there.
    Rect box = button.GetRect();
    Rect::Offset(box, 5, 3);
    const int32_t top = (box.top + box.bottom) / 2 - lineHeight / 2;
    const int32_t bottom = top + lineHeight;
    const int32_t left = (box.left + box.right) / 2 - textWidth / 2;
    const int32_t right = left + textWidth;

    struct Case {
        const char* state;
        Color colour;
    } cases[] = {{"normal", {88, 174, 214, 255}}, {"hover", {255, 0, 0, 255}}, {"pressed", {0, 0, 255, 255}},
                 {"disabled", {128, 128, 128, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string state = c.state;
        button.Enable();
        button.SetPressed(state == "pressed" ? 0 : -1);
        button.SetHover(state == "hover" ? 0 : -1);
        if (state == "disabled") button.Disable();
        Clear();
        button.Draw(3, 5);
        const uint16_t ink = Rgb565Of(c.colour);
        // The underline: the box's bottom row, from its left edge to its right, nothing beside.
        for (int32_t x = left; x < right; ++x) ASSERT_EQ(Pixel(bottom - 1, x), ink) << x;
        EXPECT_EQ(Pixel(bottom - 1, left - 1), 0);
        EXPECT_EQ(Pixel(bottom - 1, right), 0);
        // Every pixel drawn lies in the box; the caption's solid pixels are the state's colour
        // (its edges are blended).
        int inked = 0;
        for (int32_t y = 0; y < canvas.GetHeight(); ++y)
            for (int32_t x = 0; x < canvas.GetWidth(); ++x) {
                if (Pixel(y, x) == 0) continue;
                EXPECT_TRUE(y >= top && y < bottom && x >= left && x < right) << y << "," << x;
                inked += y < bottom - 1 && Pixel(y, x) == ink ? 1 : 0;
            }
        EXPECT_GT(inked, 0);
    }
    button.SetHover(-1);
}

}  // namespace
}  // namespace scripttest
