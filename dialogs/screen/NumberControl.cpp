#include "dialogs/screen/NumberControl.h"

#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/YPFObject.h"

DEFINE_CLASS_RECORD(NumberControl, ControlPane)
DEFINE_CLASS_RECORD(OccupationControl, ControlPane)

namespace {

// The Basic archive: the digit images (one object per digit set) and the occupation icons.
constexpr uint32_t kNumberArchiveSlot = 0;
constexpr uint32_t kDigitEntry = 3;
constexpr uint32_t kOccupationEntry = 17;

// The frames of a digit set: the ten digits, "%", "+", "/" and "-".
constexpr int32_t kDigitFrames = 14;

// The frame of a character in a digit set, -1 for one without an image.
int32_t NumberFrameOf(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    switch (c) {
    case L'%': return 10;
    case L'+': return 11;
    case L'/': return 12;
    case L'-': return 13;
    default: return -1;
    }
}

}  // namespace

NumberControl::NumberControl(const Rect* rect) : ControlPane(rect) {}

SkinMan::CustomControlMaker NumberControl::SkinMaker(uint8_t alignment, uint32_t blend, uint8_t alpha,
                                                     const wchar_t* initialText) {
    return [=](SkinCustomControl* custom) {
        auto* number = new NumberControl(&custom->rect);
        number->SetAlignment(alignment);
        number->blend = blend;
        number->alpha = alpha;
        number->SetText(initialText, 0);
        custom->control = number;
    };
}

void NumberControl::SetText(const wchar_t* text, uint8_t digitSet) {
    int i = 0;
    for (; text && text[i] != 0 && i < kTextCapacity - 1; ++i) text_[i] = text[i];
    text_[i] = 0;
    digitSet_ = digitSet < kDigitSets ? digitSet : 0;
}

void NumberControl::GetText(wchar_t* out, uint8_t* digitSet) const {
    int i = 0;
    for (; text_[i] != 0; ++i) out[i] = text_[i];
    out[i] = 0;
    if (digitSet) *digitSet = digitSet_;
}

void NumberControl::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const YPFObject digits(kNumberArchiveSlot, kDigitEntry, digitSet_);
    // Each frame's box and picture are looked up once however often the text repeats it: every
    // look-up takes the image store's lock, and the numbers are drawn on every frame.
    struct Shown {
        bool known = false;
        Rect box;
        Image* image = nullptr;
    };
    Shown frames[kDigitFrames];
    auto shown = [&](int32_t frame) -> const Shown& {
        Shown& f = frames[frame];
        if (!f.known) f = {true, FrameBox(digits, frame), FrameImage(digits, frame)};
        return f;
    };
    int32_t width = 0;
    for (const wchar_t* c = text_; *c != 0; ++c) {
        const int32_t frame = NumberFrameOf(*c);
        if (frame >= 0) width += shown(frame).box.Width();
    }
    if (blend == kImageAlpha) {
        canvas->SetDrawMode(DrawMode::Normal);
    } else if (blend == kConstantAlpha) {
        canvas->SetDrawMode(DrawMode::Translucent);
        canvas->SetAlpha(alpha);
    }
    const int32_t room = GetRect().Width();
    int32_t x = left;
    if (alignment_ == kCentred) x += (room - width) / 2;
    else if (alignment_ == kRight) x += room - width;
    for (const wchar_t* c = text_; *c != 0; ++c) {
        const int32_t frame = NumberFrameOf(*c);
        if (frame < 0) continue;
        const Shown& f = shown(frame);
        if (!f.image) continue;
        canvas->DrawImage(f.image, top + f.box.top, x);
        x += f.image->GetWidth();
    }
}

void OccupationControl::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    const YPFObject icons(kNumberArchiveSlot, kOccupationEntry, 0);
    Image* image = occupation_ >= 0 ? FrameImage(icons, occupation_) : nullptr;
    if (!image) return;
    const Rect box = FrameBox(icons, occupation_);
    canvas->DrawImage(image, top + box.top, left + (GetRect().Width() - box.Width()) / 2);
}
