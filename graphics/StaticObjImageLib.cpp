/*
 * Turns the id of a map object into a place in the image archives, then draws, measures, preloads
 * or describes what lies there through the shared ImageLib. Still pieces are looked up afresh on
 * each call. Animated ones are mostly answered by GetAnimInfo, which measures an object at the
 * first request and afterwards copies the record from a cache kept in mutable members. The draw
 * calls set the current canvas's draw mode first and then hand the picture to ImageLib.
 */
#include "graphics/StaticObjImageLib.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "graphics/Canvas.h"
#include "graphics/DataBlock.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(StaticObjImageLib, LObject)

namespace {

bool Valid(uint16_t id) { return id <= StaticObjImageLib::kMaxId; }
// Id 5123 gives slot 205 here and 123 from FrameOf; the largest valid id, 13999, gives slot 213
// and 999.
uint32_t SlotOf(uint16_t id) { return static_cast<uint32_t>(StaticObjImageLib::kFirstSlot + id / 1000); }
YPFObject StillPiece(uint16_t id, uint32_t entry) { return YPFObject(SlotOf(id), entry, 0); }
int32_t FrameOf(uint16_t id) { return id % 1000; }

// The flags of a still piece: its frame's data block, byte 4 only when byte 0 is at least 5.
DataBlock StillFlags(uint16_t id) {
    DataBlock block;
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return block;
    if (YPFImages* images = lib->GetImages(SlotOf(id), 2)) block.data = images->GetFrameData(0, FrameOf(id), &block.size);
    return block;
}

uint32_t LayerOf(const DataBlock& flags, uint8_t minimum) {
    // Additive pieces go to layer 1 whatever byte 4 holds: with a minimum of 5, bytes 6, 1, 1, 0,
    // 3 give 1, while 6, 0, 1, 0, 3 give 3.
    if (flags.Byte(1) == 1 && flags.Byte(2) == 1) return 1;
    return flags.Byte(0) >= minimum ? flags.Byte(4) : 0;
}

void SetMode(uint8_t flag1, uint8_t flag2, uint32_t otherwise) {
    // The shadow calls pass 0 for both flags, so they get the mode in otherwise.
    if (Canvas* canvas = Canvas::GetCurrent()) canvas->SetDrawMode(flag1 == 1 && flag2 == 1 ? DrawMode::Additive : otherwise);
}

// The edges start at the opposite extremes so that the first Grow takes over the box's own edges;
// starting from 0 would pull the origin into the bounds.
Rect Inverted() {
    Rect r;
    r.left = r.top = std::numeric_limits<int32_t>::max();
    r.right = r.bottom = std::numeric_limits<int32_t>::min();
    return r;
}

void Grow(Rect& bounds, const Rect& box) {
    bounds.left = std::min(bounds.left, box.left);
    bounds.top = std::min(bounds.top, box.top);
    bounds.right = std::max(bounds.right, box.right);
    bounds.bottom = std::max(bounds.bottom, box.bottom);
}

}  // namespace

bool StaticObjImageLib::GetAnimInfo(uint16_t id, StaticAnimInfo& out) const {
    // Filled before the checks because GetAnimatedZHeight, GetAnimatedLayer and the animated
    // rectangle getters ignore the result and read what is left in out: height -32768, layer 0,
    // inverted bounds.
    out = StaticAnimInfo{};
    out.bounds = out.shadowBounds = Inverted();
    if (!ImageLib::Instance() || !Valid(id)) return false;
    // A new library, or a file given or forgotten, changes the version.
    if (const uint32_t version = ImageLib::ContentVersion(); version != animsVersion_ || animIndex_.empty()) {
        // Both are reset together, since the numbers in animIndex_ are places in anims_. The test
        // for an empty index covers the first call, when the version could still equal the initial
        // 0.
        anims_.clear();
        animIndex_.assign(kMaxId + 1, 0);
        animsVersion_ = version;
    }
    if (const uint16_t at = animIndex_[id]) {
        out = anims_[at - 1u];
        return true;
    }
    StaticAnimInfo measured = out;
    MeasureAnim(id, measured);
    anims_.push_back(measured);
    // The size after the push is the place plus one: the first record is stored as 1 and read back
    // at 0. With one record per id there are at most 14000, which fits 16 bits.
    animIndex_[id] = static_cast<uint16_t>(anims_.size());
    out = measured;
    return true;
}

