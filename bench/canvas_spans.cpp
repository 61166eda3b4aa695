// Span throughput (the "pixels" rate: M/s is megapixels per second), a sprite blend against SDL's
// own 16-bit alpha blit and pixman's composite, whole and cut by the screen's left or right edge
// (target: twice SDL's speed), and a busy frame on the screen-sized half-resolution depth canvas
// with ten chat lines drawn through the font library (target: median under 0.6 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/ChatLines.h"
#include "bench/FontWorld.h"
#include "bench/Pixman.h"
#include "bench/ThreadClock.h"
#include "graphics/AlignedBuffer.h"
#include "graphics/Canvas.h"
#include "graphics/CanvasSpans.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/WideSpans.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kPixels = kWidth * kHeight;

// Screen-sized buffers shared by every span benchmark, made once.
struct Buffers {
    AlignedBuffer<uint16_t> dst{kPixels + 8}, src{4096};
    AlignedBuffer<int16_t> depth{kPixels + 8}, imageDepth{4096};
    AlignedBuffer<uint8_t> mask{kPixels + 8};
    Buffers() {
        std::mt19937 rng(7);
        for (int i = 0; i < kPixels; ++i) dst.Data()[i] = static_cast<uint16_t>(rng());
        for (int i = 0; i < 4096; ++i) {
            src.Data()[i] = static_cast<uint16_t>(rng());
            imageDepth.Data()[i] = static_cast<int16_t>(rng() % 200);
        }
        for (int i = 0; i < kPixels; ++i) depth.Data()[i] = static_cast<int16_t>(rng() % 200);
    }
};
Buffers& Shared() {
    static Buffers buffers;
    return buffers;
}

enum Routine { Blend16, Blend31, Blend16Depth, Blend31Depth, BlendMask, Fill16, Add, Shadow };
const char* const kRoutineNames[] = {"blend16", "blend31", "blend16_depth", "blend31_depth",
                                     "blend16_mask", "fill16", "add", "shadow16"};

