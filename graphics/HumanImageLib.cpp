/*
 * Draws a character look, either composed from body, head, weapon and shield into one image, or,
 * for a monster form, straight from a single file. FillParts turns the look's numbers into files,
 * GetComposedImage paints the visible parts in the order the body frame asks for, and Draw and
 * DrawTranslucent put the result on the current canvas. The cache runs from least to most recently
 * used, and hashes_ must match cache_ index for index. An entry not marked as cached belongs to
 * the method that asked for it, which must discard it after use.
 */
#include "graphics/HumanImageLib.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "graphics/CacheImageCanvas.h"
#include "graphics/Canvas.h"
#include "graphics/DataBlock.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/MapActionLink.h"
#include "graphics/ModImage.h"
#include "graphics/MonsterLook.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(HumanImageLib, LObject)

namespace {

constexpr Color kWhite{255, 255, 255, 255};

bool In(uint32_t a, uint32_t low, uint32_t high) { return a >= low && a <= high; }
bool IsMonsterForm(const HumanLook& look) { return (look.flags & HumanLook::kMonsterForm) != 0; }
bool HidesArms(const HumanLook& look) { return (look.flags & HumanLook::kAltStance) != 0; }

// Only body 0 can lose its head; with any other body the head stays, even in actions 64 to 71.
bool HidesHead(const HumanLook& look, uint32_t a) { return (In(a, 64, 71) || HidesArms(look)) && look.body == 0; }

// Emotions 0 to 9 in directions 0 to 7 become actions 632 to 711 in DrawEmotion, so the shield,
// and with it the weapon, drops out during them.
bool HidesShield(const HumanLook& look, uint32_t a) {
    return In(a, 632, 711) || In(a, 64, 71) || HidesArms(look) || ((look.job == 3 || look.job == 4) && In(a, 72, 631));
}

// Whatever hides the shield hides the weapon too. Job 5 never counts as armed, so motions 0 and 2
// give it actions 0 to 7 and 16 to 23, and there its weapon is left out as well.
bool HidesWeapon(const HumanLook& look, uint32_t a) {
    return HidesShield(look, a) || (look.job == 5 && (In(a, 0, 7) || In(a, 16, 23) || In(a, 714, 721)));
}

// Ten bodies share a slot, one to an entry: body 57 is slot 219, entry 7, and the last, 259, is
// slot 239, entry 9. On false, out is left as it was.
bool MonsterFile(const HumanLook& look, YPFObject& out) {
    if (look.body > 259) return false;
    out = YPFObject(214 + look.body / 10u, look.body % 10u, 0);
    return true;
}

ImageLib* Lib() { return ImageLib::Instance(); }

// Union of boxes, empty ones left out.
void Grow(Rect& box, bool& any, const Rect& part) {
    if (Rect::IsEmpty(part)) return;
    // The first part that is not empty replaces the box. Uniting it with the initial box instead
    // would stretch the result to wherever that one lies.
    if (!any) {
        box = part;
        any = true;
        return;
    }
    box.left = std::min(box.left, part.left);
    box.top = std::min(box.top, part.top);
    box.right = std::max(box.right, part.right);
    box.bottom = std::max(box.bottom, part.bottom);
}

// Within an entry, object 0 is the picture, 1 the shadow (see DrawShadow) and 2 the layer that
// takes a tint.
YPFObject ColourLayer(const YPFObject& o) { return YPFObject(o.slot, o.entry, 2); }

// The body frame an info shows: its frame, or the frame of its action element.
bool BodyFrame(const YPFObject& body, const YPFDrawInfo& info, uint16_t& frame) {
    if (info.direct) {
        frame = info.frame;
        return true;
    }
    YPFImages* images = Lib() ? Lib()->GetImages(body.slot, body.entry) : nullptr;
    return images && images->GetActionElem(body.object, info.action, info.element, &frame, nullptr);
}

// The element is checked against the action's count before its data is asked for; a missing file
// or an element out of range gives the block as constructed.
DataBlock ElemData(const YPFObject& file, uint32_t action, int32_t element) {
    DataBlock block;
    YPFImages* images = Lib() ? Lib()->GetImages(file.slot, file.entry) : nullptr;
    if (images && element >= 0 && element < images->GetActionElemCount(file.object, static_cast<int32_t>(action)))
        block.data = images->GetActionElemData(file.object, static_cast<int32_t>(action), element, &block.size);
    return block;
}

bool HasFrames(const YPFObject& o) {
    YPFImages* images = Lib() ? Lib()->GetImages(o.slot, o.entry) : nullptr;
    return images && images->GetFrameCount(o.object) > 0;
}

}  // namespace

