/*
 * Ties a balloon's life and place to its owner through notifications and a timer, and draws its
 * wrapped text. The constructor attaches to the owner, wraps the text and, except for a shop
 * title, starts the expiry timer; OnNotify then either refreshes the position or ends the balloon.
 * End, Dispose and the destructor all go through Detach, which clears owner_ so that the link is
 * undone once. Draw uses the lines and width stored by SetText and leaves the frame to DrawFrame.
 */
#include "world/SayObject.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "platform/Text.h"
#include "ui/core/PaneMan.h"
#include "world/HumanObject.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"
#include "world/UserObject.h"

DEFINE_CLASS_RECORD(SayObject, GameObject)

namespace {

// The codes on which a balloon follows or leaves its owner.
constexpr uint32_t kOwnerCodes[] = {IDGameObject::kRemoved, LivingObject::kAnchorMoved, LivingObject::kSpeaksAgain,
                                    HumanObject::kLookPut};

constexpr Color kTypeColors[SayObject::kKinds] = {
    {255, 255, 255, 255},
    {96, 181, 154, 255},
    {255, 255, 255, 255},
    {0, 0, 0, 255},
};
constexpr bool kTypeFramed[SayObject::kKinds] = {true, true, false, true};

constexpr int32_t kMinFrameHeight = 40;
// The player's own balloon stands this far above the view centre (framed, unframed).
constexpr int32_t kOwnRaise = 80;
constexpr int32_t kOwnPlainRaise = 90;
constexpr int32_t kPlainRaise = 5;
constexpr int32_t kFrameLeft = 48;
// The frame is the text width plus 17 and the text starts 12 in, which leaves 5 to its right: a
// text 100 wide gets a frame 117 wide.
constexpr int32_t kFrameExtraWidth = 17;
constexpr int32_t kTextInset = 12;
// Where a framed balloon's tail ends below its owner's label position.
constexpr int32_t kTailReach = 14;

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The balloon's line for the trace: breaks become spaces, so that it stays one line.
std::string TraceText(const char16_t* text) {
    std::u16string flat(text ? text : u"");
    std::replace_if(flat.begin(), flat.end(), IsLineBreak, u' ');
    return platform::ToUtf8(flat);
}

}  // namespace

SayObject::SayObject(IDGameObject* owner, uint32_t type, const char16_t* text)
    : GameObject(0, 0), owner_(owner), type_(TableKind(type)) {
    layer_ = 2;
    // A null owner is allowed: the balloon is then not the player's own, attaches to nothing and
    // keeps its initial position.
    own_ = IsUser(owner);
    if (owner_) {
        owner_->GetLabelPosition(position_);
        for (uint32_t code : kOwnerCodes) owner_->Attach(this, code, 0);
    }
    SetText(text);
    if (type_ != kShopTitle)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kExpireTimer, kExpireMs, 0, 0);
    frame_.Set(0, kFrameEntry, type_ == kShopTitle ? 1 : 0);
    if (UITrace::IsOn())
        UITrace::Record("balloon " + std::to_string(owner_ ? owner_->GetID() : 0) + " " + std::to_string(type_) + " " +
                        TraceText(text));
}

SayObject::~SayObject() { Detach(); }

// Compares ids rather than pointers, so another object carrying the player's id counts as the
// player too.
bool SayObject::IsUser(const IDGameObject* object) {
    const UserObject* user = UserObject::Instance();
    return object && user && object->GetID() == user->GetID();
}

