/*
 * Paints the pictures of characters, monsters, world objects, tiles and item icons in code and
 * builds sprite files from them. AddLookContent compares a slot number with fixed ranges and adds
 * the matching files to the archive; a slot outside them adds nothing. Pictures are drawn through
 * Paint and become frames with an anchor, which actions and states then name by number, so the
 * order in which frames, objects and entries are pushed is part of the result. LayerOf cuts a tint
 * shape out of a finished picture by exact colour, so the colour painted and the colour passed
 * must stay the same.
 */
#include "tools/worldgen/lib/CharacterContent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/worldgen/lib/ActionIcons.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/GroupSprites.h"

namespace worldgen {

namespace {

// Steps of the eight directions with y counted downwards: 0 up, 1 right, 2 down, 3 left, then the
// diagonals 4 up-right, 5 down-right, 6 down-left, 7 up-left. The direction of an action is its
// number % 8, so both tables must keep this order together.
constexpr int kDirX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDirY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
// Eight directions of four poses, frame = direction * 4 + pose. BuildPart, AddBodyActions and
// BuildDrawOrderTable all count on this layout.
constexpr int kBodyFrames = 32;
constexpr int kLastBodyAction = 729;
constexpr int kLastMonsterAction = 631;

// Painting on a picture; everything is cut to it.
struct Paint {
    // A reference, so the picture must outlive the Paint that draws on it.
    SourceImage& img;
    // Replaces level and colour rather than blending, so later shapes cover earlier ones and level
    // 0 erases. BuildIconEntries cuts the hole of its ring that way.
    void Px(int x, int y, uint16_t c, uint8_t level = 31) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        img.Alpha(x, y) = level;
        img.Colour(x, y) = c;
    }
    // The right and bottom edges are left out: Box(4, 0, 7, 60) fills columns 4 to 6. A box
    // without width or height paints nothing, which the tips of the crystal and the gem make use
    // of.
    void Box(int x0, int y0, int x1, int y1, uint16_t c, uint8_t level = 31) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Px(x, y, c, level);
    }
    void Ellipse(double cx, double cy, double rx, double ry, uint16_t c, uint8_t level = 31) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Measures from the centre of the pixel, hence the 0.5. Both radii are divisors
                // and must not be zero.
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Px(x, y, c, level);
            }
    }
    // Paints every pixel whose centre lies within width / 2 of the segment. The lower bound on
    // len2 avoids a division by zero when both ends coincide; the line then becomes a dot.
    void Line(double x0, double y0, double x1, double y1, double width, uint16_t c) {
        const double vx = x1 - x0, vy = y1 - y0, len2 = std::max(vx * vx + vy * vy, 1e-9);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const double px = x + 0.5 - x0, py = y + 0.5 - y0;
                // The nearest point along the segment, 0 at its start and 1 at its end. Clamping
                // it stops the line at its ends and rounds them off.
                const double t = std::clamp((px * vx + py * vy) / len2, 0.0, 1.0);
                const double dx = px - t * vx, dy = py - t * vy;
                if (dx * dx + dy * dy <= width * width / 4) Px(x, y, c);
            }
    }
};

// Only the shape of a layer counts: every drawn pixel of `img` for which keep(colour) holds.
SourceImage LayerOf(const SourceImage& img, uint16_t colour) {
    SourceImage layer(img.width, img.height, 0, 0);
    // Pixels that a later shape covered in another colour drop out of the layer, such as the lower
    // shirt rows under the belt. Kept pixels become white at full level whatever level they had
    // before.
    for (size_t i = 0; i < img.alpha.size(); ++i)
        if (img.alpha[i] && img.colour[i] == colour) {
            layer.alpha[i] = 31;
            layer.colour[i] = 0xFFFF;
        }
    return layer;
}

// Four bytes: both offsets as single bytes, negative ones in two's complement (-20 is stored as
// 236), then the low 16 bits of the event, low byte first. Higher bits of the event are dropped.
Bytes ElemBlock(int x, int y, uint32_t event) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(event), static_cast<uint8_t>(event >> 8)};
}

// The poses an action plays, and its direction.
std::vector<int> BodyPoses(int a) {
    // Steps alternate with standing: pose 1 moves the legs one way, pose 2 the other. The tests
    // run in order, so a number in these ranges never reaches the attack or cast test.
    if ((a >= 8 && a <= 23) || (a >= 40 && a <= 55) || (a >= 714 && a <= 729)) return {1, 0, 2, 0};
    // Each element that carries an event shows a frame of its own: the frame listener reads
    // the events, and it hears only frames that change.
    if (IsAttackAction(a)) return {0, 1, 3, 0};
    if (IsCastAction(a)) return {0, 3, 1};
    if (a >= 632 && a <= 671) return {0, 3, 0};
    return {0};
}
// Numbers outside these ranges get a single standing element without BodyPoses being asked. A new
// range in BodyPoses therefore has no effect until it passes here as well.
bool IsRealBodyAction(int a) { return a <= 71 || IsCastAction(a) || (a >= 632 && a <= 671) || a >= 714; }

// The actions and states every character part has; element data only on the body.
void AddBodyActions(YPFObjectDesc& o, bool data) {
    // Actions are found by their position, so every number up to the last needs an entry,
    // including those nothing special is drawn for.
    for (int a = 0; a <= kLastBodyAction; ++a) {
        YPFActionDesc& action = o.actions.emplace_back();
        const int d = a % 8;
        const std::vector<int> poses = IsRealBodyAction(a) ? BodyPoses(a) : std::vector<int>{0};
        for (size_t i = 0; i < poses.size(); ++i) {
            // Action 13 has direction 5 and the poses 1, 0, 2, 0, so it plays frames 21, 20, 22,
            // 20.
            YPFActionElemDesc e{static_cast<uint16_t>(d * 4 + poses[i]), 120, {}};
            // The offset leans two pixels towards the direction faced and sits about 20 above the
            // anchor. ElemEvent gets the element's index, so adding or reordering poses can move
            // the events.
            if (data) e.data = ElemBlock(kDirX[d] * 2, -20 + kDirY[d], ElemEvent(a, i, 2));
            action.elems.push_back(e);
        }
    }
    for (int s = 0; s < 24; ++s) {
        // Three groups of eight directions: states 0 to 7 play actions 0 to 7, states 8 to 15 play
        // 32 to 39 and states 16 to 23 play 64 to 71. The leading 0 in the element below makes the
        // number an action; elements with 1 name a frame instead.
        const int action = s < 8 ? s : s < 16 ? 32 + (s - 8) : 64 + (s - 16);
        o.states.emplace_back().elems = {{0, 0, 100, static_cast<uint16_t>(action), 0, {}}};
    }
}

