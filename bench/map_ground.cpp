// The map screen's ground cache: drawing a full view (up to 36 blocks of pixels and
// half-resolution depth) onto the screen's depth canvas, target under 0.25 ms and within 1.5
// times a plain copy of the same bytes timed in the same run (batches of each in turn), with
// warm caches and with cold ones; a
// standing frame's restore of the cells drawn over, against the whole copy; and one scroll step that shifts
// the window of blocks, which must make or free no canvas (the surfaces made while scrolling are
// counted and printed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/DATFilePool.h"
#include "bench/ThreadClock.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/Surface.h"
#include "graphics/TouchGrid.h"
#include "platform/Text.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MapWriter.h"
#include "world/MapData.h"
#include "world/MapStaticImage.h"

namespace {

constexpr uint16_t kMap = 1;
// A restore of any share of the view's cells costs no more than the whole copy: band by band of
// cells the cache copies the whole width where the touched runs would cost more
// (MapStaticImage::kRestoreRunPixels). From the share where it copies every touched band whole
// (MapStaticImage::kRestoreWholeShare) the two do the same work, and equal work measures up to a
// few per cent apart either way: there the target is equal within that.
constexpr double kRestoreTarget = 1.0;
constexpr double kEqualWorkTarget = 1.05;

double RestoreTargetFor(double share) {
    return share * MapStaticImage::kRestoreWholeOf >= MapStaticImage::kRestoreWholeShare ? kEqualWorkTarget
                                                                                          : kRestoreTarget;
}
constexpr uint8_t kSize = 64;

// Blocks of one colour per block with a depth gradient: the copy costs the same whatever the
// blocks hold.
class FlatGround : public GroundSource {
public:
    void PaintGround(Canvas* target, const Rect& tiles) override {
        target->SetColor(Color{static_cast<uint8_t>(tiles.left * 4), static_cast<uint8_t>(tiles.top * 4), 90, 255});
        Rect whole{0, 0, target->GetHeight(), target->GetWidth()};
        target->FillRect(&whole);
        auto* depth = static_cast<SmallDepthCanvas*>(target);
        for (int32_t y = 0; y < target->GetHeight(); y += 2)
            for (int32_t x = 0; x < target->GetWidth() / 2; ++x) depth->GetCellRow(y)[x] = static_cast<int16_t>(x + y);
    }
    void PreloadArea(const Rect&) override {}
};

// A 64 x 64 map in a Map archive of its own, and the pool that holds it.
struct World {
    PixelModeScope mode{PixelMode::Rgb565};
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "morvai-bench-map-ground";
    DATFilePool pool;
    std::unique_ptr<MapData> map;
    World() {
        worldgen::MapLayout layout;
        layout.width = kSize;
        layout.height = kSize;
        layout.tiles.resize(size_t{kSize} * kSize);
        worldgen::ArchiveWriter archive;
        archive.Add(worldgen::MapEntryName(kMap), worldgen::BuildMapEntry(layout));
        const std::filesystem::path path = dir / "Map.dat";
        archive.WriteTo(path);
        pool.Open(MapData::kMapSlot, platform::FromUtf8(path.string()), true);
        map = std::make_unique<MapData>(kMap, u"bench");
    }
    ~World() {
        map.reset();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
};

struct Screen {
    SmallDepthCanvas canvas{800, 600};
    Screen() {
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
    }
    ~Screen() { Canvas::SetCurrent(nullptr); }
};

// A whole view's draw: the canvas written over everywhere first (a lock counts as that), so the
// cache copies every block again instead of only the cells drawn over since its last draw.
void DrawWhole(MapStaticImage& cache, Canvas& canvas) {
    canvas.Lock();
    canvas.Unlock();
    cache.Draw(-56, -36);
}

// Ratios come from batches of both sides drawn in turn, the fastest batch of each in the
// thread's processor time: the load of a shared machine changes between two loops run one after
// the other, and the wall clock counts other programs' turns. One batch's microseconds a draw:
template <typename Draw>
double BatchUs(Draw draw) {
    constexpr int kRuns = 20;
    const double start = benchsupport::ThreadSeconds();
    for (int i = 0; i < kRuns; ++i) draw();
    return (benchsupport::ThreadSeconds() - start) * 1e6 / kRuns;
}

// As BatchUs, each draw timed alone after the caches lost what it reads and writes, as they do
// in the game between two frames of a scrolling view (the processor sleeps, other programs run).
template <typename Draw>
double ColdBatchUs(std::vector<uint8_t>& other, Draw draw) {
    constexpr int kRuns = 20;
    double total = 0;
    for (int i = 0; i < kRuns; ++i) {
        std::fill(other.begin(), other.end(), static_cast<uint8_t>(i));
        benchmark::ClobberMemory();
        const double start = benchsupport::ThreadSeconds();
        draw();
        total += benchsupport::ThreadSeconds() - start;
    }
    return total * 1e6 / kRuns;
}

void Target(benchmark::State& state, double targetUs) {
    state.counters["vs_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targetUs * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = targetUs;
}

// The peer: the visible bytes of the view (800 x 600 pixels, 400 x 300 depth cells) copied row
// by row from one buffer the size of the view.
void PlainCopy(SmallDepthCanvas& screen, const std::vector<uint16_t>& pixels, const std::vector<int16_t>& cells) {
    for (int32_t y = 0; y < 600; ++y)
        std::memcpy(screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride(), pixels.data() + static_cast<size_t>(y + 36) * 912 + 56,
                    800 * 2);
    for (int32_t y = 0; y < 600; y += 2)
        std::memcpy(screen.GetCellRow(y), cells.data() + static_cast<size_t>(y / 2 + 18) * 456 + 28, 400 * 2);
    benchmark::ClobberMemory();
}

// The last run's figures, printed at the end.
struct GroundFigures {
    double cacheUs = -1, peerUs = -1;
} g_ground, g_coldGround;

// A full view across block edges (all 36 blocks in the map) and its peer's bytes.
struct FullView {
    World world;
    FlatGround ground;
    MapStaticImage cache{world.map.get(), 19, 21, &ground};
    Screen screen;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{912} * 672, 0x1234);
    std::vector<int16_t> cells = std::vector<int16_t>(size_t{456} * 336, 7);
    FullView() { cache.SetOrigin(22, 21); }
    void Draw() {
        DrawWhole(cache, screen.canvas);
        benchmark::ClobberMemory();
    }
    void Copy() { PlainCopy(screen.canvas, pixels, cells); }
};

// The cache's draw over the peer's copy: target 1.5.
void ReportAgainstPeer(benchmark::State& state, GroundFigures& figures, double cacheUs, double peerUs) {
    state.counters["cache_us"] = cacheUs;
    state.counters["peer_us"] = peerUs;
    state.counters["vs_peer"] = cacheUs / peerUs;
    state.counters["peer_target"] = 1.5;
    figures = {cacheUs, peerUs};
}

void BM_DrawFullView(benchmark::State& state) {
    FullView view;
    for (auto _ : state) view.Draw();
    Target(state, 250);
    double cacheUs = 1e9, peerUs = 1e9;
    for (int round = 0; round < 50; ++round) {
        cacheUs = std::min(cacheUs, BatchUs([&] { view.Draw(); }));
        peerUs = std::min(peerUs, BatchUs([&] { view.Copy(); }));
    }
    ReportAgainstPeer(state, g_ground, cacheUs, peerUs);
}
BENCHMARK(BM_DrawFullView)->Unit(benchmark::kMicrosecond);

// The same draw and peer, each from caches that hold neither the blocks nor the screen: what a
// scrolling view's frame finds.
void BM_DrawFullViewCold(benchmark::State& state) {
    FullView view;
    // Well past a processor's own caches.
    std::vector<uint8_t> other(size_t{8} << 20);
    double cacheUs = 1e9, peerUs = 1e9;
    for (auto _ : state) {
        cacheUs = std::min(cacheUs, ColdBatchUs(other, [&] { view.Draw(); }));
        peerUs = std::min(peerUs, ColdBatchUs(other, [&] { view.Copy(); }));
    }
    ReportAgainstPeer(state, g_coldGround, cacheUs, peerUs);
}
BENCHMARK(BM_DrawFullViewCold)->Unit(benchmark::kMillisecond);

// A restore against the whole view's copy: each frame the canvas's cells under `figures` are
// marked as drawn over and the ground copied back into them; batches of restores and of whole
// copies (after the same marks, which a frame makes whatever the ground does) in turn.
struct RestoreFigures {
    int percent = 0;  // the share of cells asked for, 0 for the standing frame
    double restoreUs = -1, wholeUs = -1, share = 0;
};

RestoreFigures CompareRestore(benchmark::State& state, const std::vector<Rect>& figures, int rounds) {
    World world;
    FlatGround ground;
    MapStaticImage cache(world.map.get(), 19, 21, &ground);
    cache.SetOrigin(22, 21);
    Screen screen;
    cache.Draw(-56, -36);
    const auto mark = [&] {
        for (const Rect& figure : figures) screen.canvas.GetTouchGrid()->Mark(figure);
    };
    const auto restore = [&] {
        mark();
        cache.Draw(-56, -36);
        benchmark::ClobberMemory();
    };
    for (auto _ : state) restore();
    RestoreFigures figuresOut;
    {
        TouchGrid probe;
        SmallDepthCanvas sized(800, 600);
        probe.Watch(&sized);
        for (const Rect& figure : figures) probe.Mark(figure);
        figuresOut.share = static_cast<double>(probe.GetTouchedCount()) / static_cast<double>(probe.GetCellCount());
    }
    double restoreUs = 1e9, wholeUs = 1e9;
    const auto whole = [&] {
        mark();
        DrawWhole(cache, screen.canvas);
        benchmark::ClobberMemory();
    };
    // Each side goes first in every other round: the batch after the other finds the caches as
    // the other left them, which measured a few per cent apart on equal work.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) restoreUs = std::min(restoreUs, BatchUs(restore));
        wholeUs = std::min(wholeUs, BatchUs(whole));
        if (round % 2 == 1) restoreUs = std::min(restoreUs, BatchUs(restore));
    }
    state.counters["restore_us"] = restoreUs;
    state.counters["whole_us"] = wholeUs;
    state.counters["share"] = figuresOut.share;
    state.counters["vs_whole"] = restoreUs / wholeUs;
    state.counters["whole_target"] = RestoreTargetFor(figuresOut.share);
    figuresOut.restoreUs = restoreUs;
    figuresOut.wholeUs = wholeUs;
    return figuresOut;
}

// A standing frame's restore: 20 figures of 48 x 80 pixels over the view and the 800 x 100
// panel along its bottom (about two fifths of the screen's cells).
RestoreFigures g_restore;

void BM_RestoreStandingFrame(benchmark::State& state) {
    std::vector<Rect> figures;
    for (int i = 0; i < 20; ++i) {
        const int32_t top = 40 + (i / 5) * 110 + (i % 2) * 13, left = 20 + (i % 5) * 160 + (i / 5) * 7;
        figures.push_back(Rect{top, left, top + 80, left + 48});
    }
    figures.push_back(Rect{500, 0, 600, 800});
    g_restore = CompareRestore(state, figures, 50);
}
BENCHMARK(BM_RestoreStandingFrame)->Unit(benchmark::kMicrosecond);

// Figures of 48 x 80 pixels scattered over the view (the same places each frame, from a fixed
// seed) until the share of cells in the argument (percent) is drawn over.
std::vector<RestoreFigures> g_coverage;

void BM_RestoreCoverage(benchmark::State& state) {
    const auto percent = static_cast<int>(state.range(0));
    std::vector<Rect> figures;
    TouchGrid probe;
    SmallDepthCanvas sized(800, 600);
    probe.Watch(&sized);
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) & 0xFFFF);
    };
    while (100 * probe.GetTouchedCount() < static_cast<size_t>(percent) * probe.GetCellCount()) {
        const int32_t top = next() % 560, left = next() % 780;
        figures.push_back(Rect{top, left, top + 80, left + 48});
        probe.Mark(figures.back());
    }
    RestoreFigures figuresOut = CompareRestore(state, figures, 30);
    figuresOut.percent = percent;
    // The library runs a benchmark more than once to find its iterations: the last run counts.
    std::erase_if(g_coverage, [&](const RestoreFigures& c) { return c.percent == percent; });
    g_coverage.push_back(figuresOut);
}
BENCHMARK(BM_RestoreCoverage)->Arg(10)->Arg(25)->Arg(40)->Arg(55)->Arg(70)->Arg(85)->Unit(benchmark::kMicrosecond);