void SayObject::SetText(const char16_t* text) {
    lineCount_ = 0;
    textWidth_ = 0;
    for (auto& line : lines_) line[0] = 0;
    FontImageLib* fonts = FontImageLib::Instance();
    if (!text || !fonts) return;

    // One line more than is kept tells whether the text had to be cut.
    std::vector<LineSpan> spans;
    const int32_t wrapped = fonts->WrapLines(text, kWrapWidth, &spans, kMaxLines + 1);
    lineCount_ = std::min(wrapped, kMaxLines);
    for (int32_t i = 0; i < lineCount_; ++i) {
        const LineSpan& span = spans[static_cast<size_t>(i)];
        // At most 255 units are copied, which keeps room for the terminating zero.
        size_t length = std::min<size_t>(span.length, kLineCapacity - 1);
        // The break that ended the line is not drawn.
        while (length > 0 && IsLineBreak(text[span.start + length - 1])) --length;
        std::copy_n(text + span.start, length, lines_[i]);
        lines_[i][length] = 0;
    }
    if (wrapped > kMaxLines) {
        char16_t* last = lines_[kMaxLines - 1];
        const size_t length = std::char_traits<char16_t>::length(last);
        // The dots replace the end of the line instead of lengthening it: a line of 20 units keeps
        // 17 and gets three dots, while one of 2 units becomes two dots.
        std::fill(last + (length > 3 ? length - 3 : 0), last + length, u'.');
    }
    // Measured after the cut, so that the width fits the lines as they are drawn, dots included.
    for (int32_t i = 0; i < lineCount_; ++i) textWidth_ = std::max(textWidth_, fonts->GetTextWidth(lines_[i], -1));
}

const char16_t* SayObject::GetLine(int32_t index) const {
    return index >= 0 && index < lineCount_ ? lines_[index] : u"";
}

void SayObject::Detach() {
    if (!owner_) return;
    for (uint32_t code : kOwnerCodes) owner_->Detach(this, code);
    owner_ = nullptr;
}

void SayObject::KillTimers() {
    if (type_ == kShopTitle) return;
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

// The map is told last, so nothing here touches the balloon once the map has let go of it. With
// owner_ cleared and the timer killed first, neither can call back into a balloon that is leaving.
void SayObject::End() {
    Detach();
    KillTimers();
    if (MapPane* map = MapPane::Instance()) map->RemoveObject(this);
}

void SayObject::OnTimer(uint32_t id, uint32_t, uint32_t) {
    if (id == kExpireTimer) End();
}

void SayObject::OnNotify(SubjectObserver* subject, Message* message) {
    const uint32_t code = message->code;
    if (code == LivingObject::kAnchorMoved) {
        if (owner_) {
            // Whose balloon it is gets checked again on each move, since the player object may
            // have been set or replaced after the balloon was made.
            own_ = IsUser(owner_);
            owner_->GetLabelPosition(position_);
        }
    } else if (code == IDGameObject::kRemoved || code == LivingObject::kSpeaksAgain || code == HumanObject::kLookPut) {
        End();
    } else {
        GameObject::OnNotify(subject, message);
    }
}

// Does the same unlinking as End but does not ask the map to remove the balloon.
void SayObject::Dispose() {
    Detach();
    KillTimers();
    GameObject::Dispose();
}

void SayObject::GetTypeColor(uint32_t type, Color& out) { out = kTypeColors[TableKind(type)]; }

bool SayObject::HasFrame(uint32_t type) { return kTypeFramed[TableKind(type)]; }

bool SayObject::IsTypeHidden(uint32_t type) {
    const UserProfile* profile = UserProfile::Instance();
    // Only kind 1 can be hidden, and without a profile nothing is.
    return profile && type == 1 && profile->showShout == 0;
}

void SayObject::Draw(int32_t offsetTop, int32_t offsetLeft) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas || !fonts) return;
    Point anchor = position_;
    if (own_)
        if (const MapPane* map = MapPane::Instance()) map->GetUserScreenPosition(anchor);
    const int32_t n = lineCount_;
    Color color;
    GetTypeColor(type_, color);

    if (HasFrame(type_)) {
        const int32_t h = fonts->GetLineHeight();
        Rect r;
        r.bottom = anchor.y + offsetTop - (own_ ? kOwnRaise : 0);
        // One line height more than the text needs, but at least 40: with a line height of 12, two
        // lines give 36 and so 40, and five give 72.
        r.top = r.bottom - std::max(kMinFrameHeight, (n + 1) * h);
        r.left = anchor.x + offsetLeft - kFrameLeft;
        r.right = r.left + textWidth_ + kFrameExtraWidth;
        if (type_ != kShopTitle) {
            // The tail, hanging from the bottom-left piece, ends just above the owner's head.
            ImageLib* images = ImageLib::Instance();
            YPFDrawInfo info;
            info.frame = 6;
            Image* tail = images ? images->GetDrawInfoImage(frame_, info) : nullptr;
            // Moves the whole frame by the tail's height: a tail 20 high gives 14 - 20 = -6, so
            // the frame goes up by 6. A missing tail counts as 0 and moves it down by 14.
            const int32_t shift = kTailReach - (tail ? tail->GetHeight() : 0);
            r.top += shift;
            r.bottom += shift;
        }
        canvas->SetDrawMode(0);
        DrawFrame(r);
        canvas->SetColor(color);
        // Centres the block of lines in the frame; y is the lower edge of a line's row. For a
        // frame from 0 to 40 with two lines of 12, the lines go to y 20 and 32.
        int32_t y = (r.top + r.bottom) / 2 - (n * h) / 2 + h;
        for (int32_t i = 0; i < n; ++i, y += h) fonts->DrawText(lines_[i], Point{y, r.left + kTextInset}, -1);
        return;
    }

    const int32_t face = fonts->GetFace();
    // The unframed kind is drawn in face 0. The line height is read after the switch so that it
    // belongs to that face, and the previous face is put back at the end for later drawing.
    fonts->SetFace(0);
    const int32_t h = fonts->GetLineHeight();
    const int32_t bottom = anchor.y + offsetTop - (own_ ? kOwnPlainRaise : kPlainRaise);
    const int32_t top = bottom - n * h;
    // Without a frame the text is centred on the anchor as a block; the lines share this left
    // edge.
    const int32_t left = anchor.x - textWidth_ / 2 + offsetLeft;
    canvas->SetColor(color);
    int32_t y = (top + bottom) / 2 - (n * h) / 2 + h;
    for (int32_t i = 0; i < n; ++i, y += h) fonts->DrawText(lines_[i], Point{y, left}, -1);
    fonts->SetFace(face);
}

