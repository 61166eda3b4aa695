// The character and item libraries on the generated sprites: a composition that misses the cache
// (target under 200 us), a hit with 1024 cached (under 2 us), an icon bake, and a frame of 40
// characters and 40 monsters with their shadows on the screen's depth canvas (under 1 ms). Each
// prints its ratio to the target; the frame also times a plain-loop peer that copies the same
// composed pixels, and prints its ratio to that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/ByteSource.h"
#include "graphics/DrawOrderLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFImages.h"
#include "tools/worldgen/lib/CharacterContent.h"

namespace {

std::unique_ptr<YPFImages> Parse(std::vector<uint8_t> bytes) {
    auto images = std::make_unique<YPFImages>();
    images->Parse(std::make_unique<MemorySource>(std::move(bytes)));
    return images;
}

// The generated sprites installed straight into the image library, no archives.
struct Sprites {
    PixelModeScope mode{PixelMode::Rgb565};
    ImagePool store{[] { return 0u; }};
    ImageLib lib;
    DrawOrderLib orders;
    HumanImageLib humans;
    MonsterImageLib monsters;
    ItemImageLib items;
    Sprites() {
        const std::vector<uint8_t> table = worldgen::BuildDrawOrderTable();
        orders.SetTable(14, DrawOrderLib::ParseTable(table.data(), static_cast<int32_t>(table.size())));
        lib.InstallImages(14, 1, Parse(worldgen::BuildBodySprite(0, 0)));
        lib.InstallImages(106, 0, Parse(worldgen::BuildHeadSprite(0, 1)));
        lib.InstallImages(136, 0, Parse(worldgen::BuildWeaponSprite(1)));
        lib.InstallImages(191, 0, Parse(worldgen::BuildShieldSprite(1)));
        lib.InstallImages(214, 0, Parse(worldgen::BuildMonsterSprite(16384)));
        std::vector<std::vector<uint8_t>> icons = worldgen::BuildIconEntries();
        for (uint32_t e = 0; e < icons.size(); ++e) lib.InstallImages(2, e, Parse(std::move(icons[e])));
    }
};

HumanLook Look(int i) {
    HumanLook look;
    look.weapon = 1;
    look.shield = 1;
    look.bodyColor = Color{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 40, 255};
    look.hairColor = Color{200, 100, 50, 255};
    return look;
}

YPFDrawInfo Frame(int frame) {
    YPFDrawInfo info;
    info.frame = static_cast<uint16_t>(frame);
    return info;
}

void Target(benchmark::State& state, double targetUs) {
    // Time per iteration over the target: below 1 meets it.
    state.counters["vs_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targetUs * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = targetUs;
}

void BM_ComposeMiss(benchmark::State& state) {
    Sprites s;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.humans.GetComposedImage(Look(i++ % 60000), Frame(9)));
    Target(state, 200);
}
BENCHMARK(BM_ComposeMiss)->Unit(benchmark::kMicrosecond);

void BM_ComposeHitWith1024Cached(benchmark::State& state) {
    Sprites s;
    HumanLook look;
    look.body = 200;  // empty compositions fill the cache quickly; the search is the same
    look.hair = 200;
    auto nth = [&](int i) {
        HumanLook l = look;
        l.hairColor = Color{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 255};
        return l;
    };
    for (int i = 0; i < 1024; ++i) s.humans.GetComposedImage(nth(i), Frame(0));
    int i = 0;
    // Always the least recently used: the longest search.
    for (auto _ : state) benchmark::DoNotOptimize(s.humans.GetComposedImage(nth(i++ % 1024), Frame(0)));
    Target(state, 2);
}
BENCHMARK(BM_ComposeHitWith1024Cached)->Unit(benchmark::kMicrosecond);

void BM_ItemBake(benchmark::State& state) {
    Sprites s;
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(s.items.GetIconImage(0x8001, Color{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 1, 255}));
    }
    Target(state, 200);
}
BENCHMARK(BM_ItemBake)->Unit(benchmark::kMicrosecond);

// The peer: a plain loop that copies the composed pixels of 40 characters and 40 monsters.
void PlainCopy(Canvas& canvas, const Image* human, const Image* body) {
    for (int i = 0; i < 40; ++i)
        for (const Image* image : {human, body}) {
            const int top = 80 + (i / 8) * 110, left = 40 + (i % 8) * 95;
            for (int y = 0; y < image->GetHeight(); ++y)
                std::memcpy(canvas.GetPixels() + (top + y) * canvas.GetStride() + left,
                            image->GetPixels() + y * image->GetPitch(), static_cast<size_t>(image->GetWidth()) * 2);
        }
    benchmark::ClobberMemory();
}

struct Screen {
    SmallDepthCanvas canvas{800, 600};
    Screen() {
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
    }
    ~Screen() { Canvas::SetCurrent(nullptr); }
};

void BM_FrameOf40And40(benchmark::State& state) {
    Sprites s;
    Screen screen;
    MonsterLook monster;
    monster.imageCode = 16384;
    monster.bodyColor = Color{120, 255, 120, 255};
    for (int i = 0; i < 40; ++i) s.humans.GetComposedImage(Look(i), Frame(8 + i % 4));  // cached
    for (auto _ : state) {
        screen.canvas.ClearDepth(nullptr);
        for (int i = 0; i < 40; ++i) {
            const int top = 80 + (i / 8) * 110, left = 40 + (i % 8) * 95;
            screen.canvas.SetDepth(kEmptyDepth);
            s.humans.DrawShadow(Look(i), top, left, Frame(8 + i % 4));
            MonsterImageLib::DrawShadow(monster, top + 20, left + 40, Frame(4));
            screen.canvas.SetDepthOffset(static_cast<int16_t>((top - 3200) * 5));
            s.humans.Draw(Look(i), top, left, Frame(8 + i % 4), false, false, false);
            MonsterImageLib::Draw(monster, top + 20, left + 40, Frame(4), 0, 0);
        }
    }
    Target(state, 1000);
    // The peer in the same run: its time per frame, and the frame's ratio to it.
    Image* human = s.humans.GetComposedImage(Look(0), Frame(8))->image;
    Image* body = MonsterImageLib::GetFrameImage(monster, 4);
    const auto start = std::chrono::steady_clock::now();
    constexpr int kPeerRuns = 200;
    for (int i = 0; i < kPeerRuns; ++i) PlainCopy(screen.canvas, human, body);
    const double peerUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kPeerRuns;
    state.counters["peer_us"] = peerUs;
    state.counters["vs_peer"] = benchmark::Counter(static_cast<double>(state.iterations()) * peerUs * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf40And40)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