// Needs a valid id, a live ImageLib and inverted bounds in out, all of which GetAnimInfo sees to
// before the call.
void StaticObjImageLib::MeasureAnim(uint16_t id, StaticAnimInfo& out) {
    ImageLib* lib = ImageLib::Instance();
    const int32_t n = FrameOf(id);
    out.body = YPFObject(SlotOf(id), 0, static_cast<uint16_t>(n));
    out.shadow = YPFObject(SlotOf(id), 1, static_cast<uint16_t>(n));
    YPFImages* body = lib->GetImages(SlotOf(id), 0);
    YPFImages* shadow = lib->GetImages(SlotOf(id), 1);
    // A missing body entry leaves the flags at 0 and the bounds inverted, and GetAnimInfo keeps
    // that record until the content version changes.
    if (!body) return;
    DataBlock flags;
    flags.data = body->GetObjectData(n, &flags.size);
    out.flag1 = flags.Byte(1);
    out.flag2 = flags.Byte(2);
    out.hasShadow = flags.Byte(3);
    out.layer = flags.Byte(0) >= 3 ? flags.Byte(4) : 0;
    // Without action 0 the object has no frames.
    const int32_t count = body->GetActionElemCount(n, 0);
    // The body's count steers both entries, so shadow frames past it do not widen shadowBounds.
    for (int32_t f = 0; f < count; ++f) {
        if (const YPFFrame* frame = body->GetFrame(n, f)) {
            out.zHeight = std::max(out.zHeight, frame->zHeight);
            Grow(out.bounds, Rect{frame->top, frame->left, frame->bottom, frame->right});
        }
        if (const YPFFrame* frame = shadow ? shadow->GetFrame(n, f) : nullptr)
            Grow(out.shadowBounds, Rect{frame->top, frame->left, frame->bottom, frame->right});
    }
}

// The listener is given up by the caller either way: deleted here on a refusal, otherwise handed
// to the new YPFState. The state is made with new and no pointer to it is kept here.
YPFState* StaticObjImageLib::CreateState(int32_t kind, uint16_t id, FunctionObject* frameListener) const {
    if (kind == 0 || !Valid(id)) {
        delete frameListener;
        return nullptr;
    }
    return new YPFState(SlotOf(id), 0, static_cast<uint16_t>(FrameOf(id)), 0, frameListener);
}

void StaticObjImageLib::DrawStill(uint16_t id, int32_t top, int32_t left) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return;
    const DataBlock flags = StillFlags(id);
    SetMode(flags.Byte(1), flags.Byte(2), DrawMode::Normal);
    lib->DrawFrame(StillPiece(id, 2), FrameOf(id), top, left);
}

void StaticObjImageLib::DrawAnimated(uint16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const {
    StaticAnimInfo a;
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !GetAnimInfo(id, a)) return;
    SetMode(a.flag1, a.flag2, DrawMode::Normal);
    lib->DrawState(a.body, info, top, left);
}

void StaticObjImageLib::DrawStillShadow(uint16_t id, int32_t top, int32_t left) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id) || StillFlags(id).Byte(3) == 0) return;
    SetMode(0, 0, DrawMode::Shadow);
    lib->DrawFrame(StillPiece(id, 3), FrameOf(id), top, left);
}

void StaticObjImageLib::DrawAnimatedShadow(uint16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const {
    StaticAnimInfo a;
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !GetAnimInfo(id, a) || a.hasShadow == 0) return;
    SetMode(0, 0, DrawMode::Shadow);
    lib->DrawState(a.shadow, info, top, left);
}

int16_t StaticObjImageLib::GetStillZHeight(uint16_t id) const {
    ImageLib* lib = ImageLib::Instance();
    return lib && Valid(id) ? lib->GetZHeight(StillPiece(id, 2), FrameOf(id)) : 0;
}

// A refused id or an object without frames gives -32768, the start value of the maximum, where
// GetStillZHeight gives 0 for a refused id.
int16_t StaticObjImageLib::GetAnimatedZHeight(uint16_t id) const {
    StaticAnimInfo a;
    GetAnimInfo(id, a);
    return a.zHeight;
}