// Back and forth over 40 tiles east and west: one step in four shifts the window a column.
void BM_ScrollStepWithShifts(benchmark::State& state) {
    World world;
    FlatGround ground;
    MapStaticImage cache(world.map.get(), 19, 21, &ground);
    cache.SetOrigin(2, 20);
    const int before = SurfaceFactory::Current().GetCreateCount();
    int step = 0;
    for (auto _ : state) {
        cache.Scroll((step / 40) % 2 == 0 ? 1 : 3);
        ++step;
    }
    state.counters["canvases_made"] = SurfaceFactory::Current().GetCreateCount() - before;
    state.counters["canvases_target"] = 0;
}
BENCHMARK(BM_ScrollStepWithShifts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ground.cacheUs >= 0) {
        const double ratio = g_ground.cacheUs / g_ground.peerUs;
        std::printf("Map ground, full view: %.1f us, a plain copy of the same bytes %.1f us; ratio %.2f (target 1.5: %s)\n",
                    g_ground.cacheUs, g_ground.peerUs, ratio, ratio <= 1.5 ? "met" : "NOT met");
    }
    if (g_coldGround.cacheUs >= 0) {
        const double ratio = g_coldGround.cacheUs / g_coldGround.peerUs;
        std::printf("Map ground, full view from cold caches: %.1f us, a plain copy of the same bytes %.1f us; ratio %.2f "
                    "(target 1.5: %s)\n",
                    g_coldGround.cacheUs, g_coldGround.peerUs, ratio, ratio <= 1.5 ? "met" : "NOT met");
    }
    if (g_restore.restoreUs >= 0) {
        const double ratio = g_restore.restoreUs / g_restore.wholeUs;
        std::printf("Map ground, a standing frame's restore of %.0f %% of the cells: %.1f us, the whole view %.1f us; "
                    "ratio %.2f (target %.2f: %s)\n",
                    100 * g_restore.share, g_restore.restoreUs, g_restore.wholeUs, ratio, kRestoreTarget,
                    ratio <= kRestoreTarget ? "met" : "NOT met");
    }
    for (const RestoreFigures& c : g_coverage) {
        const double ratio = c.restoreUs / c.wholeUs, target = RestoreTargetFor(c.share);
        std::printf("Map ground, figures over %d %% of the cells (%.0f %%): restore %.1f us, the whole view %.1f us; "
                    "ratio %.2f (target %.2f%s: %s)\n",
                    c.percent, 100 * c.share, c.restoreUs, c.wholeUs, ratio, target,
                    target == kEqualWorkTarget ? ", the same copy" : "", ratio <= target ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