void SayObject::DrawFrame(const Rect& r) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* images = ImageLib::Instance();
    if (!canvas || !images) return;
    // Pieces: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right. A
    // piece missing from the archive counts as 0 x 0 and is not drawn.
    Image* piece[9];
    int32_t w[9], h[9];
    for (int i = 0; i < 9; ++i) {
        YPFDrawInfo info;
        info.frame = static_cast<uint16_t>(i);
        piece[i] = images->GetDrawInfoImage(frame_, info);
        w[i] = piece[i] ? piece[i]->GetWidth() : 0;
        h[i] = piece[i] ? piece[i]->GetHeight() : 0;
    }
    auto tile = [&](int i, int32_t top, int32_t left, int32_t bottom, int32_t right) {
        const Rect area{top, left, bottom, right};
        if (piece[i]) canvas->TileImage(piece[i], &area);
    };
    auto draw = [&](int i, int32_t top, int32_t left) {
        if (piece[i]) canvas->DrawImage(piece[i], top, left);
    };
    // The centre goes first, so that the corners and edges are drawn over it wherever they
    // overlap.
    tile(4, r.top + h[1], r.left + w[3], r.bottom - h[8], r.right - w[5]);
    draw(0, r.top, r.left);
    draw(2, r.top, r.right - w[2]);
    // Placed by the height of piece 8, not its own, because piece 6 includes the tail: with
    // heights 10 and 24 it starts 10 above the bottom of r and hangs 14 below it.
    draw(6, r.bottom - h[8], r.left);
    draw(8, r.bottom - h[8], r.right - w[8]);
    tile(1, r.top, r.left + w[0], r.top + h[1], r.right - w[2]);
    tile(3, r.top + h[0], r.left, r.bottom - h[8], r.left + w[3]);
    // The whole bottom row takes its top from piece 8, so the edge lines up with both corners.
    tile(7, r.bottom - h[8], r.left + w[6], r.bottom, r.right - w[8]);
    tile(5, r.top + h[2], r.right - w[5], r.bottom - h[8], r.right);
}
