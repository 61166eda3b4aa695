/*
 * Splits an effect id into an archive slot and an object number, then answers by one of two
 * routes. Data blocks, state counts and durations come through Find from file pointers cached at
 * construction; images, boxes, heights and drawing go to the image library with an ObjectOf
 * reference. The image library must exist before this object is constructed, since the cached
 * pointers are not looked up again.
 */
#include "graphics/EffectImageLib.h"

#include "graphics/Canvas.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(EffectImageLib, LObject)

namespace {

// Id 1234 becomes slot 11, object 234. A negative id would wrap to a large object number, so
// callers check Valid first.
YPFObject ObjectOf(int16_t id) {
    return YPFObject(static_cast<uint32_t>(EffectImageLib::kFirstSlot + id / 1000), 0, static_cast<uint16_t>(id % 1000));
}

bool Valid(int16_t id) { return id >= 0 && id <= EffectImageLib::kMaxId; }

}  // namespace

EffectImageLib::EffectImageLib() {
    ImageLib* lib = ImageLib::Instance();
    if (!lib) return;
    for (int32_t i = 0; i < 3; ++i) {
        if (!lib->LoadFileTable(static_cast<uint32_t>(kFirstSlot + i), 0)) continue;
        YPFImages* images = lib->GetImages(static_cast<uint32_t>(kFirstSlot + i), 0);
        // A file without objects counts as missing.
        if (images && images->GetObjectCount() > 0) files_[static_cast<size_t>(i)] = images;
    }
}

// For a valid id the object number is written even when the file is null, so callers must test the
// returned pointer.
YPFImages* EffectImageLib::Find(int16_t id, int32_t* object) const {
    if (!Valid(id)) return nullptr;
    *object = id % 1000;
    return files_[static_cast<size_t>(id / 1000)];
}

// Without a file the block stays empty and its bytes read as 0, which gives layer 1 and normal
// drawing with no special case.
DataBlock EffectImageLib::Flags(int16_t id) const {
    int32_t object = 0;
    DataBlock block;
    if (YPFImages* images = Find(id, &object)) block.data = images->GetObjectData(object, &block.size);
    return block;
}

bool EffectImageLib::IsDirectional(int16_t id) const {
    int32_t object = 0;
    const YPFImages* images = Find(id, &object);
    return images && images->GetStateCount(object) == 8;
}

YPFState* EffectImageLib::CreateState(int16_t id, uint32_t initialState) const {
    if (!Valid(id)) return nullptr;
    const YPFObject o = ObjectOf(id);
    // Each call makes a new state that is not kept here. The initial state is cut to 16 bits, so
    // 65536 becomes 0.
    return new YPFState(o.slot, o.entry, o.object, static_cast<uint16_t>(initialState));
}

uint32_t EffectImageLib::GetLayer(int16_t id) const {
    const DataBlock flags = Flags(id);
    return flags.Byte(0) == 4 && flags.Byte(1) == 5 ? 0 : 1;
}

Image* EffectImageLib::GetFrameImage(int16_t id, uint16_t frame) const {
    ImageLib* lib = ImageLib::Instance();
    if (!Valid(id) || !lib) return nullptr;
    YPFDrawInfo info;
    info.frame = frame;
    return lib->GetDrawInfoImage(ObjectOf(id), info);
}

void EffectImageLib::GetFrameRect(int16_t id, uint32_t frame, Rect& out) const {
    // Cleared first so that a refused id or absent library leaves an empty box, not the caller's
    // old values.
    out = Rect{};
    if (ImageLib* lib = ImageLib::Instance(); lib && Valid(id)) lib->GetFrameRect(ObjectOf(id), static_cast<int32_t>(frame), out);
}

void EffectImageLib::DrawState(int16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = ImageLib::Instance();
    if (!canvas || !lib || !Valid(id)) return;
    const DataBlock flags = Flags(id);
    // Set on every draw, so an additive effect does not leave its mode to the plain one after it.
    canvas->SetDrawMode(flags.Byte(0) == 1 && flags.Byte(1) == 1 ? DrawMode::Additive : DrawMode::Normal);
    lib->DrawState(ObjectOf(id), info, top, left);
}

int16_t EffectImageLib::GetZHeight(int16_t id, uint32_t frame) const {
    ImageLib* lib = ImageLib::Instance();
    return lib && Valid(id) ? lib->GetZHeight(ObjectOf(id), static_cast<int32_t>(frame)) : 0;
}

uint32_t EffectImageLib::GetAction0Duration(int16_t id) const {
    int32_t object = 0;
    const YPFImages* images = Find(id, &object);
    uint32_t total = 0;
    if (!images) return 0;
    for (int32_t i = 0, n = images->GetActionElemCount(object, 0); i < n; ++i) {
        uint32_t duration = 0;
        // An element that cannot be read adds nothing; elements of 100 and 150 total 250.
        if (images->GetActionElem(object, 0, i, nullptr, &duration)) total += duration;
    }
    return total;
}
