/*
 * Draws user-interface sprites in memory and packs them as YPF files. The Add functions each
 * append one object to a file description, so the order of calls fixes the object numbers. Images
 * come from PanelImage, CaptionButton or direct pixel writes, and YPFFrameDesc::FromImage turns
 * them into frames. Animated sprites also get actions, which list frame numbers with durations,
 * and states, which refer to a frame or an action by number. Each Build function fills a fresh
 * description and returns its bytes.
 */
#include "tools/worldgen/lib/UiSprites.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace worldgen {

namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 bits ('#' set) per character.
const char* Glyph(char c) {
    // The rows follow each other without separators, so the pixel at (col, row) is character row *
    // 5 + col. The full bar of 'A' in row 3 is characters 15 to 19. A changed glyph must keep all
    // 35 characters, trailing spaces included, because DrawCaptionText reads all of them.
    switch (c) {
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'B': return "#### #   ##   ##### #   ##   ##### ";
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'F': return "######    #    #### #    #    #    ";
    case 'G': return " ### #   ##    # ####   ##   # ####";
    case 'H': return "#   ##   ##   #######   ##   ##   #";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'J': return "  ###   #    #    #    ##   # ###  ";
    case 'K': return "#   ##  # # #  ##   # #  #  # #   #";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'M': return "#   ### ### # ##   ##   ##   ##   #";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'Q': return " ### #   ##   ##   ## # ##  #  ## #";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'S': return " #####    #     ###     #    ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    case 'V': return "#   ##   ##   ##   ##   # # #   #  ";
    case 'W': return "#   ##   ##   ## # ## # ### ###   #";
    case 'X': return "#   ##   # # #   #   # # #   ##   #";
    case 'Y': return "#   ##   # # #   #    #    #    #  ";
    case 'Z': return "#####    #   #   #   #   #    #####";
    case '0': return " ### #   ##  ### # ###  ##   # ### ";
    case '1': return "  #   ##    #    #    #    #   ### ";
    case '2': return " ### #   #    #  ##  #   #    #####";
    case '3': return " ### #   #    #  ##     ##   # ### ";
    case '4': return "   #   ##  # # #  # #####   #    # ";
    case '5': return "######    ####     #    ##   # ### ";
    case '6': return "  ##  #   #    #### #   ##   # ### ";
    case '7': return "#####    #   #   #   #    #    #   ";
    case '8': return " ### #   ##   # ### #   ##   # ### ";
    case '9': return " ### #   ##   # ####    #   #  ##  ";
    case '+': return "       #    #  #####  #    #       ";
    case '<': return "   #   #   #   #     #     #     # ";
    case '>': return " #     #     #     #   #   #   #   ";
    default: return nullptr;
    }
}

constexpr uint16_t kFace = Rgb565(70, 86, 120);
constexpr uint16_t kHover = Rgb565(92, 112, 156);
constexpr uint16_t kPressed = Rgb565(46, 58, 84);
constexpr uint16_t kDisabled = Rgb565(80, 80, 84);
constexpr uint16_t kEdge = Rgb565(200, 210, 230);
constexpr uint16_t kInk = Rgb565(255, 255, 255);
constexpr uint16_t kGreyInk = Rgb565(150, 150, 150);

}  // namespace

// A character takes 6 pixels, 5 for the glyph and 1 for the gap, and the last gap is dropped: "OK"
// is 2 * 6 - 1 = 11 wide. The empty caption is handled apart, as the formula would give -1.
int32_t CaptionWidth(const std::string& caption) {
    return caption.empty() ? 0 : static_cast<int32_t>(caption.size()) * 6 - 1;
}

void DrawCaptionText(SourceImage& image, const std::string& text, int32_t left, int32_t top, int32_t scale,
                     uint16_t ink, int32_t inset) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char* g = Glyph(text[i]);
        // The position comes from i, so a character without a glyph still takes up its cell.
        if (!g) continue;
        for (int32_t row = 0; row < 7 * scale; ++row)
            for (int32_t col = 0; col < 5 * scale; ++col) {
                const int32_t x = left + static_cast<int32_t>(i) * 6 * scale + col;
                const int32_t y = top + row;
                // Dividing by scale repeats each glyph pixel: at scale 2, target rows 4 and 5 both
                // read glyph row 2. The bounds test also clips text that starts left of or above
                // the image, so a negative left or top is allowed.
                if (g[row / scale * 5 + col / scale] == '#' && x >= inset && y >= inset && x < image.width - inset &&
                    y < image.height - inset) {
                    image.Colour(x, y) = ink;
                    // Alpha is set along with the colour, so that the letters also show on an
                    // image that starts out transparent.
                    image.Alpha(x, y) = 31;
                }
            }
    }
}