uint32_t StaticObjImageLib::GetStillLayer(uint16_t id) const { return LayerOf(StillFlags(id), 5); }

int32_t StaticObjImageLib::GetAnimatedLayer(uint16_t id) const {
    StaticAnimInfo a;
    GetAnimInfo(id, a);
    // The additive rule is applied here, as LayerOf does for still pieces; a.layer holds the
    // stored byte alone.
    return a.flag1 == 1 && a.flag2 == 1 ? 1 : a.layer;
}

Image* StaticObjImageLib::GetStillImage(uint16_t id) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return nullptr;
    YPFDrawInfo info;
    info.frame = static_cast<uint16_t>(FrameOf(id));
    return lib->GetDrawInfoImage(StillPiece(id, 2), info);
}

Image* StaticObjImageLib::GetAnimatedFrameImage(uint16_t id, uint16_t frame) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return nullptr;
    YPFDrawInfo info;
    info.frame = frame;
    return lib->GetDrawInfoImage(YPFObject(SlotOf(id), 0, static_cast<uint16_t>(FrameOf(id))), info);
}

void StaticObjImageLib::GetStillRect(uint16_t id, Rect& out) const {
    out = Rect{};
    if (ImageLib* lib = ImageLib::Instance(); lib && Valid(id)) lib->GetFrameRect(StillPiece(id, 2), FrameOf(id), out);
}

void StaticObjImageLib::GetAnimatedFrameRect(uint16_t id, int32_t frame, Rect& out) const {
    out = Rect{};
    if (ImageLib* lib = ImageLib::Instance(); lib && Valid(id))
        lib->GetFrameRect(YPFObject(SlotOf(id), 0, static_cast<uint16_t>(FrameOf(id))), frame, out);
}

// An object without frames gives the inverted rectangle, with left greater than right, and not the
// zero one that GetStillRect starts from.
void StaticObjImageLib::GetAnimatedRect(uint16_t id, Rect& out) const {
    StaticAnimInfo a;
    GetAnimInfo(id, a);
    out = a.bounds;
}

void StaticObjImageLib::GetStillShadowRect(uint16_t id, Rect& out) const {
    out = Rect{};
    if (ImageLib* lib = ImageLib::Instance(); lib && Valid(id)) lib->GetFrameRect(StillPiece(id, 3), FrameOf(id), out);
}

void StaticObjImageLib::GetAnimatedShadowRect(uint16_t id, Rect& out) const {
    StaticAnimInfo a;
    GetAnimInfo(id, a);
    out = a.shadowBounds;
}

void StaticObjImageLib::PreloadStill(uint16_t id) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return;
    lib->PreloadFrame(StillPiece(id, 2), FrameOf(id));
    lib->PreloadFrame(StillPiece(id, 3), FrameOf(id));
}

void StaticObjImageLib::PreloadAnimated(uint16_t id) const {
    StaticAnimInfo a;
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !GetAnimInfo(id, a)) return;
    lib->PreloadAction(a.body, 0);
    lib->PreloadAction(a.shadow, 0);
}

int16_t StaticObjImageLib::GetAnimatedElemValue(uint16_t id, int32_t element) const {
    ImageLib* lib = ImageLib::Instance();
    if (!lib || !Valid(id)) return -1;
    YPFImages* images = lib->GetImages(SlotOf(id), 0);
    if (!images || element < 0 || element >= images->GetActionElemCount(FrameOf(id), 0)) return -1;
    DataBlock block;
    block.data = images->GetActionElemData(FrameOf(id), 0, element, &block.size);
    // A stored 0xFFFF also becomes -1, so a caller cannot tell it from a missing element.
    return block.Has(3) ? static_cast<int16_t>(block.U16(1, 0xFFFF)) : int16_t{-1};
}

void StaticObjImageLib::GetStillInfo(uint16_t id, StaticStillInfo& out) const {
    const DataBlock flags = StillFlags(id);
    out.flag1 = flags.Byte(1);
    out.flag2 = flags.Byte(2);
    out.hasShadow = flags.Byte(3);
    // The stored byte without the additive rule: a piece with both flags 1 can show 3 here while
    // GetStillLayer answers 1.
    out.layer = flags.Byte(0) >= 5 ? flags.Byte(4) : 0;
    out.zHeight = GetStillZHeight(id);
}
