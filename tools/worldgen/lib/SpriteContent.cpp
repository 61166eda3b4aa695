/*
 * Draws the generated world's pointer and effect sprites from character patterns and simple
 * geometry, and hands out the draw-order table for body archives. The drawing helpers return a
 * SourceImage with alpha from 0 to 31; Centred or FromImage makes it a frame with an anchor, and
 * states and actions then refer to frames by index. Frame order within an object is therefore part
 * of its meaning. AddSpriteContent picks what an archive receives by its slot.
 */
#include "tools/worldgen/lib/SpriteContent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

const char* const kArrow[] = {
    "X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
    "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
    "XoooooooooX.", "XooooooXXXXX", "XoooXooX....", "XooXXooX....", "XoX.XooX....",
    "XX...XooX...", "X....XooX...", "......XooX..", "......XooX..", ".......XX...",
};

// A picture from rows of characters: 'X' the outline colour, 'o' the fill, anything else clear.
SourceImage FromPattern(const char* const* rows, int32_t height, uint16_t outline, uint16_t fill) {
    // The first row sets the width for all, so each row must be at least that long; the arrow's
    // are 12 characters each.
    const int32_t width = static_cast<int32_t>(std::string(rows[0]).size());
    SourceImage image(width, height, 0, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const char c = rows[y][x];
            if (c == 'X' || c == 'o') {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = c == 'X' ? outline : fill;
            }
        }
    return image;
}

SourceImage Arrow(uint16_t fill, int32_t shift = 0) {
    SourceImage arrow = FromPattern(kArrow, 20, Rgb565(0, 0, 0), fill);
    if (shift == 0) return arrow;
    // The canvas grows by the shift, so the arrow moves right and down while the anchor stays at
    // 0, 0. With shift 2 the 12 by 20 arrow becomes 14 by 22.
    SourceImage moved(arrow.width + shift, arrow.height + shift, 0, 0);
    for (int32_t y = 0; y < arrow.height; ++y)
        for (int32_t x = 0; x < arrow.width; ++x) {
            moved.Alpha(x + shift, y + shift) = arrow.Alpha(x, y);
            moved.Colour(x + shift, y + shift) = arrow.Colour(x, y);
        }
    return moved;
}

SourceImage Cross(uint16_t colour) {
    SourceImage image(21, 21, 0, colour);
    for (int32_t i = 0; i < 21; ++i) {
        // Leaves the middle of both arms open, so the aimed-at spot stays visible.
        if (i >= 8 && i <= 12) continue;
        image.Alpha(10, i) = image.Alpha(i, 10) = 31;
    }
    for (int32_t y = 0; y < 21; ++y)
        for (int32_t x = 0; x < 21; ++x) {
            const double d = std::hypot(x - 10.0, y - 10.0);
            // Adds a thin circle over the arms: the pixel at 18, 10 lies 8 from the centre and is
            // lit.
            if (d > 7.5 && d < 9.0) image.Alpha(x, y) = 31;
        }
    return image;
}

// A disc with a soft edge: full level inside, fading over its last two pixels.
SourceImage Disc(int32_t radius, uint16_t colour, uint8_t level = 31) {
    // An odd size gives the disc a true centre pixel, which Centred then uses as the anchor.
    const int32_t size = 2 * radius + 1;
    SourceImage image(size, size, 0, colour);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - radius, y - radius);
            // With radius 6 and level 31, distance 4 or less gives 31, distance 5 gives 15.5
            // rounded to 16, and distance 6 gives 0. The clamp keeps the corners, which lie beyond
            // the radius, at 0.
            const double edge = std::clamp((radius - d) / 2.0, 0.0, 1.0);
            image.Alpha(x, y) = static_cast<uint8_t>(std::lround(edge * level));
        }
    return image;
}