void BM_Span(benchmark::State& state, Routine routine, uint32_t mode, int length, int offsetBytes) {
    PixelModeScope scope(mode);
    Buffers& b = Shared();
    // Destinations walk the screen buffer in steps of a little more than a row, keeping the
    // destination's offset from the 8-byte boundary.
    const int limit = kPixels - 2048 - 8;
    int position = 0;
    for (auto _ : state) {
        const int at = position + offsetBytes / 2;
        position = (position + 804) % limit / 4 * 4;
        uint16_t* dst = b.dst.Data() + at;
        SpanParams p{dst, b.src.Data(), length, 16, nullptr, b.imageDepth.Data(), 1, 0, nullptr};
        switch (routine) {
            case Blend16: BlendSpan(&p); break;
            case Blend31: p.level = 31; BlendSpan(&p); break;
            case Blend16Depth: p.canvasDepth = b.depth.Data() + at; BlendSpan(&p); break;
            case Blend31Depth: p.level = 31; p.canvasDepth = b.depth.Data() + at; BlendSpan(&p); break;
            case BlendMask: p.canvasDepth = b.depth.Data() + at; p.mask = b.mask.Data() + at; BlendSpan(&p); break;
            case Fill16: FillSpan(dst, 0x7BEF, length, 16); break;
            case Add: AddSpan(dst, b.src.Data(), length, nullptr, nullptr, 0, 0); break;
            case Shadow: ShadowSpan(dst, length, 16, b.depth.Data() + at, 100); break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * length,
                                                  benchmark::Counter::kIsRate);
}

void RegisterSpans() {
    for (int routine = Blend16; routine <= Shadow; ++routine)
        for (uint32_t mode : {PixelMode::Rgb555, PixelMode::Rgb565})
            for (int length : {1, 7, 64, 2047})
                for (int offset : {0, 2, 4, 6}) {
                    const std::string name = std::string("Span/") + kRoutineNames[routine] +
                                             (mode == PixelMode::Rgb555 ? "/555" : "/565") + "/n" +
                                             std::to_string(length) + "/off" + std::to_string(offset);
                    benchmark::RegisterBenchmark(name.c_str(), BM_Span, static_cast<Routine>(routine), mode, length, offset);
                }
}

// A sprite of w x h with a level-31 body, translucent edges and a depth plane.
std::unique_ptr<Image> MakeSprite(int w, int h, std::mt19937& rng, int bodyLevel) {
    auto image = std::make_unique<Image>(w, h, Image::kWithDepth);
    Image::AlphaFiller filler(w, h);
    filler.Begin();
    for (int y = 0; y < h; ++y) {
        const int margin = std::abs(y - h / 2) * w / (2 * h) + static_cast<int>(rng() % 3);
        const int body = std::max(w - 2 * margin - 4, 0);
        const int right = w - margin - 2 - body - 2;
        filler.AddRun(0, static_cast<uint16_t>(margin));
        filler.AddRun(16, 2);
        filler.AddRun(static_cast<uint8_t>(bodyLevel), static_cast<uint16_t>(body));
        filler.AddRun(16, 2);
        filler.AddRun(0, static_cast<uint16_t>(std::max(right, 0)));
        filler.EndRow();
        for (int x = 0; x < w; ++x) {
            image->GetPixels()[y * image->GetPitch() + x] = static_cast<uint16_t>(rng());
            image->GetDepthPlane()[y * image->GetPitch() + x] = static_cast<int16_t>(y / 4);
        }
    }
    filler.Finish(*image);
    return image;
}

std::unique_ptr<Image> UniformSprite(int w, int h, uint8_t level) {
    auto image = std::make_unique<Image>(w, h);
    Image::AlphaFiller filler(w, h);
    filler.Begin();
    for (int y = 0; y < h; ++y) {
        filler.AddRun(level, static_cast<uint16_t>(w));
        filler.EndRow();
        for (int x = 0; x < w; ++x) image->GetPixels()[y * image->GetPitch() + x] = static_cast<uint16_t>(x * 977 + y * 31);
    }
    filler.Finish(*image);
    return image;
}

// Sprite positions shared by both sides of the comparison: wholly on the screen, or crossing its
// left or right edge (by turns) with 1 to 63 of the 64 columns shown.
Point SpritePosition(int64_t i, bool clipped) {
    const auto top = static_cast<int32_t>((i * 37) % (kHeight - 96));
    if (!clipped) return Point{top, static_cast<int32_t>((i * 53) % (kWidth - 64))};
    const auto shown = static_cast<int32_t>(1 + (i * 53) % 63);
    return Point{top, i % 2 ? shown - 64 : kWidth - shown};
}

// Both sides of the sprite comparison draw the same 64 x 96 picture at the same positions onto
// a screen-sized 5-6-5 target: the canvas, the half-resolution depth canvas (no depth test), SDL's
// surface-alpha blit and, when built with it, pixman's composite through a solid mask.
struct SpriteTargets {
    Canvas canvas{kWidth, kHeight};
    SmallDepthCanvas depthCanvas{kWidth, kHeight};
    std::unique_ptr<Image> sprite = UniformSprite(64, 96, 16);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* sdlSprite = SDL_CreateRGBSurfaceWithFormat(0, 64, 96, 16, SDL_PIXELFORMAT_RGB565);
#ifdef MORVAI_BENCH_PIXMAN
    std::vector<uint16_t> pixmanPixels = std::vector<uint16_t>(kPixels);
    pixman_image_t* pixmanScreen = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                            reinterpret_cast<uint32_t*>(pixmanPixels.data()), kWidth * 2);
    pixman_image_t* pixmanSprite = nullptr;
    pixman_image_t* pixmanLevel = nullptr;
#endif
    SpriteTargets() {
        canvas.Create(0);
        depthCanvas.Create(0);
        if (!screen || !sdlSprite) return;
        auto* pixels = static_cast<uint16_t*>(sdlSprite->pixels);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 64; ++x) pixels[y * sdlSprite->pitch / 2 + x] = static_cast<uint16_t>(x * 977 + y * 31);
        SDL_SetSurfaceBlendMode(sdlSprite, SDL_BLENDMODE_BLEND);
#ifdef MORVAI_BENCH_PIXMAN
        pixmanSprite = pixman_image_create_bits(PIXMAN_r5g6b5, 64, 96, static_cast<uint32_t*>(sdlSprite->pixels), sdlSprite->pitch);
        // Level 16 of 31 as a constant mask.
        const pixman_color_t level{0, 0, 0, static_cast<uint16_t>(16 * 65535 / 31)};
        pixmanLevel = pixman_image_create_solid_fill(&level);
#endif
    }
    ~SpriteTargets() {
#ifdef MORVAI_BENCH_PIXMAN
        if (pixmanLevel) pixman_image_unref(pixmanLevel);
        if (pixmanSprite) pixman_image_unref(pixmanSprite);
        pixman_image_unref(pixmanScreen);
#endif
    }
    bool Ready() const { return screen && sdlSprite; }
    void DrawCanvas(int64_t i, bool depth, bool clipped) {
        const Point at = SpritePosition(i, clipped);
        (depth ? static_cast<Canvas&>(depthCanvas) : canvas).DrawImage(sprite.get(), at.y, at.x);
    }
    // Level 16 of 31 on SDL's 0..255 scale is 132; SDL blends 16-bit surfaces with alpha >> 3,
    // and takes a faster path for exactly 128.
    void DrawSDL(int64_t i, uint8_t alpha, bool clipped) {
        const Point at = SpritePosition(i, clipped);
        SDL_SetSurfaceAlphaMod(sdlSprite, alpha);
        SDL_Rect to{at.x, at.y, 64, 96};
        SDL_BlitSurface(sdlSprite, nullptr, screen, &to);
    }
    bool HasPixman() const { return kHasPixman; }
    void DrawPixman(int64_t i) {
#ifdef MORVAI_BENCH_PIXMAN
        const Point at = SpritePosition(i, false);
        pixman_image_composite32(PIXMAN_OP_OVER, pixmanSprite, pixmanLevel, pixmanScreen, 0, 0, 0, 0, at.x, at.y, 64, 96);
#else
        (void)i;
#endif
    }
};
SpriteTargets& Sprites() {
    static SpriteTargets targets;
    return targets;
}

