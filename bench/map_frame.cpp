// The map screen's frame over the generated test world: MapPane::Draw of a crowded view (the
// ground from the cache, 40 characters and 40 monsters with shadows, 20 items, the objects of 10
// lasting runners, 10 balloons and a label), target under 1.5 ms and within 1.3 times a plain
// loop that copies the same ground and sprite pixels from an array, timed in the same run; the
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
constexpr int32_t kCentreX = 20, kCentreY = 16;

void Target(benchmark::State& state, double targetUs) {
    state.counters["vs_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targetUs * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = targetUs;
}

// The profile writes nowhere near the user's own folders.
struct PrivateFolders {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "morvai-bench-map-frame";
    PrivateFolders() {
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "state");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    }
    ~PrivateFolders() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
};

MonsterLook Beetle() {
    MonsterLook look;
    look.imageCode = 16386;
    return look;
}

HumanLook Look(int i) {
    HumanLook look;
    look.weapon = 1;
    look.shield = 1;
    look.bodyColor = Color{static_cast<uint8_t>(i * 5), 80, 40, 255};
    return look;
}

// One sprite of the peer: its pixels and where they go.
struct PlainSprite {
    const uint16_t* pixels;
    int32_t pitch, width, height, top, left;
    bool shadow;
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
        map_->SetUserPosition(Point{kCentreY, kCentreX}, Point{9, 9});
        for (int i = 0; i < 40; ++i) {
            auto* human = new HumanObject(Look(i), 0, 0, 0, static_cast<uint32_t>(i % 8), 1000u + i, u"walker", 100,
                                          kCentreX - 8 + (i % 8) * 2, kCentreY - 7 + (i / 8) * 3);
            map_->AddObject(human);
            humans_.push_back(human);
        }
        for (int i = 0; i < 40; ++i)
            map_->AddObject(new MonsterObject(1, 255, Beetle(), static_cast<uint32_t>(i % 8), 2000u + i, u"beetle",
                                              kCentreX - 7 + (i % 8) * 2, kCentreY - 6 + (i / 8) * 3, 100));
        for (int i = 0; i < 20; ++i) {
            auto* item = new ItemObject(0x8001, 3000u + i, u"potion", kCentreX - 8 + (i % 10) * 2,
                                        kCentreY - 8 + (i / 10) * 14, 0, 0);
            map_->AddObject(item);
            items_.push_back(item);
        }
        for (int i = 0; i < 10; ++i) runners_.push_back(new EffectRunner(humans_[i * 4], nullptr, worldgen::kAuraEffect, true));
        for (int i = 0; i < 10; ++i) map_->AddObject(new SayObject(humans_[i * 4 + 1], 0, u"Well met, traveller!"));
        map_->AddObject(InfoStringObject::ShowFor(humans_[2]));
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
                                              kCentreX - 9 + i % 19, kCentreY - 8 + (i / 19) % 17, 100));
    }
    size_t Registered() {
        struct Count : DrawingOrderIterFunc {
            size_t n = 0;
            uint32_t Visit() override {
                ++n;
                return 0;
            }
        } count;
        map_->GetObjects()->IterateDrawingOrder(count);
        return count.n;
    }
    // The same sprites as plain arrays: characters and monsters with shadows, items, the runners'
    // objects; balloons and the label as boxes of their size.
    std::vector<PlainSprite> PlainSprites() {
        std::vector<PlainSprite> out;
        auto add = [&](const Image* image, int i, bool shadow) {
            if (!image) return;
            out.push_back(PlainSprite{image->GetPixels(), image->GetPitch(), image->GetWidth(), image->GetHeight(),
                                      60 + (i / 10) * 50, 20 + (i % 10) * 75, shadow});
        };
        YPFDrawInfo frame;
        frame.frame = 8;
        for (int i = 0; i < 40; ++i) add(HumanImageLib::Instance()->GetComposedImage(Look(i), frame)->image, i, true);
        for (int i = 0; i < 40; ++i) add(MonsterImageLib::GetFrameImage(Beetle(), 4), i, true);
        for (int i = 0; i < 20; ++i) add(items_[i]->GetCurrentImage(), i, false);
        for (EffectRunner* runner : runners_)
            for (EffectObject* object : runner->GetLiveObjects()) add(object->GetCurrentImage(), static_cast<int>(out.size()) % 80, false);
        box_.assign(size_t{160} * 60, 0x7BEF);
        for (int i = 0; i < 11; ++i)
            out.push_back(PlainSprite{box_.data(), 160, i < 10 ? 160 : 80, i < 10 ? 60 : 16, 40 + i * 45, 300, false});
        return out;
    }
    SmallDepthCanvas& Canvas_() { return canvas_; }

private:
    PrivateFolders folders_;
    WorldServices services_;
    UserProfile profile_;
    uint32_t now_ = 0;
    ChangeMan changes_;
    BlackHole bin_;
    PaneMan panes_;
    SmallDepthCanvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    std::unique_ptr<MapPane> map_;
    std::vector<HumanObject*> humans_;
    std::vector<ItemObject*> items_;
    std::vector<EffectRunner*> runners_;
    std::vector<uint16_t> box_;
};

// The peer: the view's ground bytes copied row by row, then each sprite's rows, a shadow first
// (each pixel of the rectangle halved) where the sprite has one.
void PlainFrame(SmallDepthCanvas& screen, const std::vector<uint16_t>& ground, const std::vector<int16_t>& cells,
                const std::vector<PlainSprite>& sprites) {
    for (int32_t y = 0; y < 600; ++y)
        std::memcpy(screen.GetPixels() + static_cast<size_t>(y) * screen.GetStride(), ground.data() + static_cast<size_t>(y) * 800, 800 * 2);
    for (int32_t y = 0; y < 600; y += 2)
        std::memcpy(screen.GetCellRow(y), cells.data() + static_cast<size_t>(y / 2) * 400, 400 * 2);
    for (const PlainSprite& s : sprites) {
        const int32_t height = std::min(s.height, 600 - s.top - 8), width = std::min(s.width, 800 - s.left - 8);
        for (int32_t y = 0; y < height; ++y) {
            uint16_t* row = screen.GetPixels() + static_cast<size_t>(s.top + y) * screen.GetStride() + s.left;
            if (s.shadow)
                for (int32_t x = 0; x < width; ++x) row[x + 8] = static_cast<uint16_t>((row[x + 8] >> 1) & 0x7BEF);
            std::memcpy(row, s.pixels + static_cast<size_t>(y) * s.pitch, static_cast<size_t>(width) * 2);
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
    std::vector<int16_t> cells(size_t{400} * 300, 7);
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