// An entry is evicted before one is added to a full cache, so neither vector outgrows this
// reserve.
HumanImageLib::HumanImageLib() {
    cache_.reserve(kCacheSize);
    hashes_.reserve(kCacheSize);
}

// Equal keys must hash alike, because the cache search passes over an entry with another hash
// without looking at its key. Two different keys with one hash do no harm, as the keys are
// compared next.
uint64_t HumanImageLib::HashOf(const ComposedKey& k) {
    auto colour = [](const Color& c) { return uint64_t{c.r} | uint64_t{c.g} << 8 | uint64_t{c.b} << 16 | uint64_t{c.a} << 24; };
    uint64_t h = 1469598103934665603ull;
    for (uint64_t v : {uint64_t{k.gender} | uint64_t{k.job} << 8 | uint64_t{k.hideArms} << 16 | uint64_t{k.body} << 24 |
                           uint64_t{k.hair} << 40 | uint64_t{k.weapon} << 48 | uint64_t{k.shield} << 56,
                       colour(k.bodyColor) | colour(k.hairColor) << 32, colour(k.weaponColor) | colour(k.shieldColor) << 32,
                       uint64_t{k.direct} | uint64_t{k.frame} << 16 | uint64_t{k.action} << 32 | uint64_t{k.element} << 48})
        h = (h ^ v) * 1099511628211ull;
    return h ^ (h >> 29);
}

HumanImageLib::~HumanImageLib() {
    for (ComposedEntry* entry : cache_) DiscardEntry(entry);
}

void HumanImageLib::DiscardEntry(ComposedEntry* entry) {
    if (!entry) return;
    DiscardImage(entry->image);
    delete entry;
}

// Does not move the entry it finds, so a lookup here does not put off its eviction.
const HumanImageLib::ComposedEntry* HumanImageLib::FindCached(const ComposedKey& key) const {
    for (const ComposedEntry* entry : cache_)
        if (entry->key == key) return entry;
    return nullptr;
}

// Holds what changes the composed pixels and nothing else. Of the flags only the one that hides
// the arms goes in; the outline is put on while drawing, so looks that differ in it share an
// image.
HumanImageLib::ComposedKey HumanImageLib::KeyOf(const HumanLook& look, const YPFDrawInfo& info) {
    ComposedKey k;
    k.gender = look.gender;
    k.job = look.job;
    k.hideArms = HidesArms(look) ? 1 : 0;
    k.body = look.body;
    k.hair = look.hair;
    k.weapon = look.weapon;
    k.shield = look.shield;
    k.bodyColor = look.bodyColor;
    k.hairColor = look.hairColor;
    k.weaponColor = look.weaponColor;
    k.shieldColor = look.shieldColor;
    k.direct = info.direct;
    // Only the fields that select the picture are copied, so a leftover frame number in an info
    // that names an action cannot split the cache.
    if (info.direct) {
        k.frame = info.frame;
    } else {
        k.action = info.action;
        k.element = info.element;
    }
    return k;
}

// Bodies 0 to 45 take slots 14 to 59 for gender 0 and 60 to 105 otherwise, always entry 1: body 3
// of gender 1 is slot 63. On false, out is left as it was.
bool HumanImageLib::BodyFile(const HumanLook& look, YPFObject& out) {
    if (IsMonsterForm(look)) return MonsterFile(look, out);
    if (look.body > 45) return false;
    out = YPFObject((look.gender == 0 ? 14u : 60u) + look.body, 1, 0);
    return true;
}