// Figures stand on their anchor at (kW / 2, kFoot) of a kW x kH picture.
constexpr int kW = 48, kH = 72, kFoot = 66;

// Paints from the legs up, each shape over the last. `body` makes the trunk wider and the legs
// darker; it must not exceed 5, where 150 - 30 * body reaches zero.
SourceImage BodyFrame(int sex, int body, int d, int pose) {
    SourceImage img(kW, kH, 0, 0);
    Paint p{img};
    const uint16_t skin = Rgb565(240, 196, 150), shirt = Rgb565(236, 236, 236);
    const uint16_t legs = sex == 0 ? Rgb565(40, 60, 150 - 30 * body) : Rgb565(150 - 30 * body, 40, 90);
    const int cx = kW / 2, half = 6 + body;
    // Pose 1 shifts one leg 3 pixels right and the other 3 left, pose 2 does the reverse; poses 0
    // and 3 keep both in place.
    const int step = pose == 1 ? 3 : pose == 2 ? -3 : 0;
    if (sex == 0) {
        p.Box(cx - half + 1 + step, kFoot - 18, cx - 1 + step, kFoot, legs);
        p.Box(cx + 1 - step, kFoot - 18, cx + half - 1 - step, kFoot, legs);
    } else {
        // A skirt that gains one pixel on each side every three rows, from `half` at the waist to
        // half + 4 in its last rows. Only the feet below it move with the step.
        for (int y = kFoot - 18; y < kFoot - 4; ++y) {
            const int w = half + (y - (kFoot - 18)) / 3;
            p.Box(cx - w, y, cx + w, y + 1, legs);
        }
        p.Box(cx - 4 + step, kFoot - 4, cx - 1 + step, kFoot, skin);
        p.Box(cx + 1 - step, kFoot - 4, cx + 4 - step, kFoot, skin);
    }
    // The shirt is the part that can be tinted: its colour has to equal the layer colour
    // BuildBodySprite passes. The belt must come after it, since both cover the two lowest rows.
    p.Box(cx - half, kFoot - 36, cx + half, kFoot - 17, shirt);
    // A darker band marks the belt; the buckle sits on the side the figure faces.
    p.Box(cx - half, kFoot - 19, cx + half, kFoot - 17, Rgb565(90, 60, 30));
    if (!FacesAway(d)) p.Box(cx - 2 + 4 * kDirX[d], kFoot - 20, cx + 2 + 4 * kDirX[d], kFoot - 16, Rgb565(255, 220, 40));
    // Arms; striking, the front arm reaches out.
    p.Box(cx - half - 4, kFoot - 35, cx - half, kFoot - 22, skin);
    // The hand moves by 10 * kDirX and 8 * kDirY - 4, the same shift WeaponFrame gives the hilt.
    // Change both together or the weapon leaves the hand.
    if (pose == 3) p.Line(cx + half + 2, kFoot - 32, cx + half + 2 + 10 * kDirX[d], kFoot - 32 + 8 * kDirY[d] - 4, 4, skin);
    else p.Box(cx + half, kFoot - 35, cx + half + 4, kFoot - 22, skin);
    p.Box(cx - 2, kFoot - 38, cx + 2, kFoot - 36, skin);
    return img;
}

// Uses the same picture size and anchor as BodyFrame, so the two line up when drawn at one point.
// Pose 3 nudges the head one pixel sideways; the other poses are alike.
SourceImage HeadFrame(int sex, int hair, int d, int pose) {
    SourceImage img(kW, kH, 0, 0);
    Paint p{img};
    const uint16_t skin = Rgb565(240, 196, 150), hairColour = Rgb565(224, 224, 224), eye = Rgb565(20, 20, 40);
    const double cx = kW / 2.0 + (pose == 3 ? kDirX[d] : 0), cy = kFoot - 46;
    // Long hair falls behind the face, so it is painted first.
    if (hair == 2 || sex == 1) p.Box(static_cast<int>(cx) - 9, static_cast<int>(cy) - 2, static_cast<int>(cx) + 9, static_cast<int>(cy) + 12, hairColour);
    p.Ellipse(cx, cy, 8, 9, skin);
    if (FacesAway(d)) {
        // Seen from behind, hair covers the whole face; otherwise only a cap is painted over the
        // top and the face stays visible.
        p.Ellipse(cx, cy - 1, 8.5, 9, hairColour);
    } else {
        p.Ellipse(cx, cy - 6, 8.5, 4.5, hairColour);
        const int ex = static_cast<int>(cx) + 3 * kDirX[d];
        // Turned to one side, only the eye on that side is drawn; with kDirX 0 both tests pass and
        // both eyes appear.
        if (kDirX[d] >= 0) p.Box(ex + 1, static_cast<int>(cy), ex + 3, static_cast<int>(cy) + 2, eye);
        if (kDirX[d] <= 0) p.Box(ex - 3, static_cast<int>(cy), ex - 1, static_cast<int>(cy) + 2, eye);
        p.Box(static_cast<int>(cx) - 2 + 3 * kDirX[d], static_cast<int>(cy) + 5, static_cast<int>(cx) + 2 + 3 * kDirX[d],
              static_cast<int>(cy) + 6, Rgb565(180, 60, 60));
    }
    // Styles 1 and 3 add shapes above the cap: five spikes fanning out, or a knot. Style 0 adds
    // nothing.
    if (hair == 1)
        for (int k = -2; k <= 2; ++k) p.Line(cx + 3 * k, cy - 8, cx + 4 * k, cy - 15, 2, hairColour);
    if (hair == 3) p.Ellipse(cx, cy - 13, 4, 4, hairColour);
    return img;
}

