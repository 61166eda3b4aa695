// A flood of looping effect messages on the map screen over the generated test world: 2,000
// messages of the fountain effect at places in the view, then 5 s of game time in 50 ms ticks,
// against the same after 20 messages, measured in the same run. The timer work per tick (the
// pane manager's tick: the timers due and the bin's flush) over the 5 s and the frame
// (MapPane::Draw) after each tick stay within 2 times those of the 20 messages (the ratios,
// target 2). The first tick, which lets the messages' runners in (after the flood: the newest
// ones, the rest ended), is a cost of the messages themselves, about 1 us each: it is printed
// apart and left out of the mean. Each figure is the least of the runs, the machine being shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "bench/ThreadClock.h"
#include "graphics/SmallDepthCanvas.h"
#include "net/packets/SEffectPacket.h"
#include "tests/support/WorldServices.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "ui/core/PaneMan.h"
#include "world/EffectPool.h"
#include "world/MapPane.h"

#ifndef MORVAI_BENCH_WORLD
#error "the build names the folder of the generated test world"
#endif

namespace {

constexpr int32_t kPaneTop = -36, kPaneLeft = -56;
constexpr uint32_t kTickMs = 50;
constexpr int kTicks = 5000 / kTickMs;

struct Figures {
    double tickUs = 0;
    double firstTickUs = 0;
    double frameUs = 0;
    size_t objects = 0;
    size_t runners = 0;
};

// Map 1 around its market, where the map's own fountain plays too.
class Flood {
public:
    Flood() {
        panes_.SetClock([this] { return now_; });
        MapPane::SetPacketSender([](CPacket*) {});
        MapPane::SetTickSource([] { return 0u; });
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        map_ = std::make_unique<MapPane>(0x0100007F, 7000);
        map_->LoadMap(1, u"map");
        map_->SetUserPosition(Point{16, 20}, Point{9, 9});
        Tick(kTickMs);
    }
    ~Flood() {
        map_.reset();
        Canvas::SetCurrent(previous_);
        MapPane::SetPacketSender(nullptr);
        MapPane::SetTickSource(nullptr);
    }

    // The messages, all at once, spread over the view's tiles.
    void Send(int messages) {
        for (int i = 0; i < messages; ++i) {
            SEffectPacket effect;
            const auto x = static_cast<uint32_t>(13 + i % 15), y = static_cast<uint32_t>(9 + (i / 15) % 15);
            effect.first.Set(x << 16 | y, true);
            effect.flags = SEffectPacket::kFirstPlace;
            effect.effect = worldgen::kFountainEffect;
            map_->OnEffect(effect);
        }
    }
    Figures Play() {
        Figures out;
        double ticks = 0, frames = 0;
        for (int i = 0; i < kTicks; ++i) {
            double start = benchsupport::ThreadSeconds();
            Tick(kTickMs);
            const double tick = benchsupport::ThreadSeconds() - start;
            if (i == 0)
                out.firstTickUs = tick * 1e6;
            else
                ticks += tick;
            start = benchsupport::ThreadSeconds();
            canvas_.ResetDrawState();
            map_->Draw(kPaneTop, kPaneLeft);
            benchmark::ClobberMemory();
            frames += benchsupport::ThreadSeconds() - start;
        }
        out.tickUs = ticks * 1e6 / (kTicks - 1);
        out.frameUs = frames * 1e6 / kTicks;
        out.objects = CountDrawingOrder(*map_->GetObjects());
        out.runners = map_->GetEffectPool().GetRunnerCount();
        return out;
    }

private:
    void Tick(uint32_t ms) {
        now_ += ms;
        panes_.Tick();
    }

    uint32_t now_ = 0;
    ChangeMan changes_;
    BlackHole bin_;
    PaneMan panes_;
    SmallDepthCanvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    std::unique_ptr<MapPane> map_;
};

Figures Measure(int messages) {
    Flood flood;
    flood.Send(messages);
    return flood.Play();
}

void KeepLeast(Figures& least, const Figures& run) {
    if (least.tickUs == 0) {
        least = run;
        return;
    }
    least.tickUs = std::min(least.tickUs, run.tickUs);
    least.firstTickUs = std::min(least.firstTickUs, run.firstTickUs);
    least.frameUs = std::min(least.frameUs, run.frameUs);
}

void BM_EffectFlood(benchmark::State& state) {
    WorldServices services(MORVAI_BENCH_WORLD);
    // The effect descriptions and images loaded once before anything is timed.
    Measure(20);
    Figures few, many;
    for (auto _ : state) {
        KeepLeast(few, Measure(20));
        KeepLeast(many, Measure(2000));
    }
    state.counters["tick_us_20"] = few.tickUs;
    state.counters["tick_us_2000"] = many.tickUs;
    state.counters["tick_ratio"] = many.tickUs / few.tickUs;
    state.counters["frame_us_20"] = few.frameUs;
    state.counters["frame_us_2000"] = many.frameUs;
    state.counters["frame_ratio"] = many.frameUs / few.frameUs;
    state.counters["ratio_target"] = 2;
    state.counters["first_tick_us_20"] = few.firstTickUs;
    state.counters["first_tick_us_2000"] = many.firstTickUs;
    state.counters["objects_20"] = static_cast<double>(few.objects);
    state.counters["objects_2000"] = static_cast<double>(many.objects);
    state.counters["runners_2000"] = static_cast<double>(many.runners);
}
BENCHMARK(BM_EffectFlood)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
