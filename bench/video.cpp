// One VideoPlayer::Update that shows an 800 x 600 picture of the test world's kind (FFV1, four
// slices), median ms of the main thread's wall time; target under 4 ms, since it runs on the main
// thread inside the 16 ms frame. The player decodes the next picture on a thread of its own
// between Updates, so each Update here is followed by the rest of a 60 Hz game's frame (16 ms,
// untimed, the process idle as a waiting game is) before the next is due. The peer is the decoder
// alone (FFmpeg's decode and its conversion to RGB24 through the video layer), one picture timed
// right after that pause, so that both see the same machine; ratio = Update / peer. The printed
// line names the processors the process may use (taskset picks them): the decoder's threads
// share them with the main thread. Beside the wall times, the processor time of the whole
// process per picture (every thread, the pause included), for the player and for the peer:
// their difference is the client's own part (the copy into the screen's pixel mode and the check
// for a still picture).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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

// The processors this process may run on, as taskset names them ("2,3"), and their number.
cpu_set_t Affinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) CPU_SET(0, &set);
    return set;
}
std::string Processors() {
    const cpu_set_t set = Affinity();
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}
int ProcessorCount() {
    const cpu_set_t set = Affinity();
    return CPU_COUNT(&set);
}

double g_median = -1, g_ownMs = -1, g_decoderCpuMs = -1;

double ProcessMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and processor (whole process) milliseconds of each timed step.
struct StepTimes {
    std::vector<double> wall, cpu;
    template <typename Step>
    void Time(Step step) {
        const double cpuStart = ProcessMs();
        const auto started = std::chrono::steady_clock::now();
        const bool counted = step();
        const auto ended = std::chrono::steady_clock::now();
        const double cpuEnd = ProcessMs();
        if (!counted) return;
        wall.push_back(std::chrono::duration<double, std::milli>(ended - started).count());
        cpu.push_back(cpuEnd - cpuStart);
    }
};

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

// The peer: the same video's pictures through the decoder alone, one step beside each Update so
// that both see the same load.
class Peer {
public:
    Peer() : video_(platform::OpenVideo(ScreenVideo().data(), ScreenVideo().size(), nullptr)), rgb_(800 * 600 * 3) {}
    void Step(StepTimes& times) {
        if (!video_) return;
        times.Time([&] {
            if (video_->NextFrame(rgb_.data())) return true;
            video_->Rewind();
            return false;
        });
    }

private:
    std::unique_ptr<platform::VideoStream> video_;
    std::vector<uint8_t> rgb_;
};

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
        StepTimes times, peerTimes;
        Peer peer;
        std::vector<double> pictureCpu;
        for (auto _ : state) {
            // Every Update is due: one picture shown each time.
            now += 100;
            const double cpuStart = ProcessMs();
            times.Time([&] {
                benchmark::DoNotOptimize(player->Update());
                return true;
            });
            state.PauseTiming();
            // The rest of the game's frame, while the player's thread decodes the next picture.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            pictureCpu.push_back(ProcessMs() - cpuStart);
            peer.Step(peerTimes);
            state.ResumeTiming();
        }
        player.reset();
        VideoPlayer::SetClock(nullptr);
        const double median = Median(times.wall), peerMedian = Median(peerTimes.wall);
        const double cpu = Median(pictureCpu), peerCpu = Median(peerTimes.cpu);
        state.counters["median_ms"] = median;
        state.counters["peer_ms"] = peerMedian;
        state.counters["ratio"] = peerMedian > 0 ? median / peerMedian : 0;
        state.counters["cpu_ms"] = cpu;
        state.counters["peer_cpu_ms"] = peerCpu;
        g_ownMs = cpu - peerCpu;
        g_decoderCpuMs = peerCpu;
        state.counters["target_ms"] = kTargetMs;
        state.counters["processors"] = ProcessorCount();
        g_median = median;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_VideoUpdate800x600)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_median >= 0)
        std::printf("Video update 800x600: median %.2f ms with the decoder's threads on processors %s (target under %.0f: "
                    "%s)\n",
                    g_median, Processors().c_str(), kTargetMs, g_median < kTargetMs ? "met" : "NOT met");
    if (g_decoderCpuMs >= 0)
        std::printf("  processor time per picture: the decoder and its conversion %.2f ms, the client's own part %.2f ms\n",
                    g_decoderCpuMs, g_ownMs);
    benchmark::Shutdown();
    return 0;
}