SourceImage WeaponFrame(int weapon, int d, int pose) {
    SourceImage img(kW, kH, 0, 0);
    Paint p{img};
    const uint16_t blade = Rgb565(200, 210, 230), hilt = Rgb565(120, 80, 30);
    // The hilt rests beside the right hip and follows the reaching arm in pose 3. In the other
    // poses the blade points almost straight up from there.
    const double hx = kW / 2.0 + 9 + (pose == 3 ? 10 * kDirX[d] : 0), hy = kFoot - 28 + (pose == 3 ? 8 * kDirY[d] - 4 : 0);
    const double len = 16 + 5 * weapon;
    double tx = hx + 3, ty = hy - len;
    if (pose == 3) {
        tx = hx + len * kDirX[d] * 0.8;
        // Directions without a vertical part swing slightly upwards instead of level. Weapon 1 has
        // length 21, so facing right its tip lies 16.8 to the right of the hilt and 8.4 above it.
        ty = hy + len * (kDirY[d] ? kDirY[d] : -0.5) * 0.8;
    }
    p.Line(hx, hy, tx, ty, weapon == 3 ? 4 : 3, blade);
    p.Box(static_cast<int>(hx) - 3, static_cast<int>(hy) - 1, static_cast<int>(hx) + 4, static_cast<int>(hy) + 2, hilt);
    return img;
}

// The pose has no effect; the unnamed parameter only keeps the call shape of the other frame
// functions.
SourceImage ShieldFrame(int shield, int d, int) {
    SourceImage img(kW, kH, 0, 0);
    Paint p{img};
    const int x = kW / 2 - 14 - (kDirX[d] < 0 ? 0 : 0), y = kFoot - 36;
    const int w = 10 + 2 * shield, h = 14 + 2 * shield;
    p.Box(x - w / 2, y, x + w / 2, y + h, Rgb565(110, 110, 120));
    // The light field is what BuildShieldSprite tints. The bar painted next splits it, so the tint
    // shape consists of two halves.
    p.Box(x - w / 2 + 2, y + 2, x + w / 2 - 2, y + h - 2, Rgb565(240, 240, 240));
    p.Box(x - 1, y + 3, x + 1, y + h - 3, Rgb565(110, 110, 120));
    return img;
}

// Calls frame(direction, pose) for all 32 frames and builds three objects: 0 the picture, 1 the
// ground shadow, 2 the tint shape. Without a shadow object 1 stays empty but is still there, so
// the tint shape keeps number 2 for every part.
template <typename Frame>
Bytes BuildPart(Frame frame, uint16_t layerColour, bool data, bool shadow) {
    YPFFileDesc file;
    // Sized before the references are taken, because growing the vector later could leave them
    // dangling.
    file.objects.resize(3);
    YPFObjectDesc &body = file.objects[0], &second = file.objects[1], &layer = file.objects[2];
    SourceImage ground(32, 10, 0, 0);
    Paint{ground}.Ellipse(16, 5, 16, 5, 0, 16);
    for (int f = 0; f < kBodyFrames; ++f) {
        const SourceImage img = frame(f / 4, f % 4);
        body.frames.push_back(YPFFrameDesc::FromImage(img, kW / 2, kFoot));
        // Same anchor and same frame number as the picture, so the tint lies exactly on it.
        layer.frames.push_back(YPFFrameDesc::FromImage(LayerOf(img, layerColour), kW / 2, kFoot));
        if (shadow) second.frames.push_back(YPFFrameDesc::FromImage(ground, 16, 5));
    }
    AddBodyActions(body, data);
    AddBodyActions(layer, false);
    if (shadow) AddBodyActions(second, false);
    return file.Build();
}

// Monster pictures: 0 a slime, 1 a bat, 2 a beetle, others a golem.
SourceImage MonsterFrame(int kind, int d, int pose) {
    // Poses are 0 and 1 only. White areas become the tint layer in BuildMonsterSprite, and the
    // eyes are painted last, so those lying on white are left out of the tint.
    SourceImage img(64, 64, 0, 0);
    Paint p{img};
    const uint16_t white = Rgb565(240, 240, 240), eye = Rgb565(10, 10, 10);
    const double cx = 32, foot = 58;
    double ey = 0;
    switch (kind) {
        case 0:
            // In pose 1 the slime is wider and flatter and its lower edge rises from row 59 to row
            // 56, a small hop.
            p.Ellipse(cx, foot - 10 - 2 * pose, 16 + 2 * pose, 11 - pose, Rgb565(60, 200, 80));
            p.Ellipse(cx - 4, foot - 16, 5, 3, white);
            ey = foot - 12;
            break;
        case 1:
            // The wings go first so that the body covers their roots; pose 1 lifts the tips by 8
            // rows.
            p.Line(cx, foot - 30, cx - 22, foot - 36 - 8 * pose, 7, Rgb565(120, 60, 160));
            p.Line(cx, foot - 30, cx + 22, foot - 36 - 8 * pose, 7, Rgb565(120, 60, 160));
            p.Ellipse(cx, foot - 30, 8, 9, white);
            ey = foot - 32;
            break;
        case 2:
            for (int k = -1; k <= 1; ++k) p.Line(cx - 16, foot - 8 + 5 * k, cx + 16, foot - 8 - 5 * k + 2 * pose, 2, eye);
            p.Ellipse(cx, foot - 10, 15, 10, Rgb565(170, 90, 40));
            p.Box(static_cast<int>(cx) - 1, static_cast<int>(foot) - 20, static_cast<int>(cx) + 1, static_cast<int>(foot), Rgb565(90, 50, 20));
            p.Ellipse(cx, foot - 10, 9, 6, white);
            ey = foot - 12;
            break;
        default:
            p.Box(static_cast<int>(cx) - 14, static_cast<int>(foot) - 44, static_cast<int>(cx) + 14, static_cast<int>(foot) - 12, Rgb565(130, 120, 110));
            p.Box(static_cast<int>(cx) - 12 + 2 * pose, static_cast<int>(foot) - 12, static_cast<int>(cx) - 3 + 2 * pose, static_cast<int>(foot), Rgb565(100, 90, 80));
            p.Box(static_cast<int>(cx) + 3 - 2 * pose, static_cast<int>(foot) - 12, static_cast<int>(cx) + 12 - 2 * pose, static_cast<int>(foot), Rgb565(100, 90, 80));
            p.Box(static_cast<int>(cx) - 10, static_cast<int>(foot) - 36, static_cast<int>(cx) + 10, static_cast<int>(foot) - 24, white);
            ey = foot - 40;
            break;
    }
    if (!FacesAway(d)) {
        const double ex = cx + 5 * kDirX[d];
        p.Box(static_cast<int>(ex) - 4, static_cast<int>(ey), static_cast<int>(ex) - 2, static_cast<int>(ey) + 3, eye);
        p.Box(static_cast<int>(ex) + 2, static_cast<int>(ey), static_cast<int>(ex) + 4, static_cast<int>(ey) + 3, eye);
    }
    return img;
}

