/*
 * Shows the mouse pointer as a sprite whose action is the current shape. SetState hands the shape
 * to the YPFState player, while Draw and GetBounds ask the player what is showing and place it at
 * position_, which changes independently of the shape. A one-shot shape ends in OnOneShotEnd,
 * which sets the player directly and so gets past the lock that SetState tests first.
 */
#include "ui/core/Cursor.h"

#include <algorithm>
#include <climits>

#include "app/FunctionObject.h"
#include "app/PaneManLink.h"
#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(Cursor, Pane)

namespace {

bool IsOneShot(int32_t shape) { return shape == 1 || shape == 3; }

}  // namespace

Cursor::Cursor() : player_(std::make_unique<YPFState>(kSpriteSlot, kSpriteEntry, 0, 0)) {
    Rect r;
    Register(&MakeRect(r, 0, 0, kScreenWidth, kScreenHeight), nullptr, nullptr, kLayer);
}

Cursor::~Cursor() = default;

void Cursor::SetState(int32_t shape) {
    if (locked_) return;
    // This branch must come before the comparison with the current shape, or a one-shot asked for
    // again while it plays would not restart.
    if (IsOneShot(shape)) {
        PaneManLink::RequestFrame(FrameAsker::Pointer);
        player_->PlayAction(static_cast<uint16_t>(shape), 100.0f,
                            new SingleParamMemberFunctionObject<Cursor, uint8_t>(this, &Cursor::OnOneShotEnd,
                                                                                 static_cast<uint8_t>(shape)));
        return;
    }
    if (shape == player_->GetState()) return;
    PaneManLink::RequestFrame(FrameAsker::Pointer);
    player_->SetState(static_cast<uint16_t>(shape));
}

uint16_t Cursor::GetState() const { return player_->GetState(); }

void Cursor::OnOneShotEnd(uint32_t ended, uint8_t) {
    // Cut off by another shape or by its own restart: whoever cut it off chose what shows next.
    if (ended) player_->SetState(0);
}

Rect* Cursor::GetBounds(Rect* out) const {
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    // The inverted start lets the first frame replace all four sides. Frames {0, 0, 10, 8} and
    // {-2, 1, 9, 12} then unite to {-2, 0, 10, 12}.
    Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    ImageLib* images = ImageLib::Instance();
    if (info.direct) {
        if (images) images->GetFrameRect(sprite_, info.frame, box);
    } else if (const YPFImages* file = player_->GetImages()) {
        // The union takes in every readable frame of the action, not just the one showing, so the
        // bounds do not change size while the animation runs.
        const int32_t count = file->GetActionElemCount(sprite_.object, info.action);
        for (int32_t i = 0; i < count; ++i) {
            uint16_t frame = 0;
            Rect r;
            if (!file->GetActionElem(sprite_.object, info.action, i, &frame, nullptr) ||
                !file->GetFrameRect(sprite_.object, frame, r))
                continue;
            box = Rect{std::min(box.top, r.top), std::min(box.left, r.left), std::max(box.bottom, r.bottom),
                       std::max(box.right, r.right)};
        }
    }
    // Archive data may give an action no frames: the union then stays inverted, which must not
    // be moved (it would overflow) nor handed on.
    if (box.top > box.bottom || box.left > box.right) box = Rect{};
    Rect::Offset(box, position_.x, position_.y);
    *out = box;
    return out;
}

void Cursor::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* images = ImageLib::Instance();
    if (!canvas || !images) return;
    // The canvas keeps the modes of whoever drew last, so both are set before the sprite is drawn.
    canvas->SetDrawMode(0);
    canvas->SetDepthMode(0);
    YPFDrawInfo info;
    player_->GetDrawInfo(info);
    images->DrawState(sprite_, info, position_.y + top, position_.x + left);
}
