/*
 * Turns a monster's look into an archive slot and entry, and draws, measures or reads that sprite
 * through the image library. The sprite file holds the body as object 0, the shadow as object 1
 * and the colour layer as object 2. The draw methods work on the current canvas, whose modes carry
 * over from pass to pass, so each one ends by setting the normal draw mode again. Parsed frame
 * data and top values are kept per image code, since colours and flags do not affect them.
 */
#include "graphics/MonsterImageLib.h"

#include <memory>

#include "graphics/Canvas.h"
#include "graphics/DataBlock.h"
#include "graphics/HumanImageLib.h"
#include "graphics/HumanLook.h"
#include "graphics/ImageLib.h"
#include "graphics/ModImage.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(MonsterImageLib, LObject)

namespace {

ImageLib* Lib() { return ImageLib::Instance(); }

// Null without a library or for an invalid image code; the callers below rely on that instead of
// checking either themselves.
YPFImages* FileOf(const MonsterLook& look) {
    YPFObject o;
    return Lib() && MonsterImageLib::SpriteOf(look, o) ? Lib()->GetImages(o.slot, o.entry) : nullptr;
}

// The element is checked against the action's element count before its data is fetched; a negative
// or too large one leaves the block as constructed.
DataBlock ElemData(const MonsterLook& look, uint32_t action, int32_t element) {
    DataBlock block;
    YPFImages* images = FileOf(look);
    if (images && element >= 0 && element < images->GetActionElemCount(0, static_cast<int32_t>(action)))
        block.data = images->GetActionElemData(0, static_cast<int32_t>(action), element, &block.size);
    return block;
}

}  // namespace

// Byte 0 is skipped; three 16-bit values, two counts, a list of 6-byte entries and a list of
// single bytes follow. Counts of 2 and 3 put the second list at 11 + 12 = 23 and need 26 bytes.
// The lists point into the block, so it must outlive the result. After a failure out may be partly
// filled.
bool MonsterFrameData::Parse(const uint8_t* block, int32_t size, MonsterFrameData& out) {
    const DataBlock b{block, size};
    if (!b.Has(11)) return false;
    out.first = b.U16(1, 0);
    out.second = b.U16(3, 0);
    out.third = b.U16(5, 0);
    // Read as signed, so a stored 0xFFFF becomes -1 and is refused below.
    out.firstCount = static_cast<int16_t>(b.U16(7, 0));
    out.secondCount = static_cast<int16_t>(b.U16(9, 0));
    if (out.firstCount < 0 || out.secondCount < 0) return false;
    const int32_t secondAt = 11 + 6 * out.firstCount;
    if (secondAt + out.secondCount > size) return false;
    out.firstList = block + 11;
    out.secondList = block + secondAt;
    return true;
}

// Code 16407 is 23 past the first code: slot 214 + 2 = 216, entry 3. An invalid code leaves out
// untouched.
bool MonsterImageLib::SpriteOf(const MonsterLook& look, YPFObject& out, uint16_t object) {
    if (!MonsterSprite::IsValid(look.imageCode)) return false;
    out = YPFObject(static_cast<uint32_t>(MonsterSprite::ImageGroup(look.imageCode)),
                    static_cast<uint32_t>(MonsterSprite::ImageIndex(look.imageCode)), object);
    return true;
}

YPFState* MonsterImageLib::CreateState(const MonsterLook& look, uint32_t direction, FunctionObject* frameListener) {
    YPFObject o;
    if (!SpriteOf(look, o)) o = YPFObject(ImageLib::kSlots, 0, 0);  // a player on nothing: draws nothing
    auto* player = new YPFState(o.slot, o.entry, 0, 0, frameListener);
    // Direction 3 gives state 11; GetTop passes 8 and 15, the states of directions 0 and 7.
    player->SetState(static_cast<uint16_t>(8 + direction));
    return player;
}

Image* MonsterImageLib::GetFrameImage(const MonsterLook& look, uint16_t frame) {
    YPFObject o;
    if (!Lib() || !SpriteOf(look, o)) return nullptr;
    YPFDrawInfo info;
    info.frame = frame;
    return Lib()->GetDrawInfoImage(o, info);
}

void MonsterImageLib::GetFrameRect(const MonsterLook& look, uint32_t frame, Rect& out) {
    out = Rect{};
    YPFObject o;
    if (Lib() && SpriteOf(look, o)) Lib()->GetFrameRect(o, static_cast<int32_t>(frame), out);
}

// Only successful parses are stored, so a failed one is tried again at the next call. The stored
// lists still point into the image file's block, which must last as long as the entry.
const MonsterFrameData* MonsterImageLib::GetFrameData(const MonsterLook& look, uint16_t frame) {
    const MonsterImageKey key{look.imageCode, frame};
    if (auto found = frames_.find(key); found != frames_.end()) return &found->second;
    YPFImages* images = FileOf(look);
    if (!images) return nullptr;
    int32_t size = 0;
    const uint8_t* block = images->GetFrameData(0, frame, &size);
    MonsterFrameData data;
    if (!MonsterFrameData::Parse(block, size, data)) return nullptr;
    return &frames_.emplace(key, data).first->second;
}