// Monsters have two poses per direction, so a pose becomes frame direction * 2 + pose. The value
// -1 marks the lying picture, which is not part of that numbering.
std::vector<int> MonsterPoses(int a) {
    if (a >= 40 && a <= 55) return {1, 0};
    if (a >= 56 && a <= 63) return {0, 1, 0};
    // The death: standing, the step pose, lying (frame 16 + direction, not direction x 2 + pose).
    if (a >= kMonsterDeathAction && a < kMonsterDeathAction + 8) return {0, 1, -1};
    if (IsCastAction(a)) return {0, 1, 0};
    return {0};
}

// A monster fallen over: the picture squashed to a third of its height on the ground line.
SourceImage Lying(const SourceImage& standing) {
    SourceImage img(standing.width, standing.height, 0, 0);
    const int32_t foot = 58;
    for (int32_t y = 0; y < img.height; ++y) {
        // Every third source row is taken, counted up from the ground line: row 58 copies 58, row
        // 48 copies 28, row 39 copies 1. Above that the source row is negative and the picture
        // stays empty. The 58 has to match the foot in MonsterFrame and the anchor of the frames.
        const int32_t from = foot - (foot - y) * 3;
        if (y > foot || from < 0) continue;
        for (int32_t x = 0; x < img.width; ++x) {
            img.Alpha(x, y) = standing.alpha[static_cast<size_t>(from) * standing.width + x];
            img.Colour(x, y) = standing.colour[static_cast<size_t>(from) * standing.width + x];
        }
    }
    return img;
}

YPFFrameDesc WithData(YPFFrameDesc f, Bytes data) {
    f.data = std::move(data);
    return f;
}

}  // namespace

Bytes BuildBodySprite(int sex, int body) {
    // The layer colour is that of the shirt in BodyFrame. The body is the only part built with
    // element data and a shadow, so the other parts do not repeat its events.
    return BuildPart([&](int d, int pose) { return BodyFrame(sex, body, d, pose); }, Rgb565(236, 236, 236), true, true);
}

Bytes BuildDrawOrderTable() {
    // Four leading bytes, the third holding the frame count, then one byte per frame in the order
    // BuildPart pushes them, 36 bytes in all. The order depends on the direction alone, so the
    // four poses of a direction share it.
    Bytes table{0, 0, static_cast<uint8_t>(kBodyFrames), 0};
    for (int f = 0; f < kBodyFrames; ++f) table.push_back(FacesAway(f / 4) ? kOrderAway : kOrderFacing);
    return table;
}

Bytes BuildHeadSprite(int sex, int hair) {
    // The layer colour is the hair colour of HeadFrame, so tinting leaves skin, eyes and mouth
    // alone.
    return BuildPart([&](int d, int pose) { return HeadFrame(sex, hair, d, pose); }, Rgb565(224, 224, 224), false, false);
}

Bytes BuildWeaponSprite(int weapon) {
    // Tints the blade only; the hilt has a colour of its own.
    return BuildPart([&](int d, int pose) { return WeaponFrame(weapon, d, pose); }, Rgb565(200, 210, 230), false, false);
}

Bytes BuildShieldSprite(int shield) {
    return BuildPart([&](int d, int pose) { return ShieldFrame(shield, d, pose); }, Rgb565(240, 240, 240), false, false);
}