// Each kind of part has its own run of slots: heads 106 to 120 or 121 to 135, weapons 136 to 190,
// shields 191 to 199. A number out of range, 0 for weapon and shield included, leaves the part
// out. The result tells only whether there is a body; the head may be filled in even when it is
// false.
bool HumanImageLib::FillParts(const HumanLook& look, HumanParts& parts) {
    parts = HumanParts{};
    parts.hasBody = BodyFile(look, parts.body);
    if (parts.hasBody) parts.bodyColor = ColourLayer(parts.body);
    if (look.hair <= 14) {
        const uint32_t base = IsMonsterForm(look) || look.gender == 0 ? 106u : 121u;
        parts.head = YPFObject(base + look.hair, 0, 0);
        parts.headColor = ColourLayer(parts.head);
        parts.hasHead = true;
    }
    // A monster form carries neither weapon nor shield.
    if (IsMonsterForm(look)) return parts.hasBody;
    if (look.weapon >= 1 && look.weapon <= 55) {
        parts.weapon = YPFObject(135u + look.weapon, 0, 0);
        parts.weaponColor = ColourLayer(parts.weapon);
        parts.hasWeapon = true;
    }
    if (look.shield >= 1 && look.shield <= 9) {
        parts.shield = YPFObject(190u + look.shield, 0, 0);
        parts.shieldColor = ColourLayer(parts.shield);
        parts.hasShield = true;
    }
    return parts.hasBody;
}

// An armed look plays states 8 higher and uses the armed actions of GetMotionAction; job 5 keeps
// to the unarmed ones whatever it holds.
bool HumanImageLib::IsArmed(const HumanLook& look) { return (look.weapon != 0 || look.shield != 0) && look.job != 5; }

YPFState* HumanImageLib::MakeBodyState(const HumanLook& look, uint32_t state, FunctionObject* frameListener) {
    YPFObject body;
    if (!BodyFile(look, body)) body = YPFObject(ImageLib::kSlots, 0, 0);  // a player on nothing: draws nothing
    auto* player = new YPFState(body.slot, body.entry, 0, 0, frameListener);
    // State 2 becomes 10 for an armed look or a monster form.
    player->SetState(static_cast<uint16_t>(IsMonsterForm(look) || IsArmed(look) ? state + 8 : state));
    return player;
}

void HumanImageLib::UpdateBodyState(YPFState* player, const HumanLook& look, uint32_t state) {
    if (!player) return;
    YPFObject body;
    const bool valid = BodyFile(look, body);
    if (IsMonsterForm(look)) {
        if (valid) player->SetImage(body.slot, body.entry, 0, static_cast<uint16_t>(state + 8));
        player->SetState(static_cast<uint16_t>(state + 8));
    } else if (look.flags & HumanLook::kRestricted) {
        // A restricted look gets the state as asked, without the armed shift, and only along with
        // its image: without a body file the player stays as it is.
        if (valid) player->SetImage(body.slot, body.entry, 0, static_cast<uint16_t>(state));
    } else {
        if (valid) player->SetImage(body.slot, body.entry, 0, static_cast<uint16_t>(state));
        // SetImage was given the unshifted state; the armed shift comes from this call, which also
        // runs when the body has no file.
        player->SetState(static_cast<uint16_t>(IsArmed(look) ? state + 8 : state));
        return;
    }
    // Reached by monster forms and restricted looks only; the ordinary look has returned above.
    if (MapActionLink* map = MapActionLink::Installed()) map->SetActionState(0);
}

Image* HumanImageLib::GetFrameImage(const HumanLook&, uint32_t) { return nullptr; }

