/*
 * Checks the row routines that draw into a cached picture, where a coverage level is kept beside
 * each pixel. The rule tests run on the fast and on the reference routines through a table of
 * function pointers, against words worked out by hand. A random test then gives both sets equal
 * rows and compares pixels, coverage, depth and mask byte for byte. Rows start at different
 * alignments because a whole group of four pixels on an 8-byte boundary can give another result
 * than single pixels.
 */
#include "graphics/CacheSpans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/AlignedBuffer.h"
#include "graphics/PixelMode.h"

namespace {

// The member types are taken from the fast routines, so a reference routine with a different
// signature does not compile.
struct CacheSpanSet {
    const char* name;
    decltype(&CacheBlendSpan) blend;
    decltype(&CacheBlendSpanConstDepth) blendConst;
    decltype(&CacheFillSpan) fill;
    decltype(&CacheAddSpan) add;
    decltype(&CacheMultiplySpan) multiply;
    decltype(&CacheBrightenSpan) brighten;
    decltype(&CacheShadowSpan) shadow;
};
const CacheSpanSet kCacheFast{"fast", CacheBlendSpan, CacheBlendSpanConstDepth, CacheFillSpan, CacheAddSpan,
                  CacheMultiplySpan, CacheBrightenSpan, CacheShadowSpan};
const CacheSpanSet kCacheReference{"reference", reference::CacheBlendSpan, reference::CacheBlendSpanConstDepth,
                       reference::CacheFillSpan, reference::CacheAddSpan, reference::CacheMultiplySpan,
                       reference::CacheBrightenSpan, reference::CacheShadowSpan};

// Pixels, coverage, depth and mask of one row whose first pixel sits `offset` bytes past an
// 8-byte boundary.
struct CacheRow {
    // The 8 spare elements leave room for a shift of up to 3 pixels and for the pixels that a test
    // sets past n. Only the pixels are shifted; the other planes start at the beginning of their
    // buffers. The mask is preset to 7, neither 0 nor 1, so a written byte stands out.
    CacheRow(int n, int offset, uint16_t pixel, uint8_t cover = 0, int16_t depth = -32768)
        : pixels(n + 8), alpha(n + 8), depths(n + 8), masks(n + 8) {
        px = pixels.Data() + offset / 2;
        std::fill_n(px, n, pixel);
        std::memset(alpha.Data(), cover, alpha.Count());
        std::fill_n(depths.Data(), depths.Count(), depth);
        std::memset(masks.Data(), 7, masks.Count());
    }
    AlignedBuffer<uint16_t> pixels;
    AlignedBuffer<uint8_t> alpha;
    AlignedBuffer<int16_t> depths;
    AlignedBuffer<uint8_t> masks;
    // Points into this row's own pixels, so it is valid only while the row lives.
    uint16_t* px;
};

class CacheSpanRules : public ::testing::TestWithParam<const CacheSpanSet*> {};

TEST_P(CacheSpanRules, BlendCopiesOntoEmptyAndBlendsOverCoveredWhateverTheSwitch) {
    const CacheSpanSet& s = *GetParam();
    // Translucency is switched off, and level 16 has to blend all the same.
    PixelModeScope mode(PixelMode::Rgb565, 0);
    for (int offset : {0, 2, 4, 6}) {
        std::vector<uint16_t> src(8, 0xF800);
        CacheRow row(8, offset, 0x001F);
        // Pixels 0 to 3 are empty and take the source with coverage 16; pixels 4 to 7 keep their
        // level 5 and blend to 0x800F. At offset 2 the aligned group is pixels 3 to 6, which mixes
        // both kinds.
        std::memset(row.alpha.Data() + 4, 5, 4);
        SpanParams p{row.px, src.data(), 8, 16, nullptr, nullptr, 0, 0, nullptr};
        s.blend(row.alpha.Data(), &p);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(row.px[i], i < 4 ? 0xF800 : 0x800F) << s.name << " offset " << offset << " pixel " << i;
            EXPECT_EQ(row.alpha.Data()[i], i < 4 ? 16 : 5);
        }
    }
}