// The body goes first with mask writing on, because the tint, second colour and edge passes are
// drawn with the mask test on.
void MonsterImageLib::Draw(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                           int32_t highlight, int32_t secondHighlight) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = Lib();
    YPFObject body;
    if (!canvas || !lib || !SpriteOf(look, body)) return;
    const YPFObject layer(body.slot, body.entry, 2);
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::PerPixel);
    canvas->SetMaskWrite(1);
    lib->DrawState(body, info, top, left);
    canvas->SetMaskWrite(0);
    if (IsTint(look.bodyColor)) {
        canvas->SetMaskTest(1);
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetDrawMode(DrawMode::Multiply);
        canvas->SetColor(look.bodyColor);
        lib->DrawState(layer, info, top, left);
        canvas->SetMaskTest(0);
    }
    const bool overlay = (look.flags & MonsterLook::kSecondColour) != 0;
    // The tint pass may have left multiply mode on and depth off, so this early way out sets both
    // back too.
    if (!highlight && !secondHighlight && !overlay) {
        canvas->SetDrawMode(DrawMode::Normal);
        canvas->SetDepthMode(DepthMode::PerPixel);
        return;
    }
    Image* frame = lib->GetDrawInfoImage(body, info);
    // Without a frame image there is no edge: the highlight passes are skipped, but the second
    // colour is still drawn.
    std::unique_ptr<ModImage> edge(frame ? new ModImage(*frame) : nullptr);
    Rect box;
    lib->GetDrawInfoRect(body, info, box);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetDrawMode(DrawMode::Brighten);
    if (overlay) {
        canvas->SetColor(look.secondColor);
        canvas->SetMaskTest(1);
        lib->DrawState(body, info, top, left);
    }
    // With both highlights on, the edge is brightened twice.
    for (int32_t pass : {secondHighlight, highlight}) {
        if (!pass || !edge) continue;
        // The second colour may still be set from the pass above.
        canvas->SetColor(Color{255, 255, 255, 255});
        canvas->SetMaskTest(1);
        // The edge image has no position of its own, so the frame's box supplies the offset: top
        // 100 with box.top -40 draws at 60.
        canvas->DrawImage(edge.get(), top + box.top, left + box.left);
    }
    canvas->SetMaskTest(0);
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::PerPixel);
}

void MonsterImageLib::DrawTranslucent(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                                      uint8_t alpha) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = Lib();
    YPFObject body;
    if (!canvas || !lib || !SpriteOf(look, body)) return;
    const YPFObject layer(body.slot, body.entry, 2);
    // Read before the switch is forced on, as the value to go back to when no profile is in play;
    // with a profile its own option decides.
    const uint32_t before = GetTranslucency();
    SetTranslucency(1);
    canvas->SetDepthMode(DepthMode::PerPixel);
    canvas->SetDrawMode(DrawMode::Translucent);
    canvas->SetAlpha(alpha);
    lib->DrawState(body, info, top, left);
    canvas->SetDrawMode(DrawMode::Normal);
    YPFImages* images = FileOf(look);
    // The colour layer is drawn only if the file has frames for object 2.
    if (IsTint(look.bodyColor) && images && images->GetFrameCount(2) > 0) {
        canvas->SetMaskTest(1);
        canvas->SetDrawMode(DrawMode::Multiply);
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetColor(look.bodyColor);
        lib->DrawState(layer, info, top, left);
        canvas->SetDepthMode(DepthMode::PerPixel);
        canvas->SetMaskTest(0);
        canvas->SetDrawMode(DrawMode::Normal);
    }
    RestorePlayerTranslucency(before);
}

void MonsterImageLib::DrawShadow(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info) {
    Canvas* canvas = Canvas::GetCurrent();
    YPFObject shadow;
    if (!canvas || !Lib() || !SpriteOf(look, shadow, 1)) return;
    canvas->SetDrawMode(DrawMode::Shadow);
    Lib()->DrawState(shadow, info, top, left);
    canvas->SetDrawMode(DrawMode::Normal);
}

int16_t MonsterImageLib::GetZHeight(const MonsterLook& look, uint32_t frame) {
    YPFObject o;
    return Lib() && SpriteOf(look, o) ? Lib()->GetZHeight(o, static_cast<int32_t>(frame)) : int16_t{0};
}

// Computed once for each image code and then answered from tops_.
int32_t MonsterImageLib::GetTop(const MonsterLook& look) {
    if (auto found = tops_.find(look.imageCode); found != tops_.end()) return found->second;
    const int32_t top = HumanImageLib::GetTopOfStates(FileOf(look), 8, 15);
    tops_[look.imageCode] = top;
    return top;
}

void MonsterImageLib::GetActionElemOffset(const MonsterLook& look, uint32_t action, int16_t element, Point& out) {
    // Cleared first, so an element with fewer than two bytes gives a zero offset.
    out = Point{};
    const DataBlock block = ElemData(look, action, element);
    if (block.Has(2)) MakePoint(out, block.Signed(0), block.Signed(1));
}

uint16_t MonsterImageLib::GetActionElemEvent(const MonsterLook& look, uint32_t action, int16_t element) {
    // The event follows the two offset bytes; kNoEvent stands in when there is no element.
    return ElemData(look, action, element).U16(2, kNoEvent);
}

// Each motion takes a block of 8 actions, one for each d from 0 to 7. Motion 10 with d = 3 gives 3
// + 80 - 8 = 75. Motions 0 to 4 use the table, where 3 and 4 are out of sequence (64, then 56); 5
// to 9 and those from 80 up fall back to 32, the block of motion 0.
uint32_t MonsterImageLib::GetMotionAction(uint32_t, uint32_t d, uint8_t motion) {
    if (motion >= 10 && motion <= 79) return d + 8u * motion - 8;
    static constexpr uint32_t kBase[5] = {32, 40, 48, 64, 56};
    return d + (motion < 5 ? kBase[motion] : 32);
}
