/*
 * Checks the pixel-span routines in two ways: against tables of fixed results, and by giving the
 * fast set and the one-pixel reference equal random input and comparing what they wrote. The
 * tables call through a struct of function pointers, so one test body serves both sets. Blending
 * and shadow round differently inside an aligned group of four pixels, so a pixel's expected value
 * depends on its address, and the reference has to reproduce that. Pixel mode and translucency are
 * shared state, held by a PixelModeScope while a case runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/AlignedBuffer.h"
#include "graphics/CanvasSpans.h"
#include "graphics/Image.h"
#include "graphics/ImageCoverage.h"
#include "graphics/PixelMode.h"
#include "graphics/SpanPixel.h"
#include "graphics/WideSpans.h"
#include "tests/support/FreshSeed.h"

namespace {

// The fast routines and the one-pixel reference, so that every table runs against both.
struct Spans {
    const char* name;
    // The types come from the fast routines, so kReference compiles only while the reference
    // versions keep the same signatures.
    decltype(&BlendSpan) blend;
    decltype(&BlendSpanConstDepth) blendConst;
    decltype(&FillSpan) fill;
    decltype(&AddSpan) add;
    decltype(&MultiplySpan) multiply;
    decltype(&BrightenSpan) brighten;
    decltype(&ShadowSpan) shadow;
    decltype(&GridModulateSpan) grid;
    decltype(&CoverageFillSpan) cover;
};
// The initialisers follow the field order of Spans. MultiplySpan and BrightenSpan share a type, so
// swapping them would still compile and show up only as failing tests.
const Spans kFast{"fast", BlendSpan, BlendSpanConstDepth, FillSpan, AddSpan,
                  MultiplySpan, BrightenSpan, ShadowSpan, GridModulateSpan, CoverageFillSpan};
const Spans kReference{"reference", reference::BlendSpan, reference::BlendSpanConstDepth,
                       reference::FillSpan, reference::AddSpan, reference::MultiplySpan,
                       reference::BrightenSpan, reference::ShadowSpan, reference::GridModulateSpan,
                       reference::CoverageFillSpan};

// A row whose first pixel sits `offsetBytes` past an 8-byte boundary.
class Row {
public:
    // The 8 spare pixels leave room for the shift, at most 3 pixels with the offsets used here.
    // Pixels are two bytes, so the offset has to be even.
    Row(int n, int offsetBytes, uint16_t value) : buffer_(n + 8) {
        data_ = buffer_.Data() + offsetBytes / 2;
        std::fill_n(data_, n, value);
    }
    uint16_t* data() { return data_; }
    uint16_t operator[](int i) const { return data_[i]; }

private:
    AlignedBuffer<uint16_t> buffer_;
    uint16_t* data_;
};

constexpr int kOffsets[] = {0, 2, 4, 6};

// Pixels of a 7-pixel span that a routine takes as a group of four, by the destination's offset.
bool Grouped(int offsetBytes, int i) {
    // Pixels before the next 8-byte boundary are done singly. Offset 2 is one pixel past a
    // boundary, so head is 3 and pixels 3 to 6 form the group; offset 0 gives head 0 and leaves
    // pixels 4 to 6 as the tail. Seven is the one length with exactly one whole group at all four
    // offsets: 6 has none at offset 2, and 8 has two at offset 0.
    const int head = (4 - offsetBytes / 2) % 4;
    return i >= head && i < head + 4;
}

class SpanTable : public ::testing::TestWithParam<const Spans*> {};

// One case with two results: scalar for a pixel handled alone, grouped for one inside a group of
// four. The shadow table leaves src at 0, since shadow takes no source.
struct Formula {
    const char* what;
    uint32_t mode;
    uint16_t src, dst;
    uint8_t level;
    uint16_t scalar, grouped;
};

// White at level 16 over black shows the two roundings. Alone, red is 31 x 16 / 31 = 16 and green
// 63 x 16 / 31 = 32, which is 0x8410; a group gives 15 and 31, which is 0x7BEF. White over white
// even comes out darker in a group, while level 31 copies the source in both.
TEST_P(SpanTable, BlendAndFillByGroupPosition) {
    const Spans& s = *GetParam();
    const Formula cases[] = {
        {"16 white over black", 2, 0xFFFF, 0x0000, 16, 0x8410, 0x7BEF},
        {"16 white over black", 1, 0x7FFF, 0x0000, 16, 0x4210, 0x3DEF},
        {"30 white over white", 2, 0xFFFF, 0xFFFF, 30, 0xFFFF, 0xF7BE},
        {"1 white over white", 2, 0xFFFF, 0xFFFF, 1, 0xFFFF, 0xF7BE},
        {"30 white over white", 1, 0x7FFF, 0x7FFF, 30, 0x7FFF, 0x7BDE},
        {"1 white over white", 1, 0x7FFF, 0x7FFF, 1, 0x7FFF, 0x7BDE},
        {"31 copies", 2, 0x1234, 0xFFFF, 31, 0x1234, 0x1234},
    };
    for (const Formula& c : cases) {
        // With translucency off the source is copied at whatever level was asked for, so position
        // stops mattering.
        for (uint32_t translucency : {1u, 0u}) {
            PixelModeScope mode(c.mode, translucency);
            for (int offset : kOffsets) {
                Row src(7, offset, c.src), blend(7, offset, c.dst), fill(7, offset, c.dst);
                SpanParams p{blend.data(), src.data(), 7, c.level, nullptr, nullptr, 0, 0, nullptr};
                s.blend(&p);
                s.fill(fill.data(), c.src, 7, c.level);
                for (int i = 0; i < 7; ++i) {
                    const uint16_t expected = !translucency ? c.src : Grouped(offset, i) ? c.grouped : c.scalar;
                    EXPECT_EQ(blend[i], expected) << c.what << " mode " << c.mode << " offset " << offset << " pixel " << i;
                    EXPECT_EQ(fill[i], expected) << c.what << " mode " << c.mode << " offset " << offset << " pixel " << i;
                }
            }
        }
    }
}

// Shadow keeps (31 - level) / 31 of what is there. White at level 16 keeps 31 x 15 / 31 = 15 of
// red and 63 x 15 / 31 = 30 of green when done alone, 0x7BCF, and one step less of each in a
// group, 0x73AE.
TEST_P(SpanTable, ShadowAndGridByGroupPosition) {
    const Spans& s = *GetParam();
    const Formula shadows[] = {
        {"shadow 16 on white", 2, 0, 0xFFFF, 16, 0x7BCF, 0x73AE},
        {"shadow 16 on white", 1, 0, 0x7FFF, 16, 0x3DEF, 0x39CE},
        {"shadow 31 is black", 2, 0, 0xFFFF, 31, 0x0000, 0x0000},
    };
    for (const Formula& c : shadows) {
        for (uint32_t translucency : {1u, 0u}) {  // shadow does not obey the switch
            PixelModeScope mode(c.mode, translucency);
            for (int offset : kOffsets) {
                Row row(7, offset, c.dst);
                // A stored depth of 5 equals the shadow's own and still passes.
                std::vector<int16_t> depth(7, 5);
                depth[6] = 6;  // above the constant depth: untouched
                s.shadow(row.data(), 7, c.level, depth.data(), 5);
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(row[i], Grouped(offset, i) ? c.grouped : c.scalar) << c.what << " offset " << offset << " pixel " << i;
                // At offset 2 this pixel belongs to the group, which then has to mix shaded and
                // kept pixels; at the other offsets it is in the tail.
                EXPECT_EQ(row[6], c.dst);
            }
        }
    }
    struct Grid {
        uint32_t mode;
        uint8_t cell[4];
        uint16_t white, out;
    };
    // On white in 5-6-5, factor 200 gives red 2 x 248 x 200 / 255 = 389, clamped to full; 100
    // gives green 2 x 252 x 100 / 255 = 197, stored as 49; 50 gives blue 97, stored as 12.
    // Together that is 0xFE2C. Cell byte 0 leaves no trace in the result. These factors come out
    // alike under both roundings, so one value serves the whole row.
    const Grid grids[] = {
        {2, {9, 200, 100, 50}, 0xFFFF, 0xFE2C}, {1, {9, 200, 100, 50}, 0x7FFF, 0x7F0C},
        {2, {0, 64, 64, 64}, 0xFFFF, 0x7BEF},   {1, {0, 64, 64, 64}, 0x7FFF, 0x3DEF},
        {2, {0, 128, 128, 128}, 0xFFFF, 0xFFFF}, {2, {0, 0, 0, 0}, 0xFFFF, 0x0000},
    };
    for (const Grid& g : grids) {
        PixelModeScope mode(g.mode);
        for (int offset : kOffsets) {
            Row row(7, offset, g.white);
            s.grid(row.data(), g.cell, 7);
            for (int i = 0; i < 7; ++i) EXPECT_EQ(row[i], g.out) << "mode " << g.mode << " pixel " << i;
        }
    }
}

TEST_P(SpanTable, GridDiffersBetweenScalarAndGroups) {
    // Red 248 on the 8-bit scale with factor 33: 2 x 248 x 33 / 255 = 64 -> 8 one pixel at a time,
    // 16368 >> 11 = 7 in a group.
    PixelModeScope mode(PixelMode::Rgb565);
    const uint8_t cell[4] = {0, 33, 128, 128};
    // At offset 0, pixels 0 to 3 are the group and 4 to 6 the tail, so a single row shows both
    // results.
    Row row(7, 0, 0xF800);
    GetParam()->grid(row.data(), cell, 7);
    EXPECT_EQ(row[0], 7 << 11);
    EXPECT_EQ(row[4], 8 << 11);
}

TEST_P(SpanTable, AddMultiplyBrighten) {
    const Spans& s = *GetParam();
    struct Add {
        uint32_t mode;
        uint16_t a, b, out;
    };
    // Channels are added separately and clamped: 15 + 15 = 30 and 31 + 31 = 62 give 0xF7DE, while
    // 16 + 16 in 5-5-5 stops at 31 instead of carrying into the next channel. Neither translucency
    // nor position changes the sum.
    const Add adds[] = {{2, 0x7BEF, 0x7BEF, 0xF7DE}, {2, 0xFFFF, 0x0841, 0xFFFF}, {1, 0x4210, 0x4210, 0x7FFF}};
    for (const Add& c : adds) {
        for (uint32_t translucency : {1u, 0u}) {
            PixelModeScope mode(c.mode, translucency);
            for (int offset : kOffsets) {
                Row src(7, offset, c.a), dst(7, offset, c.b);
                s.add(dst.data(), src.data(), 7, nullptr, nullptr, 0, 0);
                for (int i = 0; i < 7; ++i) EXPECT_EQ(dst[i], c.out);
            }
        }
    }
    struct Scale {
        bool brighten;
        uint32_t mode;
        Color colour;
        uint8_t level;
        uint16_t in, out;
    };
    // Multiply at level 31 keeps colour / 255 of a channel: 128 on white gives 31 x 128 / 255 = 15
    // and 63 x 128 / 255 = 31, which is 0x7BEF. At level 0 it changes nothing, even with black.
    // Brighten with white doubles a channel, 10 to 20, and clamps 20 + 20 to 31.
    const Scale scales[] = {
        {false, 2, {255, 0, 0, 255}, 31, 0xFFFF, 0xF800},
        {false, 2, {128, 128, 128, 255}, 31, 0xFFFF, 0x7BEF},
        {false, 1, {128, 128, 128, 255}, 31, 0x7FFF, 0x3DEF},
        {false, 2, {0, 0, 0, 255}, 0, 0xFFFF, 0xFFFF},
        {true, 2, {255, 255, 255, 255}, 31, 10 << 11 | 20 << 5 | 10, 0xA514},
        {true, 2, {255, 255, 255, 255}, 31, 20 << 11 | 40 << 5 | 20, 0xFFFF},
        {true, 1, {255, 255, 255, 255}, 31, 10 << 10 | 10 << 5 | 10, 20 << 10 | 20 << 5 | 20},
    };
    for (const Scale& c : scales) {
        PixelModeScope mode(c.mode);
        Row row(7, 2, c.in);
        // A zero leaves its pixel alone; the 2 lets one through just as the 1 does.
        const uint8_t mask[7] = {1, 1, 0, 1, 1, 1, 2};
        (c.brighten ? s.brighten : s.multiply)(row.data(), 7, c.level, &c.colour, mask);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(row[i], i == 2 ? c.in : c.out) << "case out " << c.out << " pixel " << i;
        Row unmasked(3, 0, c.in);
        (c.brighten ? s.brighten : s.multiply)(unmasked.data(), 3, c.level, &c.colour, nullptr);
        EXPECT_EQ(unmasked[2], c.out);
    }
}

// A pixel shows when its stored depth is not above the image depth plus the offset. Level 31 makes
// a shown pixel exactly 0xFFFF, while a hidden one stays 0.
TEST_P(SpanTable, BlendDepthRules) {
    const Spans& s = *GetParam();
    PixelModeScope mode(PixelMode::Rgb565);
    // Stored depths against the image depths 10 + offset.
    const int16_t stored[6] = {10, 11, -32768, 9, 0x7FFF, -32767};
    for (bool write : {false, true}) {
        for (bool withMask : {false, true}) {
            std::vector<int16_t> depth(stored, stored + 6);
            std::vector<int16_t> image(6, 10);
            // The routine writes 0 or 1, so a 7 that survives proves the mask was left alone.
            std::vector<uint8_t> mask(6, 7);
            Row src(6, 0, 0xFFFF), dst(6, 0, 0);
            SpanParams p{dst.data(), src.data(), 6, 31, depth.data(), image.data(), write, 0,
                         withMask ? mask.data() : nullptr};
            s.blend(&p);
            const bool pass[6] = {true, false, true, true, false, true};
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(dst[i], pass[i] ? 0xFFFF : 0) << i;
                // With a mask every shown pixel stores its depth, whatever depth write says.
                EXPECT_EQ(depth[i], pass[i] && (write || withMask) ? 10 : stored[i]) << i;
                EXPECT_EQ(mask[i], withMask ? (pass[i] ? 1 : 0) : 7) << i;
            }
        }
    }
    // 0x7FF0 + 0x20 wraps to -32752: hidden wherever the stored depth is above that.
    int16_t depth[2] = {-32752, -32751};
    // The first stored depth equals the wrapped sum and passes; the second is one higher and hides
    // its pixel. A sum kept in 32 bits would let both through.
    const int16_t image[2] = {0x7FF0, 0x7FF0};
    Row src(2, 0, 0xFFFF), dst(2, 0, 0);
    SpanParams p{dst.data(), src.data(), 2, 31, depth, image, 1, 0x20, nullptr};
    s.blend(&p);
    EXPECT_EQ(dst[0], 0xFFFF);
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(depth[0], -32752);
    // The constant-depth form uses its one value for every pixel.
    int16_t cdepth[3] = {4, 5, 6};
    // A single value behind the pointer, not a plane: reading it per pixel would run past it.
    const int16_t constant = 5;
    Row csrc(3, 0, 0xFFFF), cdst(3, 0, 0);
    uint8_t cmask[3] = {9, 9, 9};
    SpanParams c{cdst.data(), csrc.data(), 3, 16, cdepth, &constant, 0, 0, cmask};
    s.blendConst(&c);
    EXPECT_EQ(cdst[0], 0x8410);  // translucent under a depth test: always the division by 31
    EXPECT_EQ(cdst[1], 0x8410);
    EXPECT_EQ(cdst[2], 0);
    EXPECT_EQ((std::vector<int>{cdepth[0], cdepth[1], cdepth[2]}), (std::vector<int>{5, 5, 6}));
    EXPECT_EQ((std::vector<int>{cmask[0], cmask[1], cmask[2]}), (std::vector<int>{1, 1, 0}));
}

// The compared depth is 1 + 1 = 2. Stored 0 and -32768 are not above it, so those pixels add up to
// 0x1082 and store 2; stored 3 blocks its pixel and stays.
TEST_P(SpanTable, AddUnderDepth) {
    PixelModeScope mode(PixelMode::Rgb565);
    int16_t depth[3] = {0, 3, -32768};
    const int16_t image[3] = {1, 1, 1};
    Row src(3, 0, 0x0841), dst(3, 0, 0x0841);
    GetParam()->add(dst.data(), src.data(), 3, depth, image, 1, 1);
    const uint16_t expected[3] = {0x1082, 0x0841, 0x1082};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
    EXPECT_EQ((std::vector<int>{depth[0], depth[1], depth[2]}), (std::vector<int>{2, 3, 2}));
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Both, SpanTable, ::testing::Values(&kFast, &kReference),
                         [](const auto& info) { return std::string(info.param->name); });

// The fast routines against the one-pixel reference on random spans, every routine, both modes,
// both translucency settings, lengths across several groups and every start offset.
TEST(SpanRandomTest, FastMatchesReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const uint32_t pixelMode = pick(0, 2);
        PixelModeScope mode(pixelMode, pick(0, 5) != 0);
        // A quarter of the spans are 46 pixels or longer, to run through many groups; in the short
        // ones the single pixels at either end weigh more.
        const int n = pick(0, 3) == 0 ? pick(46, 150) : pick(1, 45);
        // The 16-pixel forms, where the processor has them, and the 8-pixel ones.
        const bool wasWide = span::wide::UseWideSpans(pick(0, 1) != 0);
        const int offset = pick(0, 3) * 2;
        const int routine = pick(0, 8);
        const uint8_t level = static_cast<uint8_t>(pick(0, 3) == 0 ? 31 : pick(1, 31));
        // The fast routine draws into a and the reference into b. They share the offset because
        // results depend on the address.
        Row src(n, offset, 0), a(n, offset, 0), b(n, offset, 0);
        std::vector<int16_t> image(n), depthA(n), depthB;
        std::vector<uint8_t> maskA(n), maskB;
        for (int i = 0; i < n; ++i) {
            src.data()[i] = static_cast<uint16_t>(rng());
            a.data()[i] = b.data()[i] = static_cast<uint16_t>(rng());
            // One in ten lies from 32756 to 32764. With the depth offset 0x10 these pass 32767 and
            // wrap negative, while offsets from -3 to 3 keep them in range.
            image[i] = static_cast<int16_t>(pick(-4, 4) + (pick(0, 9) == 0 ? 0x7FF8 : 0));
            // The narrow range makes equal depths common, which is where a wrong comparison shows.
            depthA[i] = static_cast<int16_t>(pick(0, 9) == 0 ? -32768 : pick(-6, 6));
            maskA[i] = static_cast<uint8_t>(pick(0, 1));
        }
        depthB = depthA;
        maskB = maskA;
        const bool withDepth = pick(0, 1), withMask = withDepth && pick(0, 1);
        const uint32_t write = pick(0, 1);
        const int16_t depthOffset = static_cast<int16_t>(pick(0, 3) == 0 ? 0x10 : pick(-3, 3));
        const Color colour{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        const uint8_t cell[4] = {0, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        const int16_t shadowDepth = static_cast<int16_t>(pick(-3, 3));
        // A glyph row: runs of one to four pixels at random levels, flagged by their own offsets.
        std::vector<uint8_t> coverage(n);
        for (int i = 0; i < n;) {
            const int run = std::min(pick(1, 4), n - i);
            const uint8_t runLevel = static_cast<uint8_t>(pick(0, 2) == 0 ? pick(0, 1) * 31 : pick(1, 30));
            // Coverage depends on the run's address, here taken from a. It serves b too, since
            // both rows start at the same offset.
            if (runLevel == 0) std::fill_n(coverage.begin() + i, run, uint8_t{0});
            else span::CoverageOfRun(coverage.data() + i, a.data() + i, run, span::EffectiveLevel(runLevel));
            i += run;
        }
        for (const Spans* s : {&kFast, &kReference}) {
            const bool fast = s == &kFast;
            uint16_t* dst = fast ? a.data() : b.data();
            int16_t* depth = fast ? depthA.data() : depthB.data();
            uint8_t* mask = fast ? maskA.data() : maskB.data();
            SpanParams p{dst, src.data(), n, level, withDepth ? depth : nullptr, image.data(), write,
                         depthOffset, withMask ? mask : nullptr};
            switch (routine) {
                case 0: s->blend(&p); break;
                // Reads image.data() as its one depth, so only image[0] counts here.
                case 1: s->blendConst(&p); break;
                case 2: s->fill(dst, src[0], n, level); break;
                case 3: s->add(dst, src.data(), n, withDepth ? depth : nullptr, image.data(), write, depthOffset); break;
                case 4: s->multiply(dst, n, level, &colour, withMask ? mask : nullptr); break;
                case 5: s->brighten(dst, n, level, &colour, withMask ? mask : nullptr); break;
                case 6: s->shadow(dst, n, level, withDepth ? depth : nullptr, shadowDepth); break;
                case 7: s->grid(dst, cell, n); break;
                case 8: s->cover(dst, src[0], coverage.data(), n); break;
            }
        }
        // Sets the switch back and returns the setting used until now, for the failure message.
        // This comes before the checks because a failing ASSERT leaves the test at once and would
        // carry the setting into later tests.
        const bool wide = span::wide::UseWideSpans(wasWide);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(a[i], b[i]) << (wide ? "wide " : "") << "routine " << routine << " mode " << pixelMode << " n " << n << " offset " << offset << " pixel " << i;
            ASSERT_EQ(depthA[i], depthB[i]) << "routine " << routine << " pixel " << i;
            ASSERT_EQ(maskA[i], maskB[i]) << "routine " << routine << " pixel " << i;
        }
    }
}

}  // namespace

namespace {

// Whole images through BlendImage and FillImage against one reference span call per run: random
// runs (short glyph-like ones, long ones, and one run per row, which the masked forms take in
// one register), clipped on either side or not, at every address offset, both modes,
// translucency on and off, a fixed alpha or each run's own level, and the wide and masked forms
// on and off.
TEST(SpanRandomTest, WholeImagesMatchReference) {
    FRESH_RNG(rng);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const uint32_t pixelMode = pick(0, 2);
        PixelModeScope mode(pixelMode, pick(0, 3) != 0);
        const bool wasWide = span::wide::UseWideSpans(pick(0, 1) != 0);
        const bool wasMasked = span::wide::UseMaskedSpans(pick(0, 1) != 0);
        // 0 makes runs of up to 4 pixels, 1 runs of up to 70, and 2 a single run across the row.
        const int shape = pick(0, 2);
        const bool longRuns = shape != 0, wholeRows = shape == 2;
        // Whole rows: at times all at one level, an image drawn with one set-up for all rows.
        const bool uniform = wholeRows && pick(0, 1);
        const int w = pick(1, wholeRows ? 70 : longRuns ? 130 : 24), h = pick(1, 9);
        Image image(w, h);
        Image::AlphaFiller filler(w, h);
        filler.Begin();
        auto randomLevel = [&] {
            const int roll = pick(0, 3);
            return static_cast<uint8_t>(roll == 0 ? 0 : roll == 1 ? 31 : pick(1, 30));
        };
        const uint8_t imageLevel = randomLevel();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w;) {
                // Cutting to w - x makes the lengths of a row add up to exactly w before EndRow.
                const int n = wholeRows ? w : std::min(longRuns ? pick(1, 70) : pick(1, 4), w - x);
                filler.AddRun(uniform ? imageLevel : randomLevel(), static_cast<uint16_t>(n));
                x += n;
            }
            filler.EndRow();
            for (int x = 0; x < w; ++x) image.GetPixels()[y * image.GetPitch() + x] = static_cast<uint16_t>(rng());
        }
        filler.Finish(image);
        if (uniform) {
            ASSERT_EQ(image.GetUniformLevel(), imageLevel);
        }
        // right is at least left + 1 and top at most h - 1, so there is at least one pixel to
        // draw.
        const int left = pick(0, 2) == 0 ? pick(0, w - 1) : 0;
        const int right = pick(0, 2) == 0 ? pick(left + 1, w) : w;
        const int top = pick(0, h - 1);
        // The destination: a canvas row of the drawn width plus room, at any pixel offset, the
        // rows mostly a multiple of four pixels apart (as the canvases' are), or not; or rows with
        // little room past the drawn width (the canvas's right edge), down to rows narrower than
        // a register.
        const int offset = pick(0, 7);
        const int room = right - left + offset + (pick(0, 1) ? 24 : pick(0, 9));
        // The first form rounds up to a multiple of four, 29 to 32, so the rows share one
        // alignment; the second can let it shift from row to row.
        const int stride = pick(0, 2) ? (room + 3) / 4 * 4 : room + pick(0, 3);
        // Offset plus drawn width fits in the stride, so drawing stays within stride x h. The 16
        // pixels beyond, and the gaps between rows, are compared too and show a write that only
        // one side makes.
        AlignedBuffer<uint16_t> a(static_cast<size_t>(stride * h + 16)), b(static_cast<size_t>(stride * h + 16));
        for (int i = 0; i < stride * h + 16; ++i) a.Data()[i] = b.Data()[i] = static_cast<uint16_t>(rng());
        const bool fill = pick(0, 1);
        const uint8_t alpha = static_cast<uint8_t>(pick(0, 1) ? 0 : pick(1, 31));
        // A canvas colour: in 5-5-5 the top bit is never set.
        const uint16_t colour = static_cast<uint16_t>(rng() & (pixelMode == PixelMode::Rgb555 ? 0x7FFF : 0xFFFF));
        for (const bool fast : {true, false}) {
            // The pixel pointer already starts at column left, but the row table is only moved
            // down to top: its runs begin at column 0, so left and right are needed to cut them.
            // stride - offset is what remains of the destination row from its first drawn pixel.
            ImageBlit blit{image.GetRowTable() + top,
                                 image.GetPixels() + top * image.GetPitch() + left,
                                 image.GetPitch(),
                                 (fast ? a.Data() : b.Data()) + offset,
                                 stride,
                                 left,
                                 right,
                                 h - top,
                                 alpha,
                                 colour,
                                 stride - offset,
                                 nullptr,
                                 0,
                                 0,
                                 static_cast<int8_t>(image.GetUniformLevel())};
            // The image's kept coverage in place of its runs, where the whole width is drawn.
            if (fast && fill && left == 0 && right == w && pick(0, 1)) {
                blit.coverageStride = ImageCoverage::StrideFor(w);
                // Counts all h rows of the image, not just the h - top drawn ones, because the
                // kept coverage holds the whole image; the skipped rows are passed by moving the
                // pointer.
                blit.coveragePlaceStep = h * blit.coverageStride;
                blit.coverage = image.GetFillCoverage(GetTranslucency() != 0) + top * blit.coverageStride;
            }
            // The reference is not given the coverage and works from the runs, so this also checks
            // the coverage against them.
            if (fill) (fast ? FillImage : reference::FillImage)(&blit);
            else (fast ? BlendImage : reference::BlendImage)(&blit);
        }
        const bool wide = span::wide::UseWideSpans(wasWide), masked = span::wide::UseMaskedSpans(wasMasked);
        for (int i = 0; i < stride * h + 16; ++i)
            ASSERT_EQ(a.Data()[i], b.Data()[i]) << (wide ? "wide " : "") << (masked ? "masked " : "") << (fill ? "fill" : "blend") << " mode "
                                                << pixelMode << " " << w << "x" << h << " columns " << left << ".."
                                                << right << " offset " << offset << " pixel " << i;
    }
}

}  // namespace
