#include "dialogs/screen/DaBoyoControlPane.h"

#include "graphics/HumanImageLib.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(DaBoyoControlPane, ImageControlPane)

namespace {

// Where the figure's foot stands from the control's bottom centre: unarmed, armed with the
// first body set, armed with the other.
constexpr Point kUnarmedFoot{10, 0};
constexpr Point kArmedFirstSetFoot{-7, -5};
constexpr Point kArmedOtherSetFoot{-7, -2};

}  // namespace

DaBoyoControlPane::DaBoyoControlPane(const YPFObject* image, const Rect* rect) : ImageControlPane(image, rect, 1) {}

void DaBoyoControlPane::SetHumanLook(const HumanLook& look) {
    humanMode_ = 1;
    look_ = look;
    const bool armed = (look.flags & HumanLook::kAltStance) != 0;
    pose_ = YPFDrawInfo{};
    YPFObject body;
    if (HumanImageLib::BodyFile(look, body)) {
        const YPFState pose(body.slot, body.entry, 0, armed ? kArmedState : kStandingState);
        pose.GetDrawInfo(pose_);
    }
    const Point foot = !armed ? kUnarmedFoot : look.gender == 0 ? kArmedFirstSetFoot : kArmedOtherSetFoot;
    Rect r;
    GetRect(&r);
    SetImageOffset(r.Width() / 2 + foot.x, r.Height() + foot.y);
}

void DaBoyoControlPane::Draw(int32_t top, int32_t left) {
    if (!humanMode_) {
        ImageControlPane::Draw(top, left);
        return;
    }
    HumanImageLib* humans = HumanImageLib::Instance();
    if (!humans) return;
    // The panel shows the figure without what it holds.
    look_.weapon = 0;
    look_.shield = 0;
    const Point offset = GetImageOffset();
    humans->Draw(look_, top + offset.y, left + offset.x, pose_, true, false, false);
}