// The box of a composed look unites body and head only. Weapon and shield do not widen it, so the
// composed image can reach beyond it. Without a body it stays empty.
void HumanImageLib::GetDrawInfoRect(const HumanLook& look, const YPFDrawInfo& info, Rect& out) {
    out = Rect{};
    ImageLib* lib = Lib();
    HumanParts parts;
    if (!lib || !FillParts(look, parts)) return;
    if (IsMonsterForm(look)) {
        lib->GetFrameRect(parts.body, info.frame, out);
        return;
    }
    Rect body, head;
    lib->GetDrawInfoRect(parts.body, info, body);
    if (parts.hasHead) lib->GetDrawInfoRect(parts.head, info, head);
    bool any = false;
    Grow(out, any, body);
    Grow(out, any, head);
}

// Never returns null. If cached is 1 the library keeps the entry; if it is 0 the caller owns it
// and must pass it to DiscardEntry.
HumanImageLib::ComposedEntry* HumanImageLib::GetComposedImage(const HumanLook& look, const YPFDrawInfo& info) {
    const ComposedKey key = KeyOf(look, info);
    const uint64_t hash = HashOf(key);
    // Searched from the back, where the entries used last are. The hash rules out an entry without
    // following its pointer, and the key comparison settles two keys that share a hash.
    for (size_t i = hashes_.size(); i-- > 0;) {
        if (hashes_[i] != hash || !(cache_[i]->key == key)) continue;
        ComposedEntry* hit = cache_[i];
        // A hit moves to the back of both vectors, which keeps the least recently used entry in
        // front and the indices in step.
        cache_.erase(cache_.begin() + static_cast<ptrdiff_t>(i));
        hashes_.erase(hashes_.begin() + static_cast<ptrdiff_t>(i));
        cache_.push_back(hit);
        hashes_.push_back(hash);
        return hit;
    }

    ImageLib* lib = Lib();
    HumanParts parts;
    // The result is not needed: without a body count stays 0 below and nothing is painted, even if
    // a head was found.
    FillParts(look, parts);
    // A direct info has no action to test, so the hiding rules get kNoAction rather than whatever
    // the action field holds.
    const uint32_t a = info.direct ? kNoAction : info.action;
    const bool head = parts.hasHead && !HidesHead(look, a);
    const bool weapon = parts.hasWeapon && !HidesWeapon(look, a);
    const bool shield = parts.hasShield && !HidesShield(look, a);

    Rect box;
    bool any = false, ready = lib != nullptr;
    // A hidden part counts neither for the box nor for readiness, so a weapon that is not shown
    // cannot keep the image out of the cache.
    auto add = [&](bool present, const YPFObject& part) {
        if (!present || !lib) return;
        Rect r;
        lib->GetDrawInfoRect(part, info, r);
        Grow(box, any, r);
        ready = ready && lib->IsDrawInfoReady(part, info);
    };
    add(parts.hasBody, parts.body);
    add(weapon, parts.weapon);
    add(shield, parts.shield);
    add(head, parts.head);

    auto* entry = new ComposedEntry;
    entry->key = key;
    {
        // A missing body, an empty box or one no character could fill composes nothing: a canvas
        // of no area.
        const bool area = any && CacheImageCanvas::FitsComposition(box);
        // The offset moves the box's corner to pixel 0, 0. A box with top -70 and left -20 gives
        // the offset 70, 20, and the parts can all be drawn at 0, 0; Draw takes the offset off
        // again.
        CacheImageCanvas canvas(area ? box.Width() : 0, area ? box.Height() : 0, Point{-box.top, -box.left});
        // DrawState is given no canvas, so this one is made current. The previous one must be set
        // back before the block ends, or the current canvas would be one that no longer exists.
        Canvas* previous = Canvas::SetCurrent(&canvas);
        canvas.SetDrawMode(DrawMode::Normal);
        canvas.SetDepthWrite(1);
        canvas.SetDepthMode(DepthMode::Constant);
        canvas.SetDepth(0);
        uint8_t order[4];
        uint16_t frame = 0;
        // The body's frame decides the order for all parts. If it cannot be found, or there is no
        // order library, count is 0 and the image stays blank.
        const uint32_t count = area && parts.hasBody && lib && BodyFrame(parts.body, info, frame)
                                   ? (DrawOrderLib::Instance() ? DrawOrderLib::Instance()->GetOrder(
                                                                     static_cast<int32_t>(parts.body.slot), frame, order)
                                                               : 0)
                                   : 0;
        // Multiplies a part's colour layer onto what was just drawn, then goes back to the modes
        // the next part needs. It uses lib unchecked, which holds because count is above 0 only
        // with a library.
        auto tint = [&](const YPFObject& layer, const Color& colour) {
            canvas.SetDepthMode(DepthMode::Off);
            canvas.SetDrawMode(DrawMode::Multiply);
            canvas.SetColor(colour);
            lib->DrawState(layer, info, 0, 0);
            canvas.SetDrawMode(DrawMode::Normal);
            canvas.SetDepthMode(DepthMode::Constant);
        };
        // The values mean 0 body, 1 head, 2 weapon, 3 shield. An order of 2, 0, 1 draws the weapon
        // first, then the body, then the head; a shield not listed is not drawn.
        for (uint32_t i = 0; i < count; ++i) {
            switch (order[i]) {
                case 0:
                    lib->DrawState(parts.body, info, 0, 0);
                    if (IsTint(look.bodyColor)) tint(parts.bodyColor, look.bodyColor);
                    break;
                case 1:
                    if (!head) break;
                    lib->DrawState(parts.head, info, 0, 0);
                    // Unlike the other parts the head is tinted without asking IsTint, so the hair
                    // colour is multiplied in every time.
                    tint(parts.headColor, look.hairColor);
                    break;
                case 2:
                    if (!weapon) break;
                    lib->DrawState(parts.weapon, info, 0, 0);
                    if (IsTint(look.weaponColor)) tint(parts.weaponColor, look.weaponColor);
                    break;
                case 3:
                    if (!shield) break;
                    lib->DrawState(parts.shield, info, 0, 0);
                    if (IsTint(look.shieldColor)) tint(parts.shieldColor, look.shieldColor);
                    break;
                default: break;
            }
        }
        canvas.SetDepthMode(DepthMode::PerPixel);
        entry->image = canvas.ToImage();
        entry->offsetY = canvas.GetOffset().y;
        entry->offsetX = canvas.GetOffset().x;
        // An image composed before all its parts were ready is used once and not kept; the next
        // call composes it afresh with what is ready by then.
        entry->cached = ready ? 1 : 0;
        Canvas::SetCurrent(previous);
    }
    if (!entry->cached) return entry;
    // The front entry is the one unused for longest. Its image is freed with it, so no caller may
    // hold on to a cached entry across later calls.
    if (cache_.size() >= kCacheSize) {
        DiscardEntry(cache_.front());
        cache_.erase(cache_.begin());
        hashes_.erase(hashes_.begin());
    }
    cache_.push_back(entry);
    hashes_.push_back(hash);
    return entry;
}