Bytes BuildMonsterSprite(uint16_t code) {
    // The portraits in AddLookContent repeat this mapping; keep the two alike or a monster and its
    // portrait will differ.
    const int kind = code == 16384 ? 0 : code == 16385 ? 1 : code == 16386 ? 2 : 3;
    YPFFileDesc file;
    file.objects.resize(3);
    YPFObjectDesc &body = file.objects[0], &shadow = file.objects[1], &layer = file.objects[2];
    SourceImage ground(40, 12, 0, 0);
    Paint{ground}.Ellipse(20, 6, 20, 6, 0, 16);
    // Frames 0 to 15 are direction * 2 + pose. The lying frames are pushed after them and so
    // become 16 to 23, the numbers the death action and the lying states use.
    for (int f = 0; f < 16; ++f) {
        const SourceImage img = MonsterFrame(kind, f / 2, f % 2);
        // Frame data: a byte, three values, one 6-byte entry in the first list, none in the second.
        Bytes data{0, static_cast<uint8_t>(f), 0, 2, 0, 3, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6};
        // A flat depth plane, so that the body can mark the pixels its colour layer tints.
        YPFFrameDesc frame = WithData(YPFFrameDesc::FromImage(img, 32, 58), data);
        frame.hasDepth = true;
        frame.zHeight = 30;
        body.frames.push_back(frame);
        layer.frames.push_back(YPFFrameDesc::FromImage(LayerOf(img, Rgb565(240, 240, 240)), 32, 58));
        shadow.frames.push_back(YPFFrameDesc::FromImage(ground, 20, 6));
    }
    for (int d = 0; d < 8; ++d) {
        // Made from the standing pose of the same direction, with a lower zHeight of 10 instead of
        // 30.
        const SourceImage img = Lying(MonsterFrame(kind, d, 0));
        Bytes data{0, static_cast<uint8_t>(16 + d), 0, 2, 0, 3, 0, 1, 0, 0, 0, 1, 2, 3, 4, 5, 6};
        YPFFrameDesc frame = WithData(YPFFrameDesc::FromImage(img, 32, 58), data);
        frame.hasDepth = true;
        frame.zHeight = 10;
        body.frames.push_back(frame);
        layer.frames.push_back(YPFFrameDesc::FromImage(LayerOf(img, Rgb565(240, 240, 240)), 32, 58));
        shadow.frames.push_back(YPFFrameDesc::FromImage(ground, 20, 6));
    }
    for (YPFObjectDesc* o : {&body, &shadow, &layer}) {
        for (int a = 0; a <= kLastMonsterAction; ++a) {
            YPFActionDesc& action = o->actions.emplace_back();
            const int d = a % 8;
            const std::vector<int> poses = MonsterPoses(a);
            for (size_t i = 0; i < poses.size(); ++i) {
                // Action 43 has direction 3 and the poses 1, 0, so it plays frames 7 and 6. A
                // negative pose picks the lying frame, 19 for direction 3.
                const int frame = poses[i] < 0 ? 16 + d : d * 2 + poses[i];
                YPFActionElemDesc e{static_cast<uint16_t>(frame), kMonsterElemMs, {}};
                // Shadow and tint layer play the same frames for the same time, but only the body
                // carries offsets and events.
                if (o == &body) e.data = ElemBlock(kDirX[d], -24, ElemEvent(a, i, 1));
                action.elems.push_back(e);
            }
        }
        // The idle states play the standing action; the rest states after a step (32, 48 and
        // 64 + direction) hold the step pose.
        for (int s = 0; s < kMonsterStates; ++s) {
            const int d = s % 8;
            // The rest test comes first, so it wins should a state also fall into the lying range.
            // Everything else plays action 32 + direction.
            if (IsMonsterRestState(s))
                o->states.emplace_back().elems = {{1, 0, 100, static_cast<uint16_t>(d * 2 + 1), 0, {}}};
            else if (s >= kMonsterLyingState && s < kMonsterLyingState + 8)
                o->states.emplace_back().elems = {{1, 0, 100, static_cast<uint16_t>(16 + d), 0, {}}};
            else
                o->states.emplace_back().elems = {{0, 0, 100, static_cast<uint16_t>(32 + d), 0, {}}};
        }
    }
    return file.Build();
}