// A ring of eight dots with one bright dot at `step`.
SourceImage Ring(int32_t step, uint16_t dim, uint16_t bright) {
    SourceImage image(25, 25, 0, dim);
    for (int32_t k = 0; k < 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        // The dots start at the right and run clockwise, since y grows downward: dot 1 is centred
        // on 18, 18. Each is 5 pixels square and reaches at most coordinate 23, inside the 25
        // pixel image.
        const int32_t cx = 12 + static_cast<int32_t>(std::lround(9 * std::cos(a)));
        const int32_t cy = 12 + static_cast<int32_t>(std::lround(9 * std::sin(a)));
        for (int32_t y = cy - 2; y <= cy + 2; ++y)
            for (int32_t x = cx - 2; x <= cx + 2; ++x) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = k == step ? bright : dim;
            }
    }
    return image;
}

// A wedge pointing in direction `dir` (0 = south, turning clockwise in steps of 45 degrees).
SourceImage Pointer(int32_t dir, uint16_t colour) {
    SourceImage image(31, 31, 0, colour);
    const double a = dir * 3.14159265358979 / 4;
    // Unit vector of the direction on screen: 0 gives (0, 1), down; 2 gives (-1, 0), left.
    const double ux = -std::sin(a), uy = std::cos(a);
    for (int32_t y = 0; y < 31; ++y)
        for (int32_t x = 0; x < 31; ++x) {
            const double px = x - 15.0, py = y - 15.0;
            const double along = px * ux + py * uy;
            // Splits the offset from the centre into distance along the direction and distance to
            // either side of it.
            const double across = std::abs(px * uy - py * ux);
            // The half-width shrinks linearly to nothing at the tip, 14 ahead. Level with the
            // centre it is 4.9, so direction 0 lights 9 pixels in that row.
            if (along > -12 && along < 14 && across < (14 - along) * 0.35) image.Alpha(x, y) = 31;
        }
    return image;
}

YPFFrameDesc Centred(const SourceImage& image, int16_t z = 0) {
    YPFFrameDesc f = YPFFrameDesc::FromImage(image, image.width / 2, image.height / 2);
    // A z of 0 means no depth: the frame's depth fields are left untouched.
    if (z) {
        f.hasDepth = true;
        f.depthMode = 3;
        f.zHeight = z;
    }
    return f;
}

// Object whose state 0 loops action 0 over frames first..first + count - 1.
void AddLoopingAction(YPFObjectDesc& o, uint16_t first, uint16_t count, uint32_t ms) {
    YPFActionDesc& action = o.actions.emplace_back();
    for (uint16_t i = 0; i < count; ++i) action.elems.push_back({static_cast<uint16_t>(first + i), ms, {}});
    // Points the new state at the action just added. State 0 and action 0 hold only if the object
    // had neither before the call.
    o.states.emplace_back().elems = {{0, 0, 100, static_cast<uint16_t>(o.actions.size() - 1), 0, {}}};
}

}  // namespace

std::vector<uint8_t> BuildCursorSprite() {
    YPFFileDesc file;
    YPFObjectDesc& o = file.objects.emplace_back();
    const uint16_t white = Rgb565(255, 255, 255);
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(white), 0, 0));                       // 0 arrow
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(Rgb565(255, 214, 64)), 0, 0));        // 1 use
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(Rgb565(255, 80, 64)), 0, 0));         // 2 attack
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(Rgb565(96, 224, 96)), 0, 0));         // 3 talk
    // The anchor is the centre of the 21 pixel cross, while the arrows are anchored at their tip
    // in the top left corner.
    o.frames.push_back(YPFFrameDesc::FromImage(Cross(Rgb565(255, 64, 64)), 10, 10));       // 4 target
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(Rgb565(160, 200, 255), 1), 0, 0));    // 5 pressed
    o.frames.push_back(YPFFrameDesc::FromImage(Arrow(Rgb565(96, 144, 255), 2), 0, 0));     // 6 pressed more
    // Shapes by state: 0 arrow, 1 and 3 arrow (their animations are the actions), 2 use,
    // 4 attack, 5 talk, 6 target.
    const uint16_t stateFrame[7] = {0, 0, 1, 0, 2, 3, 4};
    // A leading 1 makes the state show a frame directly, where AddLoopingAction's 0 names an
    // action. State 4, for instance, shows frame 2, the attack arrow.
    for (uint16_t f : stateFrame) o.states.emplace_back().elems = {{1, 0, 100, f, 0, {}}};
    // Actions 1 and 3: a short press; 0 and 2 a single frame so that the numbers line up.
    o.actions.push_back({{}, {}, {{0, 100, {}}}});
    // The arrow dips through the two shifted frames and back: 5, 6, 5, for 180 ms in all.
    o.actions.push_back({{}, {}, {{5, 60, {}}, {6, 60, {}}, {5, 60, {}}}});
    o.actions.push_back({{}, {}, {{0, 100, {}}}});
    // Flickers between the target cross and the attack arrow, ending on the cross.
    o.actions.push_back({{}, {}, {{4, 80, {}}, {2, 80, {}}, {4, 80, {}}}});
    return file.Build();
}