// Works in passes: the frame is drawn with mask writing on, and the tint, outline and highlight
// passes follow with the mask test on, so they are bound to the mask the frame left.
void HumanImageLib::DrawMonsterForm(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                                    bool highlight, bool blink) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = Lib();
    YPFObject m;
    if (!canvas || !lib || !MonsterFile(look, m)) return;
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::PerPixel);
    canvas->SetMaskWrite(1);
    lib->DrawState(m, info, top, left);
    canvas->SetMaskWrite(0);
    // A monster form has no hair of its own here: hairColor tints the whole body, provided the
    // file has a colour layer.
    if (IsTint(look.hairColor) && HasFrames(ColourLayer(m))) {
        canvas->SetMaskTest(1);
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetDrawMode(DrawMode::Multiply);
        canvas->SetColor(look.hairColor);
        lib->DrawState(ColourLayer(m), info, top, left);
        canvas->SetMaskTest(0);
    }
    const bool overlay = (look.flags & HumanLook::kOutlined) != 0;
    if (highlight || blink || overlay) {
        Image* frame = lib->GetDrawInfoImage(m, info);
        // Without a frame image the blink and highlight passes are skipped; the outline colour
        // goes through DrawState and does not need it.
        std::unique_ptr<ModImage> edge(frame ? new ModImage(*frame) : nullptr);
        Rect box;
        lib->GetDrawInfoRect(m, info, box);
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetDrawMode(DrawMode::Brighten);
        if (overlay) {
            canvas->SetColor(look.outlineColor);
            canvas->SetMaskTest(1);
            lib->DrawState(m, info, top, left);
        }
        // Blink and highlight each add a pass, so with both set the image is brightened twice.
        for (bool pass : {blink, highlight}) {
            if (!pass || !edge) continue;
            canvas->SetColor(kWhite);
            canvas->SetMaskTest(1);
            canvas->DrawImage(edge.get(), top + box.top, left + box.left);
        }
        canvas->SetMaskTest(0);
    }
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetMaskTest(0);
    canvas->SetDrawMode(DrawMode::Normal);
}