// Returns five files: animated objects, their shadows, still pieces, their shadows, tiles.
// AddLookContent names them by position, so the order must not change. A shadow has the same
// object and frame number as the thing that casts it.
std::vector<Bytes> BuildWorldEntries() {
    std::vector<Bytes> entries;
    // 0: animated objects. 0 a waving banner with a shadow (layer from byte 4), 1 an additive
    // sparkle.
    YPFFileDesc anim, animShadow;
    anim.objects.resize(2);
    // The sparkle has no shadow; its object stays empty in the shadow file so that later numbers
    // still agree.
    animShadow.objects.resize(2);
    YPFObjectDesc &banner = anim.objects[0], &sparkle = anim.objects[1], &bannerShadow = animShadow.objects[0];
    banner.data = {5, 0, 0, 1, 0};
    sparkle.data = {5, 1, 1, 0, 1};
    for (int f = 0; f < 4; ++f) {
        SourceImage img(40, 60, 0, 0);
        Paint p{img};
        p.Box(4, 0, 7, 60, Rgb565(110, 80, 40));
        for (int x = 7; x < 36; ++x) {
            // Each column moves up or down by at most 3 rows, and adding 6 * f shifts the wave
            // along the cloth from frame to frame. Column 7 of frame 0 gives 3 * sin(2.45), about
            // 1.9, so it moves down 2 rows.
            const int wave = static_cast<int>(std::lround(3 * std::sin((x + 6 * f) * 0.35)));
            p.Box(x, 4 + wave, x + 1, 22 + wave, x < 20 ? Rgb565(200, 40, 40) : Rgb565(250, 230, 60));
        }
        YPFFrameDesc frame = YPFFrameDesc::FromImage(img, 5, 59);
        frame.hasDepth = true;
        frame.zHeight = static_cast<int16_t>(13 + 10 * f);  // the banner leans: z follows the frame
        banner.frames.push_back(frame);
        SourceImage shade(40, 10, 0, 0);
        Paint{shade}.Box(0, 2, 36, 8, 0, 16);
        bannerShadow.frames.push_back(YPFFrameDesc::FromImage(shade, 2, 5));
        SourceImage glint(24, 24, 0, 0);
        Paint g{glint};
        g.Ellipse(12, 12, 4 + 2 * f, 4 + 2 * f, Rgb565(40, 60, 120 + 30 * f));
        g.Ellipse(12, 12, 3, 3, Rgb565(120, 160, 255));
        sparkle.frames.push_back(YPFFrameDesc::FromImage(glint, 12, 12));
    }
    // The shadow gets the same action and timing as the banner, which keeps the two in step.
    for (YPFObjectDesc* o : {&banner, &sparkle, &bannerShadow}) {
        YPFActionDesc& action = o->actions.emplace_back();
        for (uint16_t f = 0; f < 4; ++f) action.elems.push_back({f, 150, {0, static_cast<uint8_t>(f), 0}});
        o->states.emplace_back().elems = {{0, 0, 100, 0, 0, {}}};
    }
    // 2: a gate of two states, 0 closed and 1 open, each showing its own frame, with a shadow.
    anim.objects.resize(3);
    // Growing the vectors may move their objects, so banner, sparkle and bannerShadow must not be
    // used from here on.
    animShadow.objects.resize(3);
    YPFObjectDesc &gate = anim.objects[2], &gateShadow = animShadow.objects[2];
    gate.data = {5, 0, 0, 1, 0};
    for (int f = 0; f < 2; ++f) {
        SourceImage img(44, 56, 0, 0);
        Paint p{img};
        p.Box(0, 0, 6, 56, Rgb565(120, 120, 130));
        p.Box(38, 0, 44, 56, Rgb565(120, 120, 130));
        if (f == 0)
            for (int x = 9; x < 36; x += 6) p.Box(x, 6, x + 3, 56, Rgb565(150, 60, 30));
        YPFFrameDesc frame = YPFFrameDesc::FromImage(img, 22, 54);
        frame.hasDepth = true;
        frame.zHeight = 50;
        gate.frames.push_back(frame);
        SourceImage shade(48, 12, 0, 0);
        // The shadow shrinks from the full width to that of one post when the gate is open.
        Paint{shade}.Box(0, 2, f == 0 ? 48 : 12, 10, 0, 16);
        gateShadow.frames.push_back(YPFFrameDesc::FromImage(shade, 4, 6));
    }
    for (YPFObjectDesc* o : {&gate, &gateShadow}) {
        YPFActionDesc& action = o->actions.emplace_back();
        for (uint16_t f = 0; f < 2; ++f) action.elems.push_back({f, 200, {0, static_cast<uint8_t>(f), 0}});
        // State f holds frame f directly instead of playing the action, so the gate changes only
        // with its state.
        for (uint16_t f = 0; f < 2; ++f) o->states.emplace_back().elems = {{1, 0, 100, f, 1000, {}}};
    }
    entries.push_back(anim.Build());
    entries.push_back(animShadow.Build());

    // 2: still pieces. 0 a tree with a shadow, 1 an additive crystal, 2 a rock.
    YPFFileDesc still, stillShadow;
    YPFObjectDesc& pieces = still.objects.emplace_back();
    YPFObjectDesc& pieceShadows = stillShadow.objects.emplace_back();
    {
        SourceImage tree(48, 72, 0, 0);
        Paint p{tree};
        p.Box(20, 40, 28, 72, Rgb565(100, 70, 30));
        p.Ellipse(24, 26, 22, 24, Rgb565(40, 140, 50));
        p.Ellipse(18, 18, 8, 7, Rgb565(80, 180, 80));
        pieces.frames.push_back(WithData(YPFFrameDesc::FromImage(tree, 24, 70), {5, 0, 0, 1, 0}));
        SourceImage crystal(24, 36, 0, 0);
        Paint c{crystal};
        for (int y = 0; y < 36; ++y) {
            // Half the width grows with each second row to 9 at row 18, then shrinks again, which
            // gives a diamond.
            const int w = y < 18 ? y / 2 : (36 - y) / 2;
            c.Box(12 - w, y, 12 + w, y + 1, Rgb565(60, 90, 160));
        }
        pieces.frames.push_back(WithData(YPFFrameDesc::FromImage(crystal, 12, 34), {5, 1, 1, 0, 0}));
        SourceImage rock(32, 20, 0, 0);
        Paint{rock}.Ellipse(16, 11, 15, 9, Rgb565(130, 130, 140));
        pieces.frames.push_back(WithData(YPFFrameDesc::FromImage(rock, 16, 18), {5, 0, 0, 0, 0}));
        // 3: a lamp post that stands apart from the ground (layer byte 1).
        SourceImage lamp(16, 64, 0, 0);
        Paint l{lamp};
        l.Box(6, 10, 10, 64, Rgb565(50, 50, 60));
        l.Ellipse(8, 6, 6, 6, Rgb565(255, 220, 120));
        pieces.frames.push_back(WithData(YPFFrameDesc::FromImage(lamp, 8, 62), {5, 0, 0, 1, 1}));
        SourceImage shade(60, 20, 0, 0);
        Paint{shade}.Ellipse(30, 10, 28, 9, 0, 16);
        // Anchored at 14 instead of the middle, the tree's shadow falls 16 pixels to its right.
        // The other three are centred; one is pushed for every piece so that frame numbers match.
        pieceShadows.frames.push_back(YPFFrameDesc::FromImage(shade, 14, 10));
        pieceShadows.frames.push_back(YPFFrameDesc::FromImage(shade, 30, 10));
        pieceShadows.frames.push_back(YPFFrameDesc::FromImage(shade, 30, 10));
        pieceShadows.frames.push_back(YPFFrameDesc::FromImage(shade, 30, 10));
    }
    entries.push_back(still.Build());
    entries.push_back(stillShadow.Build());

    // 4: the tile set: 1 grass, 2 dirt, 3 water, 4 paving, 5 wall, 6 cave floor.
    YPFFileDesc tiles;
    YPFObjectDesc& set = tiles.objects.emplace_back();
    const uint16_t base[6] = {Rgb565(70, 150, 60),  Rgb565(150, 110, 70), Rgb565(50, 100, 190),
                              Rgb565(150, 150, 150), Rgb565(90, 60, 50), Rgb565(60, 55, 65)};
    const uint16_t spot[6] = {Rgb565(90, 180, 70),  Rgb565(120, 90, 60), Rgb565(110, 160, 230),
                              Rgb565(110, 110, 110), Rgb565(40, 30, 25), Rgb565(85, 80, 95)};
    // The loop counts from 0, so tile number t + 1 has base[t], and the special cases 3 and 4
    // below are paving and wall.
    for (int t = 0; t < 6; ++t) {
        SourceImage img(48, 32, 31, base[t]);
        Paint p{img};
        // Scatters nine spots in a fixed pattern, so each run gives the same tile. For t = 0, k =
        // 3 the spot starts at column 51 % 44 = 7 and row 36 % 29 = 7. The moduli keep all spots
        // inside the 48 x 32 tile.
        for (int k = 0; k < 9; ++k) p.Box((k * 17 + 5 * t) % 44, (k * 11 + 3) % 29, (k * 17 + 5 * t) % 44 + 3, (k * 11 + 3) % 29 + 2, spot[t]);
        if (t == 3) {
            p.Box(0, 15, 48, 16, spot[t]);
            p.Box(23, 0, 24, 15, spot[t]);
        }
        if (t == 4) {
            // Courses of bricks, offset every other row.
            for (int row = 0; row < 4; ++row) {
                p.Box(0, row * 8 + 7, 48, row * 8 + 8, spot[t]);
                // Joints stand at columns 0 and 24 in even rows, at 12 and 36 in odd ones.
                for (int x = (row % 2) * 12; x < 48; x += 24) p.Box(x, row * 8, x + 1, row * 8 + 7, spot[t]);
            }
        }
        set.frames.push_back(YPFFrameDesc::FromImage(img, 0, 0));
    }
    entries.push_back(tiles.Build());
    return entries;
}