enum class SpriteSide { Canvas, DepthCanvas, Sdl128, Sdl132, Pixman };

void BM_Sprite(benchmark::State& state, SpriteSide side, bool clipped) {
    PixelModeScope scope(PixelMode::Rgb565);
    SpriteTargets& t = Sprites();
    if (!t.Ready()) {
        state.SkipWithError("SDL surfaces unavailable");
        return;
    }
    if (side == SpriteSide::Pixman && !t.HasPixman()) {
        state.SkipWithError("built without pixman");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) {
        switch (side) {
            case SpriteSide::Canvas: t.DrawCanvas(i++, false, clipped); break;
            case SpriteSide::DepthCanvas: t.DrawCanvas(i++, true, clipped); break;
            case SpriteSide::Sdl128: t.DrawSDL(i++, 128, clipped); break;
            case SpriteSide::Sdl132: t.DrawSDL(i++, 132, clipped); break;
            case SpriteSide::Pixman: t.DrawPixman(i++); break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64 * 96,
                                                  benchmark::Counter::kIsRate);
}

// The ratios from batches of every side drawn in turn, the fastest batch of each in the thread's
// processor time: on a shared machine the load changes between two benchmarks run one after the
// other, and the wall clock counts other programs' turns.
void PrintSpriteRatio() {
    PixelModeScope scope(PixelMode::Rgb565);
    SpriteTargets& t = Sprites();
    if (!t.Ready()) return;
    auto batch = [](auto draw) {
        const double start = benchsupport::ThreadSeconds();
        for (int64_t i = 0; i < 200; ++i) draw(i);
        return (benchsupport::ThreadSeconds() - start) / 200;
    };
    for (const bool clipped : {false, true}) {
        double canvas = 1e9, depth = 1e9, sdl128 = 1e9, sdl132 = 1e9, pixman = 1e9;
        for (int round = 0; round < 60; ++round) {
            canvas = std::min(canvas, batch([&](int64_t i) { t.DrawCanvas(i, false, clipped); }));
            depth = std::min(depth, batch([&](int64_t i) { t.DrawCanvas(i, true, clipped); }));
            sdl128 = std::min(sdl128, batch([&](int64_t i) { t.DrawSDL(i, 128, clipped); }));
            sdl132 = std::min(sdl132, batch([&](int64_t i) { t.DrawSDL(i, 132, clipped); }));
            if (t.HasPixman() && !clipped) pixman = std::min(pixman, batch([&](int64_t i) { t.DrawPixman(i); }));
        }
        const char* what = clipped ? "Sprite 64x96 at level 16 across the screen's edge" : "Sprite 64x96 at level 16";
        const std::pair<const char*, double> ours[] = {{"canvas", canvas}, {"depth canvas", depth}};
        const std::pair<const char*, double> peers[] = {{"SDL blit alpha 128", sdl128}, {"SDL blit alpha 132", sdl132}};
        for (const auto& [name, time] : ours) {
            for (const auto& [peer, peerTime] : peers)
                std::printf("%s: %s %.0f ns, %s %.0f ns; ratio %.2f (target 2.0: %s)\n", what, name, time * 1e9, peer,
                            peerTime * 1e9, peerTime / time, peerTime / time >= 2.0 ? "met" : "NOT met");
            if (t.HasPixman() && !clipped)
                std::printf("%s: %s %.0f ns, pixman composite %.0f ns; ratio %.2f\n", what, name, time * 1e9, pixman * 1e9,
                            pixman / time);
        }
    }
}

// The busy frame: clear, clear depth, a ground of opaque tiles, 100 depth-tested sprites and ten
// chat lines drawn through the font library with the test world's default face.
using TextWorld = benchsupport::FontWorld<SmallDepthCanvas>;
TextWorld& TheTextWorld() {
    static TextWorld world("busyframe");
    return world;
}

// The median of the last run, printed with the ratios.
double g_busyMedian = -1;

void BM_BusyFrame(benchmark::State& state) {
    PixelModeScope scope(PixelMode::Rgb565);
    TextWorld& world = TheTextWorld();
    if (!world.Generated()) return state.SkipWithError("the world generator failed");
    SmallDepthCanvas& canvas = world.Target();
    FontImageLib& fonts = world.Fonts();
    std::mt19937 rng(2024);
    std::vector<std::unique_ptr<Image>> tiles, sprites;
    for (int i = 0; i < 4; ++i) tiles.push_back(UniformSprite(48, 32, 31));
    for (int i = 0; i < 8; ++i) sprites.push_back(MakeSprite(64, 96, rng, 31));
    struct Placed {
        int sprite, top, left;
        int16_t offset;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 100; ++i)
        placed.push_back({static_cast<int>(rng() % 8), static_cast<int>(rng() % (kHeight + 64)) - 64,
                          static_cast<int>(rng() % (kWidth + 32)) - 32, static_cast<int16_t>(rng() % 400)});
    std::vector<std::u16string> lines;
    for (int line = 0; line < 10; ++line) lines.push_back(benchsupport::ChatLine(line));
    // The whole frame's times and its parts': the clears, the ground, the sprites and the text.
    // When the clears, the ground, the sprites and the text all slow down together in one run,
    // the processor was slower (another program on the same core, a lower clock), not the drawing.
    std::vector<double> times, parts[4];
    const Rect whole{0, 0, kHeight, kWidth};
    for (auto _ : state) {
        const double start = benchsupport::ThreadSeconds();
        double mark = start;
        auto part = [&](std::vector<double>& into) {
            const double now = benchsupport::ThreadSeconds();
            into.push_back((now - mark) * 1e3);
            mark = now;
        };
        canvas.ResetDrawState();
        canvas.SetColor(Color{0, 0, 0, 255});
        canvas.FillRect(&whole);
        canvas.ClearDepth(nullptr);
        part(parts[0]);
        for (int ty = 0; ty < kHeight; ty += 32)
            for (int tx = 0; tx < kWidth; tx += 48) canvas.DrawImage(tiles[(tx / 48 + ty / 32) % 4].get(), ty, tx);
        part(parts[1]);
        canvas.SetDepthMode(DepthMode::PerPixel);
        canvas.SetDepthWrite(1);
        for (const Placed& p : placed) {
            canvas.SetDepthOffset(p.offset);
            canvas.DrawImage(sprites[p.sprite].get(), p.top, p.left);
        }
        part(parts[2]);
        canvas.ResetDrawState();
        canvas.SetColor(Color{255, 255, 255, 255});
        int32_t advance = 0;
        for (int line = 0; line < 10; ++line) advance += fonts.DrawText(lines[line].c_str(), Point{440 + line * 14, 8}, -1);
        benchmark::DoNotOptimize(advance);
        benchmark::ClobberMemory();
        part(parts[3]);
        times.push_back((mark - start) * 1e3);
    }
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const char* const kPartNames[] = {"clear_ms", "ground_ms", "sprites_ms", "text_ms"};
    for (int i = 0; i < 4; ++i) state.counters[kPartNames[i]] = median(parts[i]);
    const double frame = median(times);
    state.counters["median_ms"] = frame;
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["target_met"] = frame < 0.6 ? 1 : 0;
    g_busyMedian = frame;
}

void PrintBusyFrame() {
    if (g_busyMedian < 0) return;
    std::printf("Busy frame, 800x600, 100 depth-tested sprites and 10 chat lines: median %.3f ms of the thread's "
                "processor time (target under 0.6: %s; pixel loops: %s)\n",
                g_busyMedian, g_busyMedian < 0.6 ? "met" : "NOT met",
                span::wide::HasMaskedSpans() ? "AVX-512" : span::wide::HasWideSpans() ? "AVX2" : "plain");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterSpans();
    for (const bool clipped : {false, true}) {
        const std::string prefix = clipped ? "Sprite64x96/level16/edge/" : "Sprite64x96/level16/";
        const std::pair<const char*, SpriteSide> sides[] = {{"canvas", SpriteSide::Canvas},
                                                            {"depth_canvas", SpriteSide::DepthCanvas},
                                                            {"sdl_blit128", SpriteSide::Sdl128},
                                                            {"sdl_blit132", SpriteSide::Sdl132}};
        for (const auto& [name, side] : sides)
            benchmark::RegisterBenchmark((prefix + name).c_str(), BM_Sprite, side, clipped);
    }
    benchmark::RegisterBenchmark("Sprite64x96/level16/pixman", BM_Sprite, SpriteSide::Pixman, false);
    benchmark::RegisterBenchmark("BusyFrame/800x600/100sprites_10lines", BM_BusyFrame)->Iterations(500)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    PrintSpriteRatio();
    PrintBusyFrame();
    benchmark::Shutdown();
    return 0;
}
