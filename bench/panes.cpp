// The pane manager's own work: a frame tick over 500 panes in six layers (nested up to three
// deep, drawing nothing) with 1000 pending timers, and the routing of a mouse move over them.
// Each is measured beside its peer, a plain loop doing the irreducible part of the same work
// (a virtual draw call with a clip per pane; a rectangle test per pane), and the ratio printed.
// Targets: the tick under 100 us, a routed move under 10 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "app/Event.h"
#include "app/TimerReceiver.h"
#include "graphics/Canvas.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneMan.h"

namespace {

class QuietPane : public Pane {
public:
    void Draw(int32_t top, int32_t left) override { benchmark::DoNotOptimize(top + left); }
};

// Re-arms itself with its own period: about 16 of the 1000 fire in each frame.
class Periodic : public TimerReceiver {
public:
    explicit Periodic(uint32_t period) : period_(period) {}
    void OnTimer(uint32_t id, uint32_t, uint32_t) override { PaneMan::Instance()->SetTimer(this, id, period_, 0, 0); }

private:
    uint32_t period_;
};

class Scene {
public:
    Scene() : canvas_(800, 600) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        manager_.SetClock([this] { return now_; });
        std::mt19937 random(12345);
        std::uniform_int_distribution<int32_t> y(0, 520), x(0, 700);
        // Groups of four: a root, two children, a grandchild under the first child.
        for (int group = 0; group < 125; ++group) {
            const int32_t layer = group % PaneMan::kLayerCount;
            const int32_t top = y(random), left = x(random);
            Pane* root = Add(Rect{top, left, top + 80, left + 100}, nullptr, layer);
            Pane* child = Add(Rect{5, 5, 35, 45}, root, layer);
            Add(Rect{40, 50, 70, 90}, root, layer);
            Add(Rect{2, 2, 20, 30}, child, layer);
        }
        std::uniform_int_distribution<uint32_t> period(500, 1500);
        for (int i = 0; i < 1000; ++i) {
            timers_.push_back(std::make_unique<Periodic>(period(random)));
            manager_.SetTimer(timers_.back().get(), 'BTim', period(random), 0, 0);
        }
    }
    ~Scene() { Canvas::SetCurrent(previous_); }

    void Frame() {
        now_ += 16;
        manager_.Tick();
        manager_.DrawLayers();
    }
    void Peer() {
        for (auto& pane : panes_) {
            Rect clip, old;
            pane->GetParentRect(&clip);
            canvas_.IntersectClipRect(&clip, &old);
            pane->Draw(clip.top, clip.left);
            canvas_.SetClipRect(&old, nullptr);
        }
    }
    bool Move(int32_t y, int32_t x) {
        Event move(EventKind::MouseMove);
        move.y = y;
        move.x = x;
        return manager_.Route(&move);
    }
    int MovePeer(int32_t y, int32_t x) {
        int hits = 0;
        for (auto& pane : panes_) {
            Rect r;
            pane->GetParentRect(&r);
            hits += Rect::Contains(y, x, r);
        }
        return hits;
    }

private:
    Pane* Add(const Rect& r, Pane* parent, int32_t layer) {
        panes_.push_back(std::make_unique<QuietPane>());
        panes_.back()->Register(&r, nullptr, parent, layer);
        return panes_.back().get();
    }

    uint32_t now_ = 0;
    Canvas canvas_;
    Canvas* previous_ = nullptr;
    PaneMan manager_;
    std::vector<std::unique_ptr<Pane>> panes_;
    std::vector<std::unique_ptr<Periodic>> timers_;
};

template <typename F>
double MicrosPerCall(int calls, F f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_FrameTick(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Frame();
    const double tick = MicrosPerCall(2000, [&](int) { scene.Frame(); });
    const double peer = MicrosPerCall(2000, [&](int) { scene.Peer(); });
    state.counters["tick_us"] = tick;
    state.counters["peer_us"] = peer;
    state.counters["ratio"] = tick / peer;
    state.counters["target_us"] = 100;
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

void BM_RoutedMouseMove(benchmark::State& state) {
    Scene scene;
    std::mt19937 random(678);
    std::uniform_int_distribution<int32_t> y(0, 599), x(0, 799);
    std::vector<std::pair<int32_t, int32_t>> moves(1000);
    for (auto& m : moves) m = {y(random), x(random)};
    for (auto _ : state)
        for (auto [my, mx] : moves) benchmark::DoNotOptimize(scene.Move(my, mx));
    const double routed = MicrosPerCall(20000, [&](int i) { benchmark::DoNotOptimize(scene.Move(moves[i % 1000].first, moves[i % 1000].second)); });
    const double peer = MicrosPerCall(20000, [&](int i) { benchmark::DoNotOptimize(scene.MovePeer(moves[i % 1000].first, moves[i % 1000].second)); });
    state.counters["move_us"] = routed;
    state.counters["peer_us"] = peer;
    state.counters["ratio"] = routed / peer;
    state.counters["target_us"] = 10;
}
BENCHMARK(BM_RoutedMouseMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