// Three gold coins, stacked.
void AddMoneyIcon(YPFFileDesc& file) {
    // Pads the list with empty objects so that the one added below gets number kMoneyIconObject.
    // It would cut off icons if the file already held more than that.
    file.objects.resize(kMoneyIconObject);
    SourceImage img(32, 32, 0, 0);
    Paint p{img};
    // Painted from the bottom up, each coin 6 rows higher and covering part of the one before.
    for (int coin = 0; coin < 3; ++coin) {
        p.Ellipse(16, 24 - coin * 6, 11, 5, Rgb565(150, 110, 20));
        p.Ellipse(16, 23 - coin * 6, 10, 4, Rgb565(240, 200, 50));
    }
    YPFObjectDesc& money = file.objects.emplace_back();
    money.frames.push_back(YPFFrameDesc::FromImage(img, 0, 0));
    money.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
}

std::vector<Bytes> BuildIconEntries() {
    // Pictures of ids 0x8000 + i: 0 a sword, 1 a potion, 2 a shield, 3 a gem, 4 a ring.
    auto picture = [](int i, int size) {
        SourceImage img(size, size, 0, 0);
        Paint p{img};
        // All shapes are laid out for 32 pixels and scaled; at size 24 the factor is 0.75, so the
        // sword's end at 26 moves to 19.5.
        const double s = size / 32.0;
        switch (i) {
            case 0:
                p.Line(6 * s, 26 * s, 26 * s, 6 * s, 4 * s, Rgb565(230, 230, 240));
                p.Line(4 * s, 22 * s, 10 * s, 28 * s, 3 * s, Rgb565(120, 80, 30));
                break;
            case 1:
                p.Ellipse(16 * s, 20 * s, 10 * s, 10 * s, Rgb565(230, 230, 240));
                p.Box(static_cast<int>(13 * s), static_cast<int>(3 * s), static_cast<int>(19 * s), static_cast<int>(11 * s), Rgb565(140, 100, 60));
                break;
            case 2:
                p.Box(static_cast<int>(6 * s), static_cast<int>(4 * s), static_cast<int>(26 * s), static_cast<int>(28 * s), Rgb565(100, 100, 110));
                p.Box(static_cast<int>(9 * s), static_cast<int>(7 * s), static_cast<int>(23 * s), static_cast<int>(25 * s), Rgb565(230, 230, 240));
                break;
            case 3:
                for (int y = 0; y < size; ++y) {
                    const int w = std::min(y, size - y) / 2;
                    p.Box(size / 2 - w, y, size / 2 + w, y + 1, Rgb565(230, 230, 240));
                }
                break;
            // Also drawn for any number above 4, should kIconCount be larger than the list of
            // pictures.
            default:
                p.Ellipse(16 * s, 16 * s, 11 * s, 11 * s, Rgb565(230, 190, 40));
                // Level 0 clears the middle of the disc and leaves a ring.
                p.Ellipse(16 * s, 16 * s, 7 * s, 7 * s, 0, 0);
                break;
        }
        return img;
    };
    std::vector<Bytes> entries;
    // The ground pictures are the frames of one object, frame i for id 0x8000 + i.
    YPFFileDesc ground;
    YPFObjectDesc& lying = ground.objects.emplace_back();
    for (int i = 0; i < kIconCount; ++i) lying.frames.push_back(YPFFrameDesc::FromImage(picture(i, 24), 12, 12));
    lying.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
    entries.push_back(ground.Build());
    // Entries 1 and 3 hold the pictures in 32 and 40 pixels, entries 2 and 4 the tint shapes of
    // the same sizes. The ring has no pixel of the tint colour, so its shapes are empty.
    for (int entry = 1; entry < 5; ++entry) {
        YPFFileDesc file;
        for (int i = 0; i < kIconCount; ++i) {
            YPFObjectDesc& o = file.objects.emplace_back();
            const SourceImage img = picture(i, entry >= 3 ? 40 : 32);
            const bool layer = entry == 2 || entry == 4;
            o.frames.push_back(YPFFrameDesc::FromImage(layer ? LayerOf(img, Rgb565(230, 230, 240)) : img, 0, 0));
            o.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
        }
        if (entry == 1) AddMoneyIcon(file);
        entries.push_back(file.Build());
    }
    return entries;
}


