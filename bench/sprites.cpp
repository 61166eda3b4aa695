// Sprite decoding and the image store: decode speed of one frame, the time until a freshly
// requested action of 16 elements is complete, the longest wait of a draw call in a scripted
// run of animated sprites once their first element is ready (the target is no waiting), and the
// look-up of the box and image of a sprite drawn lately beside the library's locked way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/TimerHeap.h"
#include "bench/ThreadClock.h"
#include "graphics/ByteSource.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/PixelMode.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace {

// A character-sized frame: a soft-edged disc with a few holes, so rows have several runs.
worldgen::SourceImage Picture(int32_t w, int32_t h, int seed) {
    worldgen::SourceImage image(w, h, 0, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = std::hypot((x - w / 2.0) / (w / 2.0), (y - h / 2.0) / (h / 2.0));
            image.Alpha(x, y) = d < 0.9 ? ((x + y + seed) % 17 == 0 ? 0 : 31) : d < 1.0 ? 16 : 0;
            image.Colour(x, y) = static_cast<uint16_t>(x * 977 + y * 131 + seed);
        }
    return image;
}

worldgen::YPFFileDesc SpriteFile(int frames, int32_t w, int32_t h) {
    worldgen::YPFFileDesc file;
    auto& o = file.objects.emplace_back();
    for (int i = 0; i < frames; ++i) {
        o.frames.push_back(worldgen::YPFFrameDesc::FromImage(Picture(w + i, h, i), w / 2, h));
        o.frames.back().hasDepth = true;
        o.frames.back().depthMode = 3;
        o.frames.back().zHeight = 20;
    }
    auto& action = o.actions.emplace_back();
    for (int i = 0; i < frames; ++i) action.elems.push_back({static_cast<uint16_t>(i), 80, {}});
    o.states.emplace_back().elems = {{0, 0, 100, 0, 0, {}}};
    return file;
}

std::unique_ptr<YPFImages> Parse(const worldgen::YPFFileDesc& file) {
    auto images = std::make_unique<YPFImages>();
    images->Parse(std::make_unique<MemorySource>(file.Build()));
    return images;
}

void BM_DecodeFrame(benchmark::State& state) {
    PixelModeScope scope(state.range(0) ? PixelMode::Rgb555 : PixelMode::Rgb565);
    auto images = Parse(SpriteFile(1, 64, 96));
    const YPFFrame& frame = *images->GetFrame(0, 0);
    const int64_t bytes = frame.runDataSize + 4 * frame.Height() + frame.colourSize;
    const double started = benchsupport::ThreadSeconds();
    for (auto _ : state) {
        Image image(frame.Width(), frame.Height(), Image::kWithDepth);
        image.ReadAlphaRows(*images->GetSource(), frame);
        image.DecodePixels(*images->GetSource(), frame, 4, nullptr);
        benchmark::DoNotOptimize(image.GetPixels());
    }
    const double seconds = benchsupport::ThreadSeconds() - started;
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes);
    // Targets: 1.2 GB/s in 5-6-5, 1.0 GB/s in 5-5-5.
    const double rate = static_cast<double>(state.iterations() * bytes) / seconds / 1e9;
    const double target = state.range(0) ? 1.0 : 1.2;
    state.counters["GB/s"] = rate;
    state.counters["target_GB/s"] = target;
    state.counters["target_met"] = rate >= target ? 1 : 0;
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(1)->ArgName("mode555");

class Store {
public:
    // A store that keeps nothing past the age, so the age eviction of the frame tick runs.
    Store() : pool_(std::make_unique<ImagePool>([this] { return now_; }, 0)), lib_(std::make_unique<ImageLib>()) {}
    ~Store() {
        lib_.reset();
        pool_.reset();
    }
    uint32_t now_ = 0;
    std::unique_ptr<ImagePool> pool_;
    std::unique_ptr<ImageLib> lib_;
};

