// One VideoPlayer::Update that decodes and converts an 800 x 600 picture of the test world's
// kind (FFV1, four slices), median ms; target under 4 ms, since it runs on the main thread
// inside the 16 ms frame. The peer is the decoder alone (FFmpeg's decode and its conversion to
// RGB24 through the video layer); ratio = Update / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/DATFilePool.h"
#include "graphics/PixelMode.h"
#include "graphics/VideoPlayer.h"
#include "platform/Text.h"
#include "platform/Video.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaContent.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace {

constexpr double kTargetMs = 4.0;

uint32_t now = 0;
uint32_t BenchClock() { return now; }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const std::vector<uint8_t>& ScreenVideo() {
    static const std::vector<uint8_t> bytes = [] {
        worldgen::VideoSpec spec = worldgen::FrontEndVideo(0);
        spec.frames = 30;
        return worldgen::EncodeAvi(spec);
    }();
    return bytes;
}

double PeerMedianMs() {
    std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(ScreenVideo().data(), ScreenVideo().size(), nullptr);
    if (!video) return 0;
    std::vector<uint8_t> rgb(800 * 600 * 3);
    std::vector<double> times;
    for (int i = 0; i < 120; ++i) {
        const auto started = std::chrono::steady_clock::now();
        if (!video->NextFrame(rgb.data())) {
            video->Rewind();
            continue;
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    return Median(times);
}

void BM_VideoUpdate800x600(benchmark::State& state) {
    PixelModeScope mode(PixelMode::Rgb565);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_video";
    std::filesystem::create_directories(folder);
    worldgen::ArchiveWriter archive;
    archive.Add("00.avi", ScreenVideo());
    archive.WriteTo(folder / "Video.dat");
    {
        DATFilePool pool;
        if (!pool.Open(VideoPlayer::kVideoSlot, platform::FromUtf8((folder / "Video.dat").string()), true)) {
            state.SkipWithError("no archive");
            return;
        }
        VideoPlayer::SetClock(&BenchClock);
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(0, 1, 0));
        std::vector<double> times;
        for (auto _ : state) {
            // Every Update is due: one picture decoded and converted each time.
            now += 100;
            const auto started = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(player->Update());
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        player.reset();
        VideoPlayer::SetClock(nullptr);
        const double median = Median(times);
        const double peer = PeerMedianMs();
        state.counters["median_ms"] = median;
        state.counters["peer_ms"] = peer;
        state.counters["ratio"] = peer > 0 ? median / peer : 0;
        state.counters["target_ms"] = kTargetMs;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_VideoUpdate800x600)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