TEST_P(CacheSpanRules, OpaqueBlendCoversTheWholeSpanEvenWhereHidden) {
    const CacheSpanSet& s = *GetParam();
    PixelModeScope mode(PixelMode::Rgb565);
    std::vector<uint16_t> src(9, 0x1234);
    std::vector<int16_t> depth(9, -1);
    CacheRow row(9, 2, 0x4321, 3, 0);
    // Depth -1 lies below the stored 0, so the pixels stay hidden, yet level 31 lifts their
    // coverage from 3 to 31. At offset 2 the nine pixels are 3 single ones, a group of four and 2
    // more.
    SpanParams p{row.px, src.data(), 9, 31, row.depths.Data(), depth.data(), 1, 0, nullptr};
    s.blend(row.alpha.Data(), &p);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(row.px[i], 0x4321) << s.name;
        EXPECT_EQ(row.alpha.Data()[i], 31);
    }
    // The empty depth passes every test, also -32768; 0x7FFF + 1 wraps to -32768. With a mask
    // row the depth is stored whatever the depth write says.
    CacheRow empty(9, 0, 0x4321);
    std::vector<int16_t> wrap(9, 0x7FFF);
    SpanParams q{empty.px, src.data(), 9, 31, empty.depths.Data(), wrap.data(), 0, 1, empty.masks.Data()};
    s.blend(empty.alpha.Data(), &q);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(empty.px[i], 0x1234);
        EXPECT_EQ(empty.depths.Data()[i], -32768);
        EXPECT_EQ(empty.masks.Data()[i], 1);
    }
}

TEST_P(CacheSpanRules, AddSaturatesEachChannel) {
    const CacheSpanSet& s = *GetParam();
    PixelModeScope mode(PixelMode::Rgb555);
    // A channel stops at 31 and must not carry into its neighbour: red 31 + 16 stays 31, 8 + 8
    // gives 16, and 16 + 16 in green and blue gives 31 each, 0x03FF.
    struct {
        uint16_t src, dst, out;
    } cases[] = {{0x7C00, 0x4000, 0x7C00}, {0x0108, 0x0108, 0x0210}, {0x0210, 0x0210, 0x03FF}};
    for (auto c : cases) {
        std::vector<uint16_t> src(10, c.src);
        CacheRow row(10, 6, c.dst, 9);
        s.add(row.alpha.Data(), row.px, src.data(), 10, nullptr, nullptr, 0, 0);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(row.px[i], c.out) << s.name << " " << std::hex << c.src;
        EXPECT_EQ(row.alpha.Data()[0], 9) << "coverage untouched";
    }
}

TEST_P(CacheSpanRules, MultiplyAndBrightenShareOneFactor) {
    const CacheSpanSet& s = *GetParam();
    PixelModeScope mode(PixelMode::Rgb565);
    // Multiply keeps pixel x factor; brighten adds that product to the pixel. Black at level 16
    // leaves the factor 15 / 31, so red 31 becomes 15. White at level 31 is factor 1, so brighten
    // turns 10 into 20 and holds 20 + 20 at 31.
    struct {
        bool brighten;
        Color colour;
        uint8_t level;
        uint16_t in, out;
    } cases[] = {
        {false, {255, 255, 255, 255}, 31, 0xFFFF, 0xFFFF}, {false, {0, 0, 0, 255}, 31, 0xFFFF, 0x0000},
        {false, {0, 0, 0, 255}, 16, 0xF800, 15 << 11},     {true, {255, 255, 255, 255}, 31, 10 << 11, 20 << 11},
        {true, {255, 255, 255, 255}, 31, 20 << 11, 31 << 11},
    };
    for (auto c : cases) {
        CacheRow row(5, 0, c.in);
        (c.brighten ? s.brighten : s.multiply)(row.alpha.Data(), row.px, 5, c.level, &c.colour, nullptr);
        EXPECT_EQ(row.px[4], c.out) << s.name << " level " << int(c.level);
    }
    // A zero mask byte leaves its pixel alone, while the null mask above lets all pixels through.
    CacheRow masked(4, 0, 0xFFFF);
    const uint8_t mask[4] = {1, 0, 1, 0};
    const Color black{0, 0, 0, 255};
    s.multiply(masked.alpha.Data(), masked.px, 4, 31, &black, mask);
    EXPECT_EQ(masked.px[0], 0);
    EXPECT_EQ(masked.px[1], 0xFFFF);
}

TEST_P(CacheSpanRules, ShadowIsOneStepDarkerInsideAGroup) {
    const CacheSpanSet& s = *GetParam();
    // At level 16 white keeps 15 of 31 in a channel. In a whole aligned group each channel ends
    // one lower: 15, 30, 15 become 14, 29, 14, which is 0x73AE in 5-6-5.
    for (auto [mode, alone, grouped] : {std::tuple{PixelMode::Rgb565, 0x7BCF, 0x73AE}, {PixelMode::Rgb555, 0x3DEF, 0x39CE}}) {
        PixelModeScope scope(mode);
        const uint16_t white = mode == PixelMode::Rgb565 ? 0xFFFF : 0x7FFF;
        for (int offset : {0, 2, 4, 6}) {
            CacheRow row(7, offset, white);
            s.shadow(row.alpha.Data(), row.px, 7, 16, row.depths.Data(), 0);
            // The number of pixels before the first 8-byte boundary: offset 2 gives 3, so pixels 3
            // to 6 form the group. A length of 7 leaves exactly one whole group at each of the
            // four offsets.
            const int head = (4 - offset / 2) % 4;
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(row.px[i], i >= head && i < head + 4 ? grouped : alone) << s.name << " " << offset << " " << i;
        }
        CacheRow hidden(4, 0, white, 0, 5);
        s.shadow(hidden.alpha.Data(), hidden.px, 4, 31, hidden.depths.Data(), 4);
        EXPECT_EQ(hidden.px[0], white) << "depth 5 is above 4";
    }
}

