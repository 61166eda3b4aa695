// Text on every frame: a 40-line chat window drawn glyph by glyph, and wrapping 500 lines,
// with the test world's default face (the world generator is run into a temporary folder).
// The chat window is measured against its peers in the same run: pixman's solid-over-a8-mask
// composite onto 5-6-5 and SDL blits of the same glyph masks at the same pen positions.
// Targets: under 0.25 ms a frame, faster than SDL's blits and than pixman.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ChatLines.h"
#include "bench/FontWorld.h"
#include "bench/Pixman.h"
#include "bench/ThreadClock.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/Image.h"

namespace {

using benchsupport::ChatLine;

// Where each glyph lands, so that the peers draw the same masks at the same places.
struct Placed {
    Image* image;
    int32_t top, left;
};

class RecordingCanvas : public Canvas {
public:
    using Canvas::Canvas;
    void DrawGlyphs(const GlyphPlace* glyphs, size_t count) override {
        if (recording)
            for (size_t i = 0; i < count; ++i)
                if (glyphs[i].image) placed.push_back({glyphs[i].image, glyphs[i].top, glyphs[i].left});
        Canvas::DrawGlyphs(glyphs, count);
    }
    bool recording = false;
    std::vector<Placed> placed;
};

using World = benchsupport::FontWorld<RecordingCanvas>;

World& TheWorld() {
    static World world("fontbench");
    return world;
}

const std::vector<std::u16string>& ChatLines() {
    static const std::vector<std::u16string> lines = [] {
        std::vector<std::u16string> made;
        for (int i = 0; i < 40; ++i) made.push_back(ChatLine(i));
        return made;
    }();
    return lines;
}

void DrawChatWindow(FontImageLib& fonts) {
    int32_t sum = 0;
    for (int i = 0; i < 40; ++i) sum += fonts.DrawText(ChatLines()[i].c_str(), Point{16 + i * 14, 8}, -1);
    benchmark::DoNotOptimize(sum);
}

// A glyph's coverage on the 0..255 scale: level l of 31 as (l << 3 | l >> 2).
std::vector<uint8_t> CoverageBytes(const Image& image, int stride) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * image.GetHeight());
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* run = image.GetRowTable()[y];
        for (int32_t x = 0; x < image.GetWidth(); run += 2) {
            const uint32_t level = RunLevel(run);
            const auto n = static_cast<int32_t>(RunLength(run));
            std::fill_n(bytes.begin() + y * stride + x, n, static_cast<uint8_t>(level << 3 | level >> 2));
            x += n;
        }
    }
    return bytes;
}

// The same chat window for the peers: the recorded glyphs as a8 masks (pixman) and as white
// ARGB surfaces with the coverage as alpha (SDL), drawn onto 800 x 600 5-6-5 targets.
class Peers {
public:
    explicit Peers(const std::vector<Placed>& placed) : placed_(placed) {
        sdlTarget_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 16, SDL_PIXELFORMAT_RGB565);
#ifdef MORVAI_BENCH_PIXMAN
        pixmanPixels_.assign(800 * 600, 0);
        pixmanTarget_ = pixman_image_create_bits(PIXMAN_r5g6b5, 800, 600, reinterpret_cast<uint32_t*>(pixmanPixels_.data()), 1600);
        const pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        solid_ = pixman_image_create_solid_fill(&white);
#endif
        for (const Placed& p : placed_) {
            if (masks_.count(p.image)) continue;
            Mask& m = masks_[p.image];
            const int stride = (p.image->GetWidth() + 3) / 4 * 4;
            m.bytes = CoverageBytes(*p.image, stride);
#ifdef MORVAI_BENCH_PIXMAN
            m.pixman = pixman_image_create_bits(PIXMAN_a8, p.image->GetWidth(), p.image->GetHeight(),
                                                reinterpret_cast<uint32_t*>(m.bytes.data()), stride);
#endif
            m.sdl = SDL_CreateRGBSurfaceWithFormat(0, p.image->GetWidth(), p.image->GetHeight(), 32, SDL_PIXELFORMAT_ARGB8888);
            if (!m.sdl) continue;
            for (int32_t y = 0; y < p.image->GetHeight(); ++y)
                for (int32_t x = 0; x < p.image->GetWidth(); ++x)
                    static_cast<uint32_t*>(m.sdl->pixels)[y * m.sdl->pitch / 4 + x] =
                        static_cast<uint32_t>(m.bytes[y * stride + x]) << 24 | 0xFFFFFF;
            SDL_SetSurfaceBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
        }
    }
    ~Peers() {
        for (auto& [image, m] : masks_) {
            if (m.sdl) SDL_FreeSurface(m.sdl);
#ifdef MORVAI_BENCH_PIXMAN
            if (m.pixman) pixman_image_unref(m.pixman);
#endif
        }
#ifdef MORVAI_BENCH_PIXMAN
        pixman_image_unref(solid_);
        pixman_image_unref(pixmanTarget_);
#endif
        if (sdlTarget_) SDL_FreeSurface(sdlTarget_);
    }
    bool HasPixman() const { return kHasPixman; }
    void DrawPixman() {
#ifdef MORVAI_BENCH_PIXMAN
        for (const Placed& p : placed_)
            pixman_image_composite32(PIXMAN_OP_OVER, solid_, masks_[p.image].pixman, pixmanTarget_, 0, 0, 0, 0, p.left,
                                     p.top, p.image->GetWidth(), p.image->GetHeight());
#endif
    }
    void DrawSDL() {
        for (const Placed& p : placed_) {
            SDL_Rect to{p.left, p.top, p.image->GetWidth(), p.image->GetHeight()};
            SDL_BlitSurface(masks_[p.image].sdl, nullptr, sdlTarget_, &to);
        }
    }
    size_t Glyphs() const { return placed_.size(); }