std::vector<uint8_t> BuildEffectSprites(int archive) {
    YPFFileDesc file;
    file.cellSize = 4;
    const uint16_t hue[3][2] = {{Rgb565(255, 160, 32), Rgb565(255, 255, 160)},
                                {Rgb565(64, 160, 255), Rgb565(200, 240, 255)},
                                {Rgb565(96, 255, 96), Rgb565(230, 255, 200)}};
    // The remainder picks one of three colour pairs, so archive 3 would look like archive 0. The
    // number must not be negative.
    const uint16_t dim = hue[archive % 3][0], bright = hue[archive % 3][1];

    // 0: an additive glow that swells and fades.
    YPFObjectDesc& glow = file.objects.emplace_back();
    glow.data = {1, 1};
    // Radii run from 6 to 16 while the peak alpha falls from 31 to 11. Each frame is anchored at
    // its own centre, so the glow swells around a fixed point.
    for (int32_t i = 0; i < 6; ++i) glow.frames.push_back(Centred(Disc(6 + 2 * i, bright, static_cast<uint8_t>(31 - 4 * i))));
    AddLoopingAction(glow, 0, 6, 90);

    // 1: a spinning ring sorted in depth with the world's objects.
    YPFObjectDesc& ring = file.objects.emplace_back();
    // Finish one object before adding the next: growing the list may move earlier objects and
    // leave their references dangling.
    ring.data = {4, 5};
    // Frame i lights dot i, so playing the frames in order turns the ring once in 560 ms.
    for (int32_t i = 0; i < 8; ++i) ring.frames.push_back(Centred(Ring(i, dim, bright), 12));
    AddLoopingAction(ring, 0, 8, 70);

    // 2: a pulse whose middle repeats once or twice.
    YPFObjectDesc& pulse = file.objects.emplace_back();
    pulse.data = {0, 0};
    for (int32_t i = 0; i < 4; ++i) pulse.frames.push_back(Centred(Disc(4 + 3 * i, dim)));
    AddLoopingAction(pulse, 0, 4, 120);
    // Must follow AddLoopingAction, which creates actions[0].
    pulse.actions[0].loops[0] = {1, 2, 1, 2};

    // 3: a pointer with one state per facing direction.
    YPFObjectDesc& facing = file.objects.emplace_back();
    facing.data = {0, 0};
    for (int32_t d = 0; d < 8; ++d) {
        facing.frames.push_back(Centred(Pointer(d, d == 0 ? bright : dim)));
        // State number, frame number and direction are the same value here, so a facing can be
        // used directly as the state. Only south is drawn in the bright colour.
        facing.states.emplace_back().elems = {{1, 0, 100, static_cast<uint16_t>(d), 0, {}}};
    }
    return file.Build();
}

std::vector<uint8_t> BuildEmptyDrawOrderTable() { return {0, 0, 0, 0}; }

void AddSpriteContent(int slot, ArchiveWriter& archive) {
    // Slots 10 to 12 become effect archives 0 to 2. The two slot ranges do not overlap, so a call
    // adds at most one entry.
    if (slot >= 10 && slot <= 12) archive.Add(u"Effect.ypf", BuildEffectSprites(slot - 10));
    if (slot >= 14 && slot <= 105) archive.Add(u"BodyOrder.bin", BuildEmptyDrawOrderTable());
}

}  // namespace worldgen