void HumanImageLib::Draw(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, bool noDepth,
                         bool highlight, bool blink) {
    if (IsMonsterForm(look)) {
        DrawMonsterForm(look, top, left, info, highlight, blink);
        return;
    }
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    ComposedEntry* entry = GetComposedImage(look, info);
    // The composed image's corner lies offsetY above and offsetX left of the look's position: with
    // top 300 and offsetY 70 it is drawn at y 230.
    const int32_t y = top - entry->offsetY, x = left - entry->offsetX;
    canvas->SetDrawMode(DrawMode::Normal);
    if (noDepth) {
        canvas->SetDepthMode(DepthMode::Off);
    } else {
        canvas->SetDepthMode(DepthMode::PerPixel);
        canvas->SetDepthWrite(1);
        canvas->SetMaskWrite(1);
    }
    canvas->DrawImage(entry->image, y, x);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetMaskWrite(0);
    const bool overlay = (look.flags & HumanLook::kOutlined) != 0;
    // These passes test the mask, which was written above only when noDepth is false, so drawing
    // without depth gets no outline, blink or highlight.
    if ((highlight || blink || overlay) && !noDepth) {
        ModImage edge(*entry->image);
        canvas->SetDrawMode(DrawMode::Brighten);
        if (overlay) {
            canvas->SetColor(look.outlineColor);
            canvas->SetMaskTest(1);
            canvas->DrawImage(entry->image, y, x);
        }
        for (bool pass : {blink, highlight}) {
            if (!pass) continue;
            canvas->SetColor(kWhite);
            canvas->SetMaskTest(1);
            canvas->DrawImage(&edge, y, x);
        }
        canvas->SetMaskTest(0);
    }
    canvas->SetDrawMode(DrawMode::Normal);
    // An entry outside the cache is owned here and can be freed only now, after the last pass that
    // reads its image.
    if (!entry->cached) DiscardEntry(entry);
}

// Each emotion has eight actions, one for each direction: emotion 3 in direction 2 is action 658.
// Only the action is replaced, so this needs an info that is not direct.
void HumanImageLib::DrawEmotion(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                                uint32_t emotion, uint32_t direction, bool highlight, bool blink) {
    YPFDrawInfo emote = info;
    emote.action = static_cast<uint16_t>(632 + 8 * emotion + direction);
    Draw(look, top, left, emote, false, highlight, blink);
}

void HumanImageLib::DrawWithState(const HumanLook& look, int32_t top, int32_t left, const YPFState& player,
                                  bool highlight, bool blink) {
    YPFDrawInfo info;
    player.GetDrawInfo(info);
    Draw(look, top, left, info, false, highlight, blink);
}

// The shadow is object 1 of the body's file; head, weapon and shield add nothing to it.
void HumanImageLib::DrawShadow(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info) {
    Canvas* canvas = Canvas::GetCurrent();
    YPFObject body;
    if (!canvas || !Lib() || !BodyFile(look, body)) return;
    canvas->SetDrawMode(DrawMode::Shadow);
    Lib()->DrawState(YPFObject(body.slot, body.entry, 1), info, top, left);
}

