/*
 * Draws a line of text over a background made as wide as the text needs. Measure turns the text's
 * pixel width into the columns of the left cap, the repeated middle and the right cap, moved if
 * the anchor asks for it; Draw takes those columns, sets a clip around them, lays the pieces and
 * puts the text on top. No layout is kept between calls, so a change through SetText, SetImage or
 * the public fields takes effect at the next Draw.
 */
#include "ui/controls/VariableWidthControlPane.h"

#include <algorithm>

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"
#include "ui/controls/ImageControlPane.h"

DEFINE_CLASS_RECORD(VariableWidthControlPane, ControlPane)

namespace {

constexpr Color kWhite{255, 255, 255, 255};

struct Pieces {
    Image* left = nullptr;
    Image* middle = nullptr;
    Image* right = nullptr;
};

int32_t WidthOf(const Image* image) { return image ? image->GetWidth() : 0; }
int32_t HeightOf(const Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

VariableWidthControlPane::VariableWidthControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect) {
    SetImage(image);
}

void VariableWidthControlPane::SetImage(const YPFObject* image) {
    if (image) {
        image_ = *image;
    } else {
        // The slot alone marks the absence of an image; the other fields keep their old values, so
        // code must test the slot before it uses image_.
        image_.slot = kNoImageSlot;
    }
}

void VariableWidthControlPane::SetText(const char16_t* text, const Color* colour) {
    CopyControlText(text_, kToolTipCapacity, text);
    textColor_ = colour ? *colour : kWhite;
}

VariableWidthControlPane::Layout VariableWidthControlPane::Measure(int32_t left) const {
    // Skins are outside input: a missing piece counts as 0 pixels wide, and a middle piece
    // without width is not divided by: the space between the caps is then the text's (with half
    // a cell on each side, where the text starts), so the text stays visible.
    const bool hasImage = image_.slot != kNoImageSlot;
    const int32_t leftW = hasImage ? WidthOf(FrameImage(image_, 0)) : 0;
    const int32_t midW = hasImage ? WidthOf(FrameImage(image_, 1)) : 0;
    const int32_t rightW = hasImage ? WidthOf(FrameImage(image_, 2)) : 0;
    FontImageLib* fonts = FontImageLib::Instance();
    const int32_t textWidth = fonts ? fonts->GetTextWidth(text_, -1) : 0;

    Layout l{};
    // The extra piece makes the middle wider than the text even when the division leaves no rest:
    // with midW 10, a text of 35 gets 4 pieces and a text of 40 gets 5.
    l.middleCount = midW > 0 ? textWidth / midW + 1 : 1;
    // Half of the added pieces go to each side of where a one-piece label would stand: left 100
    // with 4 pieces of 10 gives 100 - 30 / 2 = 85.
    l.labelLeft = left - ((l.middleCount - 1) * midW) / 2;
    l.middleLeft = l.labelLeft + leftW;
    if (midW > 0) {
        l.middleRight = l.middleLeft + l.middleCount * midW;
    } else {
        uint16_t cellWidth = 0;
        uint16_t cellHeight = 0;
        if (fonts) fonts->GetCellSize(&cellWidth, &cellHeight);
        l.middleRight = l.middleLeft + textWidth + cellWidth;
    }
    l.labelRight = l.middleRight + rightW;
    // One shift moves all four columns, so the widths stay as measured. Only the anchored edge is
    // tested: a label that ends at 830 under kKeepRightEdge moves by -30, even if its left edge
    // then falls below 0.
    int16_t shift = 0;
    if (anchor == kKeepLeftEdge && l.labelLeft < 0) {
        shift = static_cast<int16_t>(-l.labelLeft);
    } else if (anchor == kKeepRightEdge && l.labelRight > kScreenWidth) {
        shift = static_cast<int16_t>(kScreenWidth - l.labelRight);
    }
    l.labelLeft += shift;
    l.middleLeft += shift;
    l.middleRight += shift;
    l.labelRight += shift;
    return l;
}

void VariableWidthControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas) return;
    Pieces p;
    if (image_.slot != kNoImageSlot) {
        p.left = FrameImage(image_, 0);
        p.middle = FrameImage(image_, 1);
        p.right = FrameImage(image_, 2);
    }
    const Layout l = Measure(left);
    const int32_t lineHeight = fonts ? fonts->GetLineHeight() : 0;
    // The label is as high as its middle piece; without one, as high as what is left of it.
    const int32_t height = p.middle ? HeightOf(p.middle) : std::max({HeightOf(p.left), HeightOf(p.right), lineHeight});

    // These are the label's own columns, which can reach past the pane's rectangle;
    // Layer::DrawChildren sets the saved clip again afterwards.
    const Rect clip{top, l.labelLeft, top + height, l.labelRight};
    canvas->SetClipRect(&clip, nullptr);
    canvas->SetDrawMode(drawMode);
    if (drawMode == DrawMode::Translucent) canvas->SetAlpha(alpha);
    if (p.left) DrawSpriteFrame(image_, 0, top, l.labelLeft);
    if (p.middle) {
        const Rect middle{top, l.middleLeft, top + HeightOf(p.middle), l.middleRight};
        canvas->TileImage(p.middle, &middle);
    }
    if (p.right) DrawSpriteFrame(image_, 2, top, l.middleRight);

    if (fonts) {
        uint16_t cellWidth = 0;
        uint16_t cellHeight = 0;
        fonts->GetCellSize(&cellWidth, &cellHeight);
        canvas->SetColor(textColor_);
        // The line is centred in height: with height 20 and line height 12, y is top + 16, half a
        // line below the middle.
        fonts->DrawText(text_, Point{top + height / 2 + lineHeight / 2, l.middleLeft + cellWidth / 2}, -1);
    }
    canvas->SetDrawMode(DrawMode::Normal);
}
