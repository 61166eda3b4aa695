// The map screen's frame over the generated test world: MapPane::Draw of a crowded view (the
// ground from the cache, 40 characters and 40 monsters with shadows, 20 items, the objects of 10
// lasting runners, 10 balloons and a label), target under 1.5 ms and within 1.3 times a plain
// loop over arrays that copies the same ground and draws the same sprites pixel by pixel (colour
// key, depth test and depth write as the client's canvas does them), timed in the same run; the
// cost of each extra monster up to 1000 (target under 10 us each, printed at every count so that
// a bend shows); and the drawing-order walk over 1000 objects after one z change (under 20 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Message.h"
#include "app/UserProfile.h"
#include "bench/MapCrowd.h"
#include "bench/ThreadClock.h"
#include "graphics/HumanImageLib.h"
#include "graphics/Image.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFState.h"
#include "tests/support/WorldServices.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "ui/core/PaneMan.h"
#include "world/EffectObject.h"
#include "world/EffectRunner.h"
#include "world/HumanObject.h"
#include "world/InfoStringObject.h"
#include "world/ItemObject.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/ObjectList.h"
#include "world/SayObject.h"

#ifndef MORVAI_BENCH_WORLD
#error "the build names the folder of the generated test world"
#endif

namespace {

constexpr int32_t kPaneTop = -36, kPaneLeft = -56;

void Target(benchmark::State& state, double targetUs) {
    state.counters["vs_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targetUs * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = targetUs;
}

using benchsupport::Add565;
using benchsupport::Beetle;
using benchsupport::Blend565;
using benchsupport::kCrowdX;
using benchsupport::kCrowdY;

// The peer's pixels: the transparent ones hold the colour key, which no shown pixel uses.
constexpr uint16_t kKey = 0xF81F;

// How the peer draws a sprite, as the client draws its kind: a body tested against the depth
// cells and writing them (characters, monsters, items); its shadow, the cells tested against one
// depth and the pixels halved; an effect's frame, tested without writing and its colours added;
// a balloon or the label, blended at the balloon's level without depth.
enum class PlainKind { kBody, kShadow, kEffect, kBox };

// One sprite of the peer: its keyed pixels and depths as plain arrays, and where they go.
struct PlainSprite {
    std::vector<uint16_t> pixels;
    std::vector<int16_t> depths;
    int32_t width, height, top, left;
    int16_t depthOffset;
    PlainKind kind;
};

// The map screen on map 1 with the crowd registered; the screen is the current canvas.
class Crowd {
public:
    Crowd() : services_(MORVAI_BENCH_WORLD), profile_(u"") {
        profile_.shadow = 1;
        panes_.SetClock([this] { return now_; });
        MapPane::SetPacketSender([](CPacket*) {});
        MapPane::SetTickSource([] { return 0u; });
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        map_ = std::make_unique<MapPane>(0x0100007F, 7000);
        map_->LoadMap(1, u"map");
        map_->SetUserPosition(Point{kCrowdY, kCrowdX}, Point{9, 9});
        benchsupport::Crowd crowd = benchsupport::FillCrowd(*map_);
        items_ = std::move(crowd.items);
        runners_ = std::move(crowd.runners);
        Advance(100);  // the runners start their objects
    }
    ~Crowd() {
        InfoStringObject::HideCurrent();
        // The runners end with their owners and go to the bin.
        map_.reset();
        Canvas::SetCurrent(previous_);
        MapPane::SetPacketSender(nullptr);
        MapPane::SetTickSource(nullptr);
    }
    void Advance(uint32_t ms) {
        now_ += ms;
        panes_.Tick();
    }
    void Draw() {
        canvas_.ResetDrawState();
        map_->Draw(kPaneTop, kPaneLeft);
        benchmark::ClobberMemory();
    }
    void AddMonsters(int count) {
        for (int i = 0; i < count; ++i)
            map_->AddObject(new MonsterObject(1, 255, Beetle(), static_cast<uint32_t>(i % 8), 10000u + i, u"beetle",
                                              kCrowdX - 9 + i % 19, kCrowdY - 8 + (i / 19) % 17, 100));
    }
    size_t Registered() { return CountDrawingOrder(*map_->GetObjects()); }
    // The same sprites as plain arrays: characters and monsters with their shadows, items, the
    // runners' objects; balloons and the label as translucent boxes of their size. Each image's
    // transparent pixels become the colour key and its depth plane is copied (0 without one).
    std::vector<PlainSprite> PlainSprites() {
        std::vector<PlainSprite> out;
        int placed = 0;
        auto add = [&](const Image* image, PlainKind kind) {
            if (!image || !image->GetPixels() || !image->GetRowTable()) return;
            const int i = placed++ % 80;
            PlainSprite s{{}, {}, image->GetWidth(), image->GetHeight(), 60 + (i / 10) * 50, 20 + (i % 10) * 76, 0, kind};
            s.pixels.assign(static_cast<size_t>(s.width) * s.height, kKey);
            s.depths.assign(s.pixels.size(), 0);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    if (image->IsTransparentAt(x, y)) continue;
                    const size_t at = static_cast<size_t>(y) * image->GetPitch() + x;
                    const uint16_t pixel = image->GetPixels()[at];
                    s.pixels[static_cast<size_t>(y) * s.width + x] = pixel == kKey ? kKey - 1 : pixel;
                    if (image->GetDepthPlane()) s.depths[static_cast<size_t>(y) * s.width + x] = image->GetDepthPlane()[at];
                }
            // Deeper down the screen, as the world's objects are.
            s.depthOffset = static_cast<int16_t>((s.top + s.height) * 5);
            if (kind == PlainKind::kBody) {
                PlainSprite shadow = s;
                shadow.kind = PlainKind::kShadow;
                shadow.left += 8;
                out.push_back(std::move(shadow));
            }
            out.push_back(std::move(s));
        };
        YPFDrawInfo frame;
        frame.frame = 8;
        for (int i = 0; i < 40; ++i) add(HumanImageLib::Instance()->GetComposedImage(benchsupport::CrowdLook(i), frame)->image, PlainKind::kBody);
        for (int i = 0; i < 40; ++i) add(MonsterImageLib::GetFrameImage(Beetle(), 4), PlainKind::kBody);
        for (int i = 0; i < 20; ++i) add(items_[i]->GetCurrentImage(), PlainKind::kBody);
        for (EffectRunner* runner : runners_)
            for (EffectObject* object : runner->GetLiveObjects()) add(object->GetCurrentImage(), PlainKind::kEffect);
        for (int i = 0; i < 11; ++i) {
            PlainSprite box{{}, {}, i < 10 ? 160 : 80, i < 10 ? 60 : 16, 40 + i * 45, 300, 0, PlainKind::kBox};
            box.pixels.assign(static_cast<size_t>(box.width) * box.height, 0x7BEF);
            out.push_back(std::move(box));
        }
        return out;
    }
    SmallDepthCanvas& Canvas_() { return canvas_; }

private:
    benchsupport::PrivateFolders folders_{"morvai-bench-map-frame"};
    WorldServices services_;
    UserProfile profile_;
    uint32_t now_ = 0;
    ChangeMan changes_;
    BlackHole bin_;
    PaneMan panes_;
    SmallDepthCanvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    std::unique_ptr<MapPane> map_;
    std::vector<ItemObject*> items_;
    std::vector<EffectRunner*> runners_;
    std::vector<uint16_t> box_;
};

// The peer: the view's ground pixels and depth cells copied row by row, then each sprite pixel
// by pixel as the client's canvas does it: keyed pixels skipped, the 2 x 2 cell's depth tested
// and, for a body, written by the cell's bottom-right pixel.
void PlainFrame(SmallDepthCanvas& screen, const std::vector<uint16_t>& ground, const std::vector<int16_t>& cells,
                const std::vector<PlainSprite>& sprites) {
    for (int32_t y = 0; y < 600; ++y)
        std::memcpy(screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride(), ground.data() + static_cast<size_t>(y) * 800, 800 * 2);
    for (int32_t y = 0; y < 600; y += 2)
        std::memcpy(screen.GetCellRow(y), cells.data() + static_cast<size_t>(y / 2) * 400, 400 * 2);
    constexpr int16_t kShadowDepth = MapPane::kShadowDepth;
    for (const PlainSprite& s : sprites) {
        const int32_t height = std::min(s.height, 600 - s.top), width = std::min(s.width, 800 - s.left);
        for (int32_t y = 0; y < height; ++y) {
            const int32_t cy = s.top + y;
            uint16_t* row = screen.GetPixels() + static_cast<size_t>(cy) * screen.GetStride() + s.left;
            int16_t* cells = screen.GetCellRow(cy) + s.left / 2;
            const uint16_t* src = s.pixels.data() + static_cast<size_t>(y) * s.width;
            const int16_t* depth = s.depths.data() + static_cast<size_t>(y) * s.width;
            // Columns counted from the sprite's left edge, which the layout puts on an even column.
            const bool writes = (cy & 1) != 0;
            switch (s.kind) {
                case PlainKind::kBody:
                    for (int32_t x = 0; x < width; ++x) {
                        const auto d = static_cast<int16_t>(s.depthOffset + depth[x]);
                        if (src[x] == kKey || cells[x / 2] > d) continue;
                        row[x] = src[x];
                        if (writes && (x & 1)) cells[x / 2] = d;
                    }
                    break;
                case PlainKind::kShadow:
                    for (int32_t x = 0; x < width; ++x)
                        if (src[x] != kKey && cells[x / 2] <= kShadowDepth) row[x] = static_cast<uint16_t>((row[x] >> 1) & 0x7BEF);
                    break;
                case PlainKind::kEffect:
                    for (int32_t x = 0; x < width; ++x)
                        if (src[x] != kKey && cells[x / 2] <= static_cast<int16_t>(s.depthOffset + depth[x]))
                            row[x] = Add565(src[x], row[x]);
                    break;
                case PlainKind::kBox:
                    for (int32_t x = 0; x < width; ++x) row[x] = Blend565(src[x], row[x], 26);
                    break;
            }
        }
    }
    benchmark::ClobberMemory();
}

void BM_CrowdedFrame(benchmark::State& state) {
    Crowd crowd;
    state.counters["objects"] = static_cast<double>(crowd.Registered());
    for (auto _ : state) crowd.Draw();
    Target(state, 1500);
    const std::vector<PlainSprite> sprites = crowd.PlainSprites();
    std::vector<uint16_t> ground(size_t{800} * 600, 0x1234);
    // The view's ground is flat: its cells hold no depth, as the client's cache gives them.
    std::vector<int16_t> cells(size_t{400} * 300, kEmptyDepth);
    constexpr int kPeerRuns = 500;
    const double start = benchsupport::ThreadSeconds();
    for (int i = 0; i < kPeerRuns; ++i) PlainFrame(crowd.Canvas_(), ground, cells, sprites);
    const double peerUs = (benchsupport::ThreadSeconds() - start) * 1e6 / kPeerRuns;
    state.counters["peer_us"] = peerUs;
    state.counters["peer_sprites"] = static_cast<double>(sprites.size());
    // Time per frame over the peer's time: target 1.3.
    state.counters["vs_peer"] = benchmark::Counter(static_cast<double>(state.iterations()) * peerUs * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peer_target"] = 1.3;
}
BENCHMARK(BM_CrowdedFrame)->Unit(benchmark::kMicrosecond);

// The crowd with N more monsters in view: us_per_extra is (this frame - the crowd's frame) / N in
// processor time, the crowd's frame measured in the same run; equal figures at every N: linear.
double FrameUs(Crowd& crowd, int runs) {
    crowd.Draw();
    const double start = benchsupport::ThreadSeconds();
    for (int i = 0; i < runs; ++i) crowd.Draw();
    return (benchsupport::ThreadSeconds() - start) * 1e6 / runs;
}

void BM_CrowdPlusMonsters(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0));
    Crowd crowd;
    const double baseUs = FrameUs(crowd, 100);
    crowd.AddMonsters(extra);
    state.counters["objects"] = static_cast<double>(crowd.Registered());
    for (auto _ : state) crowd.Draw();
    const double frameUs = FrameUs(crowd, 50);
    state.counters["base_us"] = baseUs;
    state.counters["us_per_extra"] = (frameUs - baseUs) / extra;
    state.counters["per_extra_target"] = 10;
}
BENCHMARK(BM_CrowdPlusMonsters)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A bare object of layer 0 whose z the benchmark moves, notifying as an animated one does.
class Marker : public GameObject {
public:
    explicit Marker(int16_t z) : GameObject(0, 0) {
        layer_ = 0;
        z_ = z;
    }
    void MoveZ(int16_t z) {
        Message message(kZChanged);
        message.AddInt16(u"Old", z_);
        message.AddInt16(u"New", z);
        z_ = z;
        Notify(&message);
    }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }
};

void BM_DrawingOrderAfterOneZChange(benchmark::State& state) {
    ObjectList list;
    std::vector<std::unique_ptr<Marker>> markers;
    for (int i = 0; i < 1000; ++i) {
        markers.push_back(std::make_unique<Marker>(static_cast<int16_t>(i % 300)));
        list.Add(markers.back().get());
    }
    struct Sum : DrawingOrderIterFunc {
        uintptr_t sum = 0;
        uint32_t Visit() override {
            sum += reinterpret_cast<uintptr_t>(object);
            return 0;
        }
    } walk;
    int step = 0;
    for (auto _ : state) {
        Marker& moving = *markers[static_cast<size_t>(step * 37) % markers.size()];
        moving.MoveZ(static_cast<int16_t>((moving.GetZ() + 1) % 300));
        ++step;
        list.IterateDrawingOrder(walk);
        benchmark::DoNotOptimize(walk.sum);
    }
    Target(state, 20);
    for (auto& marker : markers) list.Remove(marker.get());
}
BENCHMARK(BM_DrawingOrderAfterOneZChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