SourceImage CaptionButton(const std::string& caption, int32_t w, int32_t h, int look) {
    // In the order of the looks, which serve as the index; the clamp gives an out-of-range look
    // the nearest fill.
    const uint16_t fills[] = {kFace, kHover, kPressed, kDisabled};
    SourceImage image = PanelImage(w, h, fills[std::clamp(look, 0, 3)], kEdge);
    // The pressed caption moves one pixel right and down. "OK" on a 72 x 22 button starts at ((72
    // - 11) / 2, (22 - 7) / 2) = (30, 7), and at (31, 8) when pressed.
    const int32_t shift = look == 2 ? 1 : 0;
    const int32_t left = (w - CaptionWidth(caption)) / 2 + shift;
    const int32_t top = (h - kCaptionHeight) / 2 + shift;
    // The inset of 1 protects the edge: a caption wider than the button gets a negative left and
    // is cut inside the border.
    DrawCaptionText(image, caption, left, top, 1, look == 3 ? kGreyInk : kInk, 1);
    return image;
}

void AddButtonObject(YPFFileDesc& file, const std::string& caption, int32_t w, int32_t h) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int look = 0; look < 4; ++look) object.frames.push_back(YPFFrameDesc::FromImage(CaptionButton(caption, w, h, look), 0, 0));
}

void AddRadioItemObject(YPFFileDesc& file, const std::string& caption, int32_t w, int32_t h) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int frame = 0; frame < 8; ++frame) {
        // The marks add four characters, so the selected text is 24 pixels wider than the caption,
        // and w has to leave room for that.
        const std::string text = frame < 4 ? caption : "> " + caption + " <";
        object.frames.push_back(YPFFrameDesc::FromImage(CaptionButton(text, w, h, frame % 4), 0, 0));
    }
}

void AddFrameObject(YPFFileDesc& file, int32_t piece, uint16_t edge, uint16_t fill) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < 9; ++f) {
        // The eight border pieces are identical; the centre differs by its plain fill and slightly
        // lower alpha.
        SourceImage image(piece, piece, f == 8 ? 28 : 31, f == 8 ? fill : edge);
        if (f < 8)
            for (int32_t y = 0; y < piece; ++y)
                for (int32_t x = 0; x < piece; ++x)
                    if ((x + y) % 4 == 0) image.Colour(x, y) = fill;
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
}

// The edge is painted over the fill, inside w x h, so the usable interior is w - 2 by h - 2.
SourceImage PanelImage(int32_t w, int32_t h, uint16_t fill, uint16_t edge) {
    SourceImage image(w, h, 31, fill);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) image.Colour(x, y) = edge;
    return image;
}

void AddPanelObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge) {
    YPFObjectDesc& object = file.objects.emplace_back();
    // 0x0841 adds 1 to red, 2 to green and 1 to blue in 5-6-5 format, about the same step in each.
    // The fill needs room for n - 1 such steps, or a full channel carries into its neighbour.
    for (int f = 0; f < n; ++f)
        object.frames.push_back(YPFFrameDesc::FromImage(
            PanelImage(w, h, static_cast<uint16_t>(fill + (n > 1 ? f * 0x0841 : 0)), edge), 0, 0));
}

void AddStretchLabelObject(YPFFileDesc& file, int32_t h, uint16_t fill, uint16_t edge) {
    constexpr int32_t kCap = 8;
    constexpr int32_t kMiddle = 8;
    YPFObjectDesc& object = file.objects.emplace_back();
    SourceImage left = PanelImage(kCap, h, fill, edge);
    SourceImage right = PanelImage(kCap, h, fill, edge);
    SourceImage middle = PanelImage(kMiddle, h, fill, edge);
    // The caps keep their outer edge, the middle only its top and bottom, so the pieces join.
    for (int32_t y = 1; y + 1 < h; ++y) {
        left.Colour(kCap - 1, y) = fill;
        right.Colour(0, y) = fill;
        middle.Colour(0, y) = fill;
        middle.Colour(kMiddle - 1, y) = fill;
    }
    // The order here sets the frame numbers: 0 left, 1 middle, 2 right.
    for (const SourceImage* piece : {&left, &middle, &right}) object.frames.push_back(YPFFrameDesc::FromImage(*piece, 0, 0));
}

void AddCurtainObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < n; ++f) {
        // The width each half still covers.
        const int32_t half = n > 1 ? (w / 2) * (n - 1 - f) / (n - 1) : w / 2;
        SourceImage image(w, h, 0, 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const bool covered = x < half || x >= w - half;
                // Skipped pixels keep alpha 0 from the constructor; that is the opening between
                // the halves.
                if (!border && !covered) continue;
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = border ? edge : fill;
            }
        }
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
}

void AddSlideObject(YPFFileDesc& file, int32_t w, int32_t h, int n, uint16_t fill, uint16_t edge) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < n; ++f) {
        // With h = 20 and n = 5 the strip is 2, 5, 10, 15 and 20 rows high. The minimum of 2
        // leaves room for a top and a bottom edge, so h itself must be at least 2 or top becomes
        // negative.
        const int32_t covered = n > 1 ? std::max<int32_t>(2, h * f / (n - 1)) : h;
        const int32_t top = h - covered;
        // The image stays w x h in each frame, so the panel rises in place without a change of
        // anchor.
        SourceImage image(w, h, 0, 0);
        for (int32_t y = top; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // The upper edge follows top and moves up with the strip. The inside gets a lower
                // alpha than the edge.
                const bool border = x == 0 || y == top || x == w - 1 || y == h - 1;
                image.Alpha(x, y) = border ? 31 : 20;
                image.Colour(x, y) = border ? edge : fill;
            }
        }
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
}

std::vector<uint8_t> BuildAlertButtons() {
    YPFFileDesc file;
    AddButtonObject(file, "OK", 72, 22);
    AddButtonObject(file, "CANCEL", 72, 22);
    return file.Build();
}

std::vector<uint8_t> BuildAlertFrame() {
    YPFFileDesc file;
    AddFrameObject(file, 8, Rgb565(150, 160, 190), Rgb565(20, 24, 40));
    return file.Build();
}

std::vector<uint8_t> BuildThreeAlertButtons() {
    YPFFileDesc file;
    AddButtonObject(file, "YES", 64, 22);
    AddButtonObject(file, "NO", 64, 22);
    AddButtonObject(file, "CANCEL", 64, 22);
    return file.Build();
}

std::vector<uint8_t> BuildMoneyButton() {
    YPFFileDesc file;
    AddButtonObject(file, "GOLD", kMoneyButtonWidth, kMoneyButtonHeight);
    return file.Build();
}

// Call it once the frames are in place, on an object without actions or states: it lists the
// frames present now, and the state names action 0.
void LoopAllFrames(YPFObjectDesc& object, uint32_t ms) {
    YPFActionDesc& action = object.actions.emplace_back();
    for (size_t f = 0; f < object.frames.size(); ++f) action.elems.push_back({static_cast<uint16_t>(f), ms, {}});
    object.states.emplace_back().elems = {{0, 0, 100, 0, 0, {}}};
}

namespace {

// The walk marker facing direction d (0 N, 1 E, 2 S, 3 W, then the diagonals clockwise from
// NE): a diamond edge and an arrow from the centre towards d, in the shade `level` of yellow.
YPFFrameDesc WalkMarkerFrame(int d, int level) {
    constexpr int32_t kWidth = 44, kHeight = 24;
    constexpr int32_t cx = kWidth / 2, cy = kHeight / 2;
    constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    SourceImage image(kWidth, kHeight, 0, 0);
    // Levels 0, 1 and 2 give 140, 178 and 216. Level 3 would still fit a byte with 254; level 4
    // would wrap.
    const uint8_t shade = static_cast<uint8_t>(140 + level * 38);
    const uint16_t edge = Rgb565(shade, shade, 40), arrow = Rgb565(shade, static_cast<uint8_t>(shade / 2), 30);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // |x| / 22 + |y| / 12 = 1 on the edge: two pixels thick.
            const int32_t r = std::abs(x - cx) * 12 + std::abs(y - cy) * 22;
            if (r >= 12 * 22 - 44 && r <= 12 * 22) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = edge;
            }
        }
    // The arrow: a line from the centre, a head of three pixels at its end.
    for (int t = 0; t <= 8; ++t) {
        // x moves two pixels for each row of y, close to the proportions of the 44 x 24 diamond.
        // Diagonal arrows cross the edge, at t = 5 with 120 + 110 = 230, so the arrow is drawn
        // second to stay on top.
        const int32_t x = cx + kDx[d] * t * 2, y = cy + kDy[d] * t;
        for (int32_t w = -1; w <= 1; ++w) {
            // The head widens across the arrow: sideways when it has a vertical part, up and down
            // for east and west. The arrow spans x 5 to 39 and y 4 to 20, so the clamps matter
            // only if the sizes change.
            const int32_t px = std::clamp(x + w * (kDy[d] != 0 ? 1 : 0), 0, kWidth - 1);
            const int32_t py = std::clamp(y + w * (kDy[d] == 0 ? 1 : 0), 0, kHeight - 1);
            if (w == 0 || t >= 6) {
                image.Alpha(px, py) = 31;
                image.Colour(px, py) = arrow;
            }
        }
    }
    return YPFFrameDesc::FromImage(image, cx, cy);
}

}  // namespace