TEST_P(CacheSpanRules, PartialFillStoresTheFullColourOnEmptyPixels) {
    const CacheSpanSet& s = *GetParam();
    PixelModeScope mode(PixelMode::Rgb565);
    CacheRow row(4, 0, 0x0000);
    row.alpha.Data()[3] = 20;
    // On an empty pixel no black is mixed in; the low level is kept as coverage instead.
    s.fill(row.alpha.Data(), row.px, 0xF800, 4, 1);
    EXPECT_EQ(row.px[0], 0xF800);
    EXPECT_EQ(row.alpha.Data()[0], 1);
    EXPECT_EQ(row.px[3], 0x0800) << "31 x 1 / 31 over black";
    EXPECT_EQ(row.alpha.Data()[3], 20);
}

// GoogleTest appends these names to the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(FastAndReference, CacheSpanRules, ::testing::Values(&kCacheFast, &kCacheReference),
                         [](const auto& info) { return std::string(info.param->name); });

// The fast routines against the reference on random spans, at every alignment, both modes.
TEST(CacheSpansFast, MatchReferenceOnRandomSpans) {
    // The seed is new on each run and is printed so that a failing run can be repeated.
    const uint32_t seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    for (int round = 0; round < 3000; ++round) {
        PixelModeScope mode(any(2) ? PixelMode::Rgb565 : PixelMode::Rgb555, static_cast<uint32_t>(any(2)));
        const int n = 1 + any(40), offset = 2 * any(4), routine = any(6);
        std::vector<uint16_t> src(static_cast<size_t>(n));
        std::vector<int16_t> depth(static_cast<size_t>(n));
        for (auto& v : src) v = static_cast<uint16_t>(rng());
        // Depths from -2 to 2 with an offset from -1 to 1 make equal, higher and lower depths all
        // frequent.
        for (auto& v : depth) v = static_cast<int16_t>(any(5) - 2);
        CacheRow a(n, offset, 0), b(n, offset, 0);
        // Four pixels past the span are set and later compared too, so a routine that writes too
        // far is noticed.
        for (int i = 0; i < n + 4; ++i) {
            const uint16_t pixel = static_cast<uint16_t>(rng());
            const uint8_t cover = static_cast<uint8_t>(any(3) ? 0 : any(32));
            const int16_t d = static_cast<int16_t>(any(5) - 2);
            a.px[i] = b.px[i] = pixel;
            a.alpha.Data()[i] = b.alpha.Data()[i] = cover;
            a.depths.Data()[i] = b.depths.Data()[i] = d;
        }
        const uint8_t level = static_cast<uint8_t>(1 + any(31));
        const bool withDepth = any(2), withMask = withDepth && any(2);
        const uint32_t write = static_cast<uint32_t>(any(2));
        const int16_t off = static_cast<int16_t>(any(3) - 1);
        const Color colour{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        for (auto [s, row] : {std::pair{&kCacheFast, &a}, std::pair{&kCacheReference, &b}}) {
            SpanParams p{row->px, src.data(), n, level, withDepth ? row->depths.Data() : nullptr, depth.data(), write, off,
                         withMask ? row->masks.Data() : nullptr};
            switch (routine) {
                case 0: s->blend(row->alpha.Data(), &p); break;
                case 1: s->blendConst(row->alpha.Data(), &p); break;
                case 2: s->add(row->alpha.Data(), row->px, src.data(), n, p.canvasDepth, depth.data(), write, off); break;
                case 3: s->shadow(row->alpha.Data(), row->px, n, level, withDepth ? row->depths.Data() : nullptr, 0); break;
                // Fill is compared at partial levels here, so 31 is lowered to 30.
                case 4: s->fill(row->alpha.Data(), row->px, src[0], n, level < 31 ? level : 30); break;
                default: s->brighten(row->alpha.Data(), row->px, n, level, &colour, nullptr); break;
            }
        }
        ASSERT_EQ(std::memcmp(a.px, b.px, static_cast<size_t>(n + 4) * 2), 0) << "routine " << routine << " round " << round;
        ASSERT_EQ(std::memcmp(a.alpha.Data(), b.alpha.Data(), a.alpha.Count()), 0) << "routine " << routine;
        ASSERT_EQ(std::memcmp(a.depths.Data(), b.depths.Data(), a.depths.Count() * 2), 0) << "routine " << routine;
        ASSERT_EQ(std::memcmp(a.masks.Data(), b.masks.Data(), a.masks.Count()), 0) << "routine " << routine;
    }
}

}  // namespace