void BM_ActionCompleteAfterFirstRequest(benchmark::State& state) {
    Store store;
    store.lib_->InstallImages(10, 0, Parse(SpriteFile(16, 64, 96)));
    const YPFObject sprite(10, 0, 0);
    for (auto _ : state) {
        store.pool_->EvictAll();
        benchmark::DoNotOptimize(store.lib_->GetActionElemImage(sprite, 0, 15));
        store.pool_->Flush();
    }
}
BENCHMARK(BM_ActionCompleteAfterFirstRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

// 40 animated sprites over 600 frames of 16 ms: draws are timed once element 0 is ready, with
// the store's eviction running every 61st frame as the frame tick does.
void BM_DrawWaitOnceReady(benchmark::State& state) {
    Store store;
    TimerHeap heap;
    heap.SetClock([&] { return store.now_; });
    store.lib_->InstallImages(10, 0, Parse(SpriteFile(16, 48, 64)));
    const YPFObject sprite(10, 0, 0);
    double longest = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<YPFState>> sprites;
        for (int i = 0; i < 40; ++i) sprites.push_back(std::make_unique<YPFState>(10, 0, 0, 0));
        for (int frame = 0; frame < 600; ++frame) {
            store.now_ += 16;
            heap.Fire(store.now_);
            if (frame % 61 == 0) store.pool_->EvictStale();
            for (auto& s : sprites) {
                YPFDrawInfo info;
                s->GetDrawInfo(info);
                const bool ready = store.lib_->IsDrawInfoReady(sprite, info);
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(store.lib_->GetDrawInfoImage(sprite, info));
                const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
                if (ready) longest = std::max(longest, us);
            }
        }
        store.now_ += 20000;
        store.pool_->EvictStale();
    }
    state.counters["longest_ready_draw_us"] = longest;
}
BENCHMARK(BM_DrawWaitOnceReady)->Unit(benchmark::kMillisecond)->Iterations(2);

// What a monster's draw asks of the library every frame (its bounds, its image), for 40 sprites
// showing elements of two actions and frames drawn directly, all complete. Ours is the drawing
// thread's look-up; the peer is a second library over the same store, first used by another
// thread, so this thread takes its locked way (locks, the store's search, the file's records).
// Batches of each in turn on this thread, the fastest of each in its processor time.
void BM_DrawnSpriteLookup(benchmark::State& state) {
    Store store;
    ImageLib foreign;
    for (ImageLib* lib : {store.lib_.get(), &foreign}) lib->InstallImages(10, 0, Parse(SpriteFile(16, 48, 64)));
    const YPFObject sprite(10, 0, 0);
    std::vector<YPFDrawInfo> infos;
    for (uint16_t i = 0; i < 40; ++i)
        infos.push_back(i % 4 == 3 ? YPFDrawInfo{1, static_cast<uint16_t>(i % 16), 0, 0}
                                   : YPFDrawInfo{0, 0, 0, static_cast<uint16_t>(i % 16)});
    std::thread([&] {
        Rect box;
        foreign.GetDrawInfoRect(sprite, infos[0], box);
    }).join();
    for (ImageLib* lib : {store.lib_.get(), &foreign})
        for (const YPFDrawInfo& info : infos) lib->GetDrawInfoImage(sprite, info);
    store.pool_->Flush();
    auto lookUp = [&](ImageLib& lib) {
        for (const YPFDrawInfo& info : infos) {
            Rect box;
            lib.GetDrawInfoRect(sprite, info, box);
            benchmark::DoNotOptimize(box);
            benchmark::DoNotOptimize(lib.GetDrawInfoImage(sprite, info));
        }
    };
    auto time = [&](ImageLib& lib) {
        const double start = benchsupport::ThreadSeconds();
        for (int i = 0; i < 50; ++i) lookUp(lib);
        return (benchsupport::ThreadSeconds() - start) / (50.0 * static_cast<double>(infos.size()));
    };
    double ours = 1, peer = 1;
    for (auto _ : state) {
        ours = std::min(ours, time(*store.lib_));
        peer = std::min(peer, time(foreign));
        store.now_ += 16;
    }
    state.counters["ours_ns"] = ours * 1e9;
    state.counters["peer_ns"] = peer * 1e9;
    state.counters["ratio"] = ours / peer;
    state.counters["target_ratio"] = 0.5;
    std::printf("Drawn sprite look-up (box and image): %.0f ns, the locked way %.0f ns; ratio %.2f (target at most "
                "0.5: %s)\n",
                ours * 1e9, peer * 1e9, ours / peer, ours <= 0.5 * peer ? "met" : "NOT met");
}
BENCHMARK(BM_DrawnSpriteLookup)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
