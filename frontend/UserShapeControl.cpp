/*
 * Draws one of two character figures, plays an action when it is chosen and afterwards shows it
 * with the hair picked in the hair dialog. SetChosen and OnChoiceEnd move mode_ from not chosen
 * through the playing action to chosen, while player_ supplies the frame. Draw turns the look and
 * the frame into two 64-bit keys and searches cache_ for a picture with both. On a miss Compose
 * renders the layers into a canvas of its own and caches the result.
 */
#include "frontend/UserShapeControl.h"

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "frontend/CharSelectDialog.h"
#include "graphics/CacheImageCanvas.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ModImage.h"
#include "graphics/YPFState.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/media/HairShapeControlPane.h"

DEFINE_CLASS_RECORD(UserShapeControl, ControlPane)

namespace {

constexpr uint16_t kFigureObject = 0;
constexpr uint16_t kHairObject = 1;
constexpr uint16_t kTintObject = 2;

struct Hair {
    int8_t style = 0;
    Color colour = CharSelectDialog::kHairColors[0];
};

// The hair dialog's choice; the first style and colour while it is absent.
Hair ChosenHair() {
    Hair hair;
    if (const CharSelectDialog* dialog = CharSelectDialog::Find()) {
        hair.style = dialog->GetHairStyle();
        hair.colour = dialog->GetHairColor();
    }
    return hair;
}

YPFDrawInfo DirectFrame(int8_t frame) {
    YPFDrawInfo info;
    info.direct = 1;
    info.frame = static_cast<uint16_t>(frame);
    return info;
}

// A signed 16-bit digit of a frame key.
int64_t Digit(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

uint32_t UserShapeControl::EntryOf(uint8_t kind) {
    return kind == 0 ? HairShapeControlPane::kMaleEntry : HairShapeControlPane::kFemaleEntry;
}

UserShapeControl::UserShapeControl(const Rect* rect, uint8_t kind)
    : ControlPane(rect),
      player_(std::make_unique<YPFState>(HairShapeControlPane::kSlot, EntryOf(kind), kFigureObject, 0)),
      kind_(kind) {}

UserShapeControl::~UserShapeControl() {
    // First, while the control is whole: the player's end callback points at it.
    player_.reset();
    // The cache owns its images. A record does not release its image by itself, so this is done
    // here and where Compose drops a record.
    for (const CacheRecord& record : cache_) DiscardImage(record.image);
}

void UserShapeControl::SetChosen(bool chosen) {
    // A repeated choice while the choice action plays would cut it off before its end, and the
    // figure would stay without hair: the running action is left to end.
    if (chosen && mode_ == kPlayingChoice) return;
    player_->StopAction();
    if (!chosen) {
        mode_ = kNotChosen;
        player_->SetState(0);
        return;
    }
    // Only a figure not yet chosen starts the action, so choosing a chosen one again does not
    // replay it or take its hair away.
    if (mode_ != kNotChosen) return;
    // The mode is set before PlayAction, so that an end reported during that call would not be
    // overwritten.
    mode_ = kPlayingChoice;
    player_->PlayAction(kChoiceAction, kChoiceSpeedPercent,
                        new PaneAnswer<UserShapeControl>(this, &UserShapeControl::OnChoiceEnd));
}

void UserShapeControl::OnChoiceEnd(uint32_t ended) {
    // A cut-off action (the other shape was chosen) leaves the mode to the one who cut it.
    if (!ended) return;
    mode_ = kChosen;
    player_->SetState(1);
}

bool UserShapeControl::OnMouseEvent(Event* event) {
    if (event->kind > EventKind::LeftButtonUp) return false;
    return PressAndRelease(event, true);
}

// Packs kind, style, red, green and blue into one byte each, from bit 32 down to bit 0. Kind 1,
// style 2 and colour 255, 128, 0 give 0x102FF8000. The cast of style to uint8_t keeps a negative
// value from spreading its sign bits over the kind.
uint64_t UserShapeControl::LookKey(uint8_t kind, int8_t style, const Color& colour) {
    return (static_cast<uint64_t>(kind) << 32) + (static_cast<uint64_t>(static_cast<uint8_t>(style)) << 24) +
           (static_cast<uint64_t>(colour.r) << 16) + (static_cast<uint64_t>(colour.g) << 8) + colour.b;
}

// The low 32 bits are all ones, which LookKey would produce only for style -1 in pure white, so a
// figure without hair does not share a key with other styles.
uint64_t UserShapeControl::LookKeyWithoutHair(uint8_t kind) {
    return (static_cast<uint64_t>(kind) << 32) + 0xFFFFFFFFull;
}

uint64_t UserShapeControl::CurrentLookKey() const {
    // This must be the same test as withHair in Compose. If the two differed, a picture without
    // hair could be cached under a key with hair, or the reverse.
    if (mode_ != kChosen) return LookKeyWithoutHair(kind_);
    const Hair hair = ChosenHair();
    return LookKey(kind_, hair.style, hair.colour);
}

uint64_t UserShapeControl::CurrentFrameKey() const {
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    return FrameKey(info);
}

// The fields are added as signed digits of base 65536, so a negative one borrows from the digit
// above it. Direct 1, frame 0, action -1 and element 0 give 0x0000FFFFFFFF0000. The key is meant
// for comparison; shifting and masking it does not give the fields back.
uint64_t UserShapeControl::FrameKey(const YPFDrawInfo& info) {
    const int64_t key = Digit(info.direct) * (int64_t{1} << 48) + Digit(info.frame) * (int64_t{1} << 32) +
                        Digit(info.action) * (int64_t{1} << 16) + Digit(info.element);
    return static_cast<uint64_t>(key);
}

bool UserShapeControl::IsCached(uint64_t look, uint64_t frame) const {
    for (const CacheRecord& record : cache_)
        if (record.look == look && record.frame == frame) return true;
    return false;
}

// Hair and frame are read again from the dialog and player_ instead of being decoded from the
// keys, so nothing may change between computing the keys and this call. The returned reference
// lasts only until its record is dropped from the cache.
const UserShapeControl::CacheRecord& UserShapeControl::Compose(uint64_t look, uint64_t frame) {
    ImageLib* lib = ImageLib::Instance();
    const uint32_t entry = EntryOf(kind_);
    const YPFObject figure(HairShapeControlPane::kSlot, entry, kFigureObject);
    const YPFObject hairShape(HairShapeControlPane::kSlot, entry, kHairObject);
    const YPFObject hairTint(HairShapeControlPane::kSlot, entry, kTintObject);
    const bool withHair = mode_ == kChosen;
    const Hair hair = withHair ? ChosenHair() : Hair{};
    YPFDrawInfo info;
    player_->GetDrawInfo(info);

    Rect box;
    if (lib) {
        lib->GetDrawInfoRect(figure, info, box);
        if (withHair) {
            Rect hairBox;
            lib->GetDrawInfoRect(hairShape, DirectFrame(hair.style), hairBox);
            // The box has to cover both sprites, or hair reaching beyond the figure would be cut
            // off.
            Rect::Union(box, hairBox, box);
        }
    }
    // Sprite boxes are outside data: one too large to compose gives an empty picture.
    const bool area = lib && CacheImageCanvas::FitsComposition(box);
    // The offset moves the corner of the box to the canvas origin: a box with top -40 and left -10
    // gets 40 and 10, so the layers can be drawn at 0, 0. An empty picture is cached like the
    // others, which saves measuring the same box at each Draw.
    CacheImageCanvas canvas(area ? box.Width() : 0, area ? box.Height() : 0,
                            area ? Point{-box.top, -box.left} : Point{});
    // DrawState takes no canvas, so this one is made current for the composition and the previous
    // one is put back afterwards.
    Canvas* previous = Canvas::SetCurrent(&canvas);
    if (area) {
        canvas.SetDrawMode(DrawMode::Normal);
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        lib->DrawState(figure, info, 0, 0);
        if (withHair) {
            // The hair marks its pixels, and only those take the colour.
            canvas.SetMaskWrite(1);
            lib->DrawState(hairShape, DirectFrame(hair.style), 0, 0);
            canvas.SetMaskWrite(0);
            canvas.SetMaskTest(1);
            // The tint falls on pixels the hair shape has just drawn with depth writing on, so it
            // is drawn without depth.
            canvas.SetDepthMode(DepthMode::Off);
            canvas.SetDrawMode(DrawMode::Multiply);
            canvas.SetColor(hair.colour);
            lib->DrawState(hairTint, DirectFrame(hair.style), 0, 0);
            canvas.SetDepthMode(DepthMode::PerPixel);
            canvas.SetMaskTest(0);
            canvas.SetDrawMode(DrawMode::Normal);
        }
    }
    CacheRecord record{look, frame, canvas.ToImage(), canvas.GetOffset()};
    Canvas::SetCurrent(previous);

    // The record composed first goes first, as a hit in Draw does not move a record. Its image is
    // discarded while the record still names it.
    if (cache_.size() >= kCacheCapacity) {
        DiscardImage(cache_.front().image);
        cache_.pop_front();
    }
    cache_.push_back(record);
    return cache_.back();
}

void UserShapeControl::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const uint64_t look = CurrentLookKey();
    const uint64_t frame = CurrentFrameKey();
    const CacheRecord* found = nullptr;
    for (auto it = cache_.rbegin(); it != cache_.rend(); ++it) {
        if (it->look == look && it->frame == frame) {
            found = &*it;
            break;
        }
    }
    if (!found) found = &Compose(look, frame);
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    // Subtracting the offset puts the sprites' common origin on the anchor, whatever the size of
    // the box. With an offset of 40 down, the picture starts 40 pixels above the anchor, so the
    // figure stays in place when hair enlarges the box.
    canvas->DrawImage(found->image, top + kAnchorTop - found->offset.y, left + kAnchorLeft - found->offset.x);
}