void HumanImageLib::DrawTranslucent(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                                    uint8_t alpha) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* lib = Lib();
    if (!canvas || !lib) return;
    // The same order as in DrawMonsterForm: the frame writes the mask, then tint and outline test
    // it. There is no highlight or blink here.
    if (IsMonsterForm(look)) {
        YPFObject m;
        if (!MonsterFile(look, m)) return;
        canvas->SetDrawMode(DrawMode::Translucent);
        canvas->SetAlpha(alpha);
        canvas->SetDepthMode(DepthMode::PerPixel);
        canvas->SetMaskWrite(1);
        lib->DrawState(m, info, top, left);
        canvas->SetMaskWrite(0);
        if (IsTint(look.hairColor)) {
            canvas->SetMaskTest(1);
            canvas->SetDepthMode(DepthMode::Off);
            canvas->SetDrawMode(DrawMode::Multiply);
            canvas->SetColor(look.hairColor);
            lib->DrawState(ColourLayer(m), info, top, left);
        }
        if (look.flags & HumanLook::kOutlined) {
            canvas->SetDepthMode(DepthMode::Off);
            canvas->SetDrawMode(DrawMode::Brighten);
            canvas->SetColor(look.outlineColor);
            canvas->SetMaskTest(1);
            lib->DrawState(m, info, top, left);
        }
        canvas->SetDepthMode(DepthMode::Off);
        canvas->SetMaskTest(0);
        canvas->SetDrawMode(DrawMode::Normal);
        return;
    }
    ComposedEntry* entry = GetComposedImage(look, info);
    // This setting outlives the call, so it is saved and given back after the image is drawn; a
    // return added in between would leave it at 1. The look is composed before the change.
    const uint32_t before = GetTranslucency();
    SetTranslucency(1);
    canvas->SetDrawMode(DrawMode::Translucent);
    canvas->SetAlpha(alpha);
    canvas->SetDepthMode(DepthMode::PerPixel);
    canvas->SetDepthWrite(1);
    canvas->DrawImage(entry->image, top - entry->offsetY, left - entry->offsetX);
    canvas->SetDrawMode(DrawMode::Normal);
    RestorePlayerTranslucency(before);
    if (!entry->cached) DiscardEntry(entry);
}

void HumanImageLib::DrawInvisible(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info) {
    Canvas* canvas = Canvas::GetCurrent();
    YPFObject body;
    if (!canvas || !Lib() || !BodyFile(look, body)) return;
    canvas->SetDrawMode(DrawMode::Translucent);
    canvas->SetAlpha(0);
    canvas->SetDepthMode(DepthMode::PerPixel);
    // The body leaves no depth behind that could hide what is drawn later. Writing is switched on
    // again below.
    canvas->SetDepthWrite(0);
    Lib()->DrawState(body, info, top, left);
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetDepthWrite(1);
}

// An ordinary look with body 0 has height 0 although it has a file; body 0 of a monster form is
// looked up like the others.
int16_t HumanImageLib::GetZHeight(const HumanLook& look, uint32_t frame) {
    YPFObject body;
    if (!Lib() || !BodyFile(look, body) || (!IsMonsterForm(look) && look.body == 0)) return 0;
    return Lib()->GetZHeight(body, static_cast<int32_t>(frame));
}

// Without a library, a body file or any frame this is the largest int32_t, so callers must test
// for it before adding to it.
int32_t HumanImageLib::GetTop(const HumanLook& look) {
    YPFObject body;
    if (!Lib() || !BodyFile(look, body)) return std::numeric_limits<int32_t>::max();
    return GetTopOfStates(Lib()->GetImages(body.slot, body.entry));
}