std::vector<uint8_t> BuildWalkMarker() {
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int d = 0; d < 8; ++d) {
        object.frames.push_back(WalkMarkerFrame(d, 2));
        // The leading 1 makes the number a frame; LoopAllFrames uses 0 there, for an action. Frame
        // and state are added together, so both have index d.
        object.states.emplace_back().elems = {{1, 0, 100, static_cast<uint16_t>(d), 0, {}}};
    }
    return file.Build();
}

std::vector<uint8_t> BuildAnimatedWalkMarker() {
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int d = 0; d < 8; ++d) {
        YPFActionDesc& action = object.actions.emplace_back();
        for (int level = 0; level < 3; ++level) {
            // The frame number is taken before the frame is added, so it is the index that frame
            // will get: d = 2, level 1 gives 7. Swapping the two lines would shift each number by
            // one.
            action.elems.push_back({static_cast<uint16_t>(object.frames.size()), 120, {}});
            object.frames.push_back(WalkMarkerFrame(d, level));
        }
        object.states.emplace_back().elems = {{0, 0, 100, static_cast<uint16_t>(d), 0, {}}};
    }
    return file.Build();
}

std::vector<uint8_t> BuildBusyAnimation() {
    constexpr int32_t kSize = 32;
    constexpr int kFrames = 8;
    // The eight 8 x 8 cells of the ring, clockwise from the top-left.
    constexpr int32_t kCells[kFrames][2] = {{4, 4}, {12, 4}, {20, 4}, {20, 12}, {20, 20}, {12, 20}, {4, 20}, {4, 12}};
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < kFrames; ++f) {
        SourceImage image(kSize, kSize, 0, 0);
        for (int c = 0; c < kFrames; ++c) {
            // The lit cell and a fading tail behind it.
            const int behind = (f - c + kFrames) % kFrames;
            // Alpha falls from 31 at the lit cell to 22 and 13, then stays at 8 for the rest of
            // the ring.
            const uint8_t level = behind == 0 ? 31 : behind < 3 ? static_cast<uint8_t>(31 - behind * 9) : 8;
            const uint16_t colour = behind == 0 ? Rgb565(255, 220, 90) : Rgb565(120, 130, 170);
            // Fills 7 of the 8 pixels each way, leaving a one-pixel gap between neighbouring
            // cells.
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 7; ++x) {
                    image.Alpha(kCells[c][0] + x, kCells[c][1] + y) = level;
                    image.Colour(kCells[c][0] + x, kCells[c][1] + y) = colour;
                }
        }
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
    LoopAllFrames(object, 80);
    return file.Build();
}

std::vector<uint8_t> BuildSelectionMarker() {
    constexpr int32_t kWidth = 40;
    constexpr int32_t kHeight = 20;
    constexpr int kFrames = 4;
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < kFrames; ++f) {
        SourceImage image(kWidth, kHeight, 0, 0);
        // Runs 160, 190, 220, 250; a fifth frame would no longer fit in a byte.
        const uint8_t shade = static_cast<uint8_t>(160 + f * 30);
        // An arrow pointing right, its tip moving one pixel a frame.
        for (int32_t y = 2; y < kHeight - 2; ++y) {
            const int32_t half = kHeight / 2 - 2;
            // The middle row reaches furthest. In frame 0, row 10 is filled from x = 6 to 31,
            // while row 2 loses 8 * 10 / 8 = 10 pixels and ends at 21.
            const int32_t reach = 24 + f - std::abs(y - kHeight / 2) * 10 / half;
            for (int32_t x = 6; x < std::min(reach + 8, kWidth); ++x) {
                image.Alpha(x, y) = 31;
                image.Colour(x, y) = Rgb565(shade, shade, 60);
            }
        }
        object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
    LoopAllFrames(object, 150);
    return file.Build();
}

}  // namespace worldgen