private:
    struct Mask {
        std::vector<uint8_t> bytes;
        SDL_Surface* sdl = nullptr;
#ifdef MORVAI_BENCH_PIXMAN
        pixman_image_t* pixman = nullptr;
#endif
    };
    std::vector<Placed> placed_;
    std::map<Image*, Mask> masks_;
    SDL_Surface* sdlTarget_ = nullptr;
#ifdef MORVAI_BENCH_PIXMAN
    std::vector<uint16_t> pixmanPixels_;
    pixman_image_t* pixmanTarget_ = nullptr;
    pixman_image_t* solid_ = nullptr;
#endif
};

Peers& ThePeers() {
    static Peers peers = [] {
        RecordingCanvas& canvas = TheWorld().Target();
        canvas.recording = true;
        DrawChatWindow(TheWorld().Fonts());
        canvas.recording = false;
        return Peers(canvas.placed);
    }();
    return peers;
}

void BM_DrawChatWindow40Lines(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    FontImageLib& fonts = TheWorld().Fonts();
    for (auto _ : state) DrawChatWindow(fonts);
    state.counters["glyphs/frame"] = static_cast<double>(ThePeers().Glyphs());
}
BENCHMARK(BM_DrawChatWindow40Lines)->Unit(benchmark::kMicrosecond);

void BM_ChatWindowPixman(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    if (!ThePeers().HasPixman()) return state.SkipWithError("built without pixman");
    for (auto _ : state) ThePeers().DrawPixman();
}
BENCHMARK(BM_ChatWindowPixman)->Unit(benchmark::kMicrosecond);

void BM_ChatWindowSDL(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    for (auto _ : state) ThePeers().DrawSDL();
}
BENCHMARK(BM_ChatWindowSDL)->Unit(benchmark::kMicrosecond);

void BM_WrapLines500(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    FontImageLib& fonts = TheWorld().Fonts();
    std::u16string text;
    for (int i = 0; i < 500; ++i) {
        text += ChatLine(i);
        text += u"\r\n";
    }
    std::vector<LineSpan> lines;
    for (auto _ : state) {
        const int32_t n = fonts.WrapLines(text.c_str(), 260, &lines, 0x7FFFFFFF);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WrapLines500)->Unit(benchmark::kMicrosecond);

// Batches of the three drawn in turn, the fastest batch of each in the thread's processor time:
// on a shared machine the load changes between benchmarks run one after the other, and the wall
// clock counts other programs' turns.
void PrintChatRatios() {
    if (!TheWorld().Generated()) return;
    Peers& peers = ThePeers();
    double ours = 1e9, pixman = 1e9, sdl = 1e9;
    auto time = [](auto draw) {
        const double start = benchsupport::ThreadSeconds();
        for (int i = 0; i < 10; ++i) draw();
        return (benchsupport::ThreadSeconds() - start) / 10;
    };
    for (int round = 0; round < 30; ++round) {
        ours = std::min(ours, time([] { DrawChatWindow(TheWorld().Fonts()); }));
        if (peers.HasPixman()) pixman = std::min(pixman, time([&] { peers.DrawPixman(); }));
        sdl = std::min(sdl, time([&] { peers.DrawSDL(); }));
    }
    std::printf("Chat window, 40 lines, %zu glyphs: canvas %.3f ms (target under 0.25: %s)\n", peers.Glyphs(), ours * 1e3,
                ours < 0.25e-3 ? "met" : "NOT met");
    std::printf("  SDL blits of the masks %.3f ms; SDL time / canvas time %.2f (target above 1.0: %s)\n", sdl * 1e3,
                sdl / ours, sdl > ours ? "met" : "NOT met");
    if (peers.HasPixman())
        std::printf("  pixman over_n_8_0565 %.3f ms; pixman time / canvas time %.2f (target above 1.0: %s)\n", pixman * 1e3,
                    pixman / ours, pixman > ours ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintChatRatios();
    benchmark::Shutdown();
    return 0;
}