Bytes BuildPreviewSprite(int sex) {
    // The last frame, 15 or 13 by sex, is the figure at rest; the frames before it cycle through
    // standing and the two steps.
    const int base = sex == 0 ? 15 : 13;
    YPFFileDesc file;
    file.objects.resize(3);
    YPFObjectDesc &figure = file.objects[0], &hairs = file.objects[1], &layers = file.objects[2];
    for (int f = 0; f <= base; ++f) {
        SourceImage img = BodyFrame(sex, 0, 2, f == base ? 0 : f % 3);
        Paint p{img};
        // BodyFrame leaves out the head, so a plain face is added here for the hair to sit on.
        p.Ellipse(kW / 2.0, kFoot - 46, 8, 9, Rgb565(240, 196, 150));
        figure.frames.push_back(YPFFrameDesc::FromImage(img, kW / 2, kFoot));
    }
    // Both states hold the resting frame. Action 0 holds it too, while action 1 plays frames 0 and
    // 1 and comes back to it.
    for (uint16_t s = 0; s < 2; ++s) figure.states.emplace_back().elems = {{1, 0, 100, static_cast<uint16_t>(base), 0, {}}};
    figure.actions.push_back({{}, {}, {{static_cast<uint16_t>(base), 100, {}}}});
    figure.actions.push_back({{}, {}, {{0, 80, {}}, {1, 80, {}}, {static_cast<uint16_t>(base), 80, {}}}});
    for (int hair = 0; hair < 4; ++hair) {
        SourceImage head = HeadFrame(sex, hair, 2, 0);
        // Only the hair: the face belongs to the figure.
        const SourceImage shape = LayerOf(head, Rgb565(224, 224, 224));
        SourceImage coloured = shape;
        // LayerOf turned the shape white, so the hair colour is put back. Painting the empty
        // pixels too does no harm, as their level stays 0.
        for (size_t i = 0; i < coloured.colour.size(); ++i) coloured.colour[i] = Rgb565(224, 224, 224);
        // A flat depth plane: drawn with depth, the shape marks the pixels its colour layer tints.
        YPFFrameDesc hairFrame = YPFFrameDesc::FromImage(coloured, kW / 2, kFoot);
        hairFrame.hasDepth = true;
        hairs.frames.push_back(hairFrame);
        layers.frames.push_back(YPFFrameDesc::FromImage(shape, kW / 2, kFoot));
    }
    return file.Build();
}


void AddLookContent(int slot, ArchiveWriter& archive) {
    // First slot of each sex: bodies from 14 and 60, heads from 106 and 121. Slot 61 is thus body
    // 1 of sex 1.
    const int sexBase[2] = {14, 60}, headBase[2] = {106, 121};
    for (int sex = 0; sex < 2; ++sex) {
        const int body = slot - sexBase[sex];
        if (body >= 0 && body < kBodiesPerSex) {
            archive.Add(u"BodyOrder.bin", BuildDrawOrderTable());
            archive.Add(u"BodySprite.ypf", BuildBodySprite(sex, body));
        }
        const int hair = slot - headBase[sex];
        if (hair >= 0 && hair < kHeadsPerSex) archive.Add(u"Head.ypf", BuildHeadSprite(sex, hair));
    }
    // Weapons and shields count from 1, so slot 136 is weapon 1 and slot 191 is shield 1.
    if (slot > 135 && slot <= 135 + kWeapons) archive.Add(u"Weapon.ypf", BuildWeaponSprite(slot - 135));
    if (slot > 190 && slot <= 190 + kShields) archive.Add(u"Shield.ypf", BuildShieldSprite(slot - 190));
    for (uint16_t code : kMonsterCodes) {
        // Ten monster codes share a slot: 16385 goes to slot 214 as index 1, 16397 to slot 215 as
        // index 3.
        if (214 + (code - 16384) / 10 != slot) continue;
        // Entries are numbered by name: fill every entry up to this one.
        const int index = (code - 16384) % 10;
        for (int i = 0; i <= index; ++i) {
            const std::string name = "Monster" + std::to_string(i) + ".ypf";
            // Empty fillers go in only where no entry exists, so a monster added earlier is kept,
            // and Add replaces a filler when its own monster comes later. The index has one digit,
            // so name order equals number order.
            if (i == index) archive.Add(name, BuildMonsterSprite(code));
            else if (archive.EntryNumber(name) < 0) archive.Add(name, {});
        }
    }
    if (slot == 240) {
        // The portraits of the object information: entry (code - 16384) / 10, object
        // (code - 16384) % 10, frame 0 facing the viewer and anchored on its middle.
        std::vector<YPFFileDesc> portraits;
        for (uint16_t code : kMonsterCodes) {
            const size_t entry = static_cast<size_t>((code - 16384) / 10);
            const size_t object = static_cast<size_t>((code - 16384) % 10);
            // Grown on demand, so codes may come in any order; gaps remain as files or objects
            // without frames.
            if (portraits.size() <= entry) portraits.resize(entry + 1);
            if (portraits[entry].objects.size() <= object) portraits[entry].objects.resize(object + 1);
            const int kind = code == 16384 ? 0 : code == 16385 ? 1 : code == 16386 ? 2 : 3;
            const SourceImage face = MonsterFrame(kind, 2, 0);
            portraits[entry].objects[object].frames.push_back(YPFFrameDesc::FromImage(face, face.width / 2, face.height / 2));
        }
        for (size_t entry = 0; entry < portraits.size(); ++entry)
            archive.Add(std::to_string(entry) + "Portrait.ypf", portraits[entry].Build());
    }
    if (slot == 200) {
        // The leading digit fixes the sort order and with it the entry number. The names must
        // follow the order in which BuildWorldEntries pushes its files.
        const char* names[5] = {"0Animated.ypf", "1AnimShadows.ypf", "2Pieces.ypf", "3PieceShadows.ypf", "4Tiles.ypf"};
        std::vector<Bytes> entries = BuildWorldEntries();
        for (int i = 0; i < 5; ++i) archive.Add(names[i], std::move(entries[static_cast<size_t>(i)]));
    }
    if (slot == 2) {
        const char* names[5] = {"0Ground.ypf", "1Icons.ypf", "2IconTints.ypf", "3Equip.ypf", "4EquipTints.ypf"};
        std::vector<Bytes> entries = BuildIconEntries();
        for (int i = 0; i < 5; ++i) archive.Add(names[i], std::move(entries[static_cast<size_t>(i)]));
        // Entries 5 and 6 come from other builders; the digit in each name again decides its
        // place.
        archive.Add(u"5Spells.ypf", BuildLastingIcons(0));
        archive.Add(u"6Skills.ypf", BuildSkillIconEntry());
    }
}

}  // namespace worldgen
