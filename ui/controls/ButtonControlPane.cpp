/*
 * Shows a caption or a sprite according to the kind, both chosen by the look LookOf returns for
 * part 0. Constructors and setters keep the kind in step with its caption or sprite, and sprites
 * pass through TakeImage, which decides whether a state player is needed. Draw then branches on
 * kind and player.
 */
#include "ui/controls/ButtonControlPane.h"

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(ButtonControlPane, ControlPane)

namespace {

// Null gives an empty string instead of a null pointer, so a text button made or set here has a
// caption to read.
std::unique_ptr<char16_t[]> CopyCaption(const char16_t* text) {
    size_t length = 0;
    if (text)
        while (text[length] != 0) ++length;
    auto copy = std::make_unique<char16_t[]>(length + 1);
    for (size_t i = 0; i < length; ++i) copy[i] = text[i];
    copy[length] = 0;
    return copy;
}

}  // namespace

ButtonControlPane::ButtonControlPane(const Rect* rect) : ControlPane(rect) {}

ButtonControlPane::ButtonControlPane(const char16_t* text, const Rect* rect)
    : ControlPane(rect), kind_(kText), text_(CopyCaption(text)) {}

ButtonControlPane::ButtonControlPane(const YPFObject* image, const Rect* rect) : ControlPane(rect), kind_(kImage) {
    TakeImage(image);
}

ButtonControlPane::ButtonControlPane(const YPFObject* image, const Point* origin) : kind_(kImage) {
    TakeImage(image);
    // The origin is the point and the rect frame 0's box around it, as the sprite is anchored.
    const Rect box = FrameBox(image_, 0);
    const Rect at{origin->y, origin->x, origin->y + box.Height(), origin->x + box.Width()};
    SetPosition(&at);
    SetRect(&box);
}

// Defined here because the header only forward-declares YPFState, and unique_ptr needs the
// complete type to delete it.
ButtonControlPane::~ButtonControlPane() = default;

// image_ must be assigned first, since StateCount and the new player read it. The old player was
// built from the previous sprite's slot, entry and object, so it is dropped even when the new
// sprite needs none.
void ButtonControlPane::TakeImage(const YPFObject* image) {
    image_ = *image;
    player_.reset();
    if (StateCount(image_) == 4)
        player_ = std::make_unique<YPFState>(image_.slot, image_.entry, image_.object, kNormal);
}

int16_t ButtonControlPane::GetText(char16_t* buffer, int16_t capacity) const {
    int16_t n = 0;
    if (kind_ == kText && text_) {
        while (n < capacity && text_[n] != 0) {
            buffer[n] = text_[n];
            ++n;
        }
    }
    buffer[n] = 0;
    return n;
}

// Dropping the player is enough to leave image mode: image_ keeps the last sprite, but Draw
// ignores it while the kind is text.
void ButtonControlPane::SetText(const char16_t* text) {
    player_.reset();
    kind_ = kText;
    text_ = CopyCaption(text);
}

void ButtonControlPane::SetImage(const YPFObject* image) {
    text_.reset();
    kind_ = kImage;
    TakeImage(image);
}

void ButtonControlPane::ReplaceImage(const YPFObject* image, const Rect* rect) {
    TakeImage(image);
    if (rect) SetPosition(rect);
}

int32_t ButtonControlPane::GetLastPart() const { return LastPartWhileEnabled(0); }

bool ButtonControlPane::OnMouseEvent(Event* event) { return PressAndRelease(event, true); }

void ButtonControlPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const auto look = static_cast<uint16_t>(LookOf(0));
    if (kind_ == kImage) {
        ImageLib* images = ImageLib::Instance();
        if (!images) return;
        canvas->SetDrawMode(DrawMode::Normal);
        if (!player_) {
            images->DrawFrame(image_, look, top, left);
            return;
        }
        // Setting the state it already shows keeps its animation running.
        player_->SetState(look);
        YPFDrawInfo info;
        player_->GetDrawInfo(info);
        images->DrawState(image_, info, top, left);
        return;
    }
    if (kind_ != kText) return;
    // Indexed by look, so the order must match the Look enum: normal, hover, pressed, disabled.
    static constexpr Color kColors[] = {kTextNormal, kTextHover, kTextPressed, kTextDisabled};
    if (!DrawCaption(top, left, kColors[look])) return;
    // This class's own empty FinishDraw hides the base one, which is why the second call is
    // qualified.
    FinishDraw();
    ControlPane::FinishDraw();
}

bool ButtonControlPane::DrawCaption(int32_t top, int32_t left, Color color, Rect* drawn) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas || !fonts || !text_) return false;
    canvas->SetColor(color);
    Rect box = GetRect();
    Rect::Offset(box, left, top);
    const int32_t lineHeight = fonts->GetLineHeight();
    const int32_t textWidth = fonts->GetTextWidth(text_.get(), -1);
    // Centres one line: a box from 100 to 130 with line height 12 gives top 115 - 6 = 109 and
    // bottom 121. The text is then drawn from that bottom edge.
    box.top = (box.top + box.bottom) / 2 - lineHeight / 2;
    box.bottom = box.top + lineHeight;
    box.left = (box.left + box.right) / 2 - textWidth / 2;
    box.right = box.left + textWidth;
    fonts->DrawText(text_.get(), Point{box.bottom, box.left}, -1);
    // Written only on success; after a false return the caller's rect is untouched.
    if (drawn) *drawn = box;
    return true;
}