// The smallest top is the highest point: tops of -50, -62 and -48 give -62. lastState is included,
// and the walk ends early where the object has fewer states.
int32_t HumanImageLib::GetTopOfStates(YPFImages* images, int32_t firstState, int32_t lastState) {
    int32_t top = std::numeric_limits<int32_t>::max();
    if (!images) return top;
    auto frameTop = [&](uint16_t frame) {
        if (const YPFFrame* f = images->GetFrame(0, frame)) top = std::min(top, f->top);
    };
    for (int32_t state = firstState; state <= lastState && state < images->GetStateCount(0); ++state) {
        for (int32_t e = 0, n = images->GetStateElemCount(0, state); e < n; ++e) {
            uint16_t number = 0;
            if (!images->GetStateElem(0, state, e, &number, nullptr, nullptr, nullptr)) continue;
            // For kind 0 the number names an action, whose elements each lead to a frame; for
            // other kinds it is the frame itself.
            if (images->GetStateElemKind(0, state, e) != 0) {
                frameTop(number);
                continue;
            }
            for (int32_t i = 0, m = images->GetActionElemCount(0, number); i < m; ++i) {
                uint16_t frame = 0;
                if (images->GetActionElem(0, number, i, &frame, nullptr)) frameTop(frame);
            }
        }
    }
    return top;
}

void HumanImageLib::GetActionElemOffset(const HumanLook& look, uint32_t action, int32_t element, Point& out) {
    out = Point{};
    YPFObject body;
    if (!BodyFile(look, body)) return;
    const DataBlock block = ElemData(body, action, element);
    // The offset is the first two values of the element's data, signed; a shorter block leaves it
    // at 0, 0.
    if (block.Has(2)) MakePoint(out, block.Signed(0), block.Signed(1));
}

uint16_t HumanImageLib::GetActionElemEvent(const HumanLook& look, uint32_t action, int32_t element) {
    YPFObject body;
    if (!BodyFile(look, body)) return 0xFFFF;
    // The event follows the two offset bytes, at position 2; 0xFFFF stands for none.
    return ElemData(body, action, element).U16(2, 0xFFFF);
}

// Only the low byte of code selects the motion. Each motion takes a block of eight actions, and d,
// the direction, is added to its first.
uint32_t HumanImageLib::GetMotionAction(const HumanLook& look, uint32_t d, uint16_t code) {
    const uint32_t m = code & 0xFF;
    if (m >= 5 && m <= 9) return kNoAction;
    if (IsMonsterForm(look)) {
        // Motions 1 and 2 share a block, and those from 10 up all use the one at 56: motion 3 with
        // d 2 gives 66, motion 30 with d 2 gives 58.
        static constexpr uint32_t kBase[5] = {32, 40, 40, 64, 56};
        return (m < 5 ? kBase[m] : 56) + d;
    }
    const bool armed = IsArmed(look);
    switch (m) {
        // Being armed adds 32 to motions 0, 1, 2 and 4; motion 3 is the same either way.
        case 0: return (armed ? 32 : 0) + d;
        case 1: return (armed ? 40 : 8) + d;
        case 2: return (armed ? 48 : 16) + d;
        case 3: return 64 + d;
        case 4: return (armed ? 56 : 24) + d;
        default: break;
    }
    // Motion 10 starts at action 72 and 59 at 464. The next two ranges reuse these blocks: 60 to
    // 69 give the actions of 30 to 39, and 70 to 79 those of 14 to 23.
    if (m <= 59) return 8 * m - 8 + d;
    if (m <= 69) return 8 * m - 248 + d;
    if (m <= 79) return 8 * m - 456 + d;
    // The block starts at 648 as the formula below would have it, but d 1 and 3 go to 653 and 654
    // instead of 649 and 651.
    if (m == 82) return d == 1 ? 653 : d == 3 ? 654 : 648 + d;
    // Motion 80 with d 0 gives 632, the action DrawEmotion starts from.
    if (m <= 84) return 8 * m - 8 + d;
    return kNoAction;
}

// 8 to 23 and 40 to 55 are what GetMotionAction gives for motions 1 and 2, unarmed and armed.
bool HumanImageLib::IsMoveAction(uint32_t a) { return In(a, 8, 23) || In(a, 40, 55) || In(a, 714, 729); }

// A direct frame never counts as moving, whatever its action field holds.
bool HumanImageLib::IsMoveDrawInfo(const YPFDrawInfo& info) { return !info.direct && IsMoveAction(info.action); }
