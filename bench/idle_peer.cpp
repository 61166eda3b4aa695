// The idle client's peer: one shown SDL window of the client's size with its renderer and
// streaming texture, one frame shown, then nothing but SDL's own wait for events at the frame
// rate. Prints its share of one core over the run; tools/idle-cpu.sh runs it on the X server it
// measures the client on and prints the two side by side.
// With --fps N it is the peer of the client in the world instead: a plain game loop that, N
// times a second, writes an 800 x 600 picture that differs from the last one, uploads it and
// presents it, waiting for events in between. It then also prints its wake-ups (voluntary
// switches of its threads), its preemptions (involuntary ones) and the frames it showed.
//   bench_idle_peer [--seconds N, default 3] [--accelerated] [--fps N] [--window WxH]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Context switches of every thread of this process: the voluntary ones (it slept and was woken)
// or the involuntary ones (another process took the processor).
uint64_t Switches(bool voluntary) {
    const std::string name = voluntary ? "voluntary_ctxt_switches:" : "nonvoluntary_ctxt_switches:";
    uint64_t total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with(name)) total += std::strtoull(line.c_str() + name.size(), nullptr, 10);
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 3;
    bool accelerated = false;
    double fps = 0;
    int windowWidth = kWidth, windowHeight = kHeight;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--accelerated") == 0) accelerated = true;
        if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) fps = std::atof(argv[++i]);
        if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &windowWidth, &windowHeight) != 2) {
            windowWidth = kWidth;
            windowHeight = kHeight;
        }
        // The short run of tools/bench.sh --brief: only show that it runs.
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) seconds = 0;
    }
    // As the client sets SDL up: the software renderer's window surface goes straight to the X
    // server, without an OpenGL renderer behind it, and presents do not wait for the retrace.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("idle peer: not measured (%s)\n", SDL_GetError());
        return 0;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                          windowHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE)
               : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (!texture) {
        std::printf("idle peer: not measured (%s)\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
    SDL_ShowWindow(window);
    std::vector<uint32_t> frame(kWidth * kHeight, 0xFF204060u);
    uint32_t shown = 0;
    // One band of the picture moves each frame, so no two frames in a row are equal.
    const auto present = [&] {
        const int band = static_cast<int>(shown % (kHeight / 8)) * 8;
        std::fill(frame.begin(), frame.end(), 0xFF204060u);
        std::fill_n(frame.begin() + band * kWidth, 8 * kWidth, 0xFFC0A080u);
        SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * 4);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++shown;
    };
    present();

    using Clock = std::chrono::steady_clock;
    const auto interval = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                                  : Clock::duration::zero();
    SDL_Event event;
    auto nextFrame = Clock::now();
    // Waits for events until `until`, presenting a frame whenever one is due on the way.
    const auto run = [&](Clock::time_point until) {
        for (;;) {
            const auto now = Clock::now();
            if (now >= until) return;
            if (fps > 0 && now >= nextFrame) {
                present();
                nextFrame += interval;
                if (nextFrame < now) nextFrame = now + interval;
                continue;
            }
            const auto wake = fps > 0 ? std::min(until, nextFrame) : std::min(until, now + std::chrono::milliseconds(16));
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
            SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(ms, 1)));
        }
    };

    // Settle as the client does before its measurement starts.
    run(Clock::now() + std::chrono::seconds(seconds > 0 ? 1 : 0));

    const double cpuStart = ProcessSeconds();
    const uint64_t wakesStart = Switches(true);
    const uint64_t preemptionsStart = Switches(false);
    const uint32_t shownStart = shown;
    const auto start = Clock::now();
    run(start + std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double share = wall > 0 ? 100.0 * (ProcessSeconds() - cpuStart) / wall : 0.0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (fps > 0) {
        const double perSecond = wall > 0 ? 1.0 / wall : 0.0;
        std::printf("idle peer: %.2f %% of one core over %.0f s, %.1f wake-ups/s, %.1f preemptions/s, %.1f frames/s "
                    "shown (a %dx%d %s window, %s renderer, an %dx%d picture at %.1f frames/s)\n",
                    share, wall, static_cast<double>(Switches(true) - wakesStart) * perSecond,
                    static_cast<double>(Switches(false) - preemptionsStart) * perSecond,
                    static_cast<double>(shown - shownStart) * perSecond, windowWidth, windowHeight,
                    driver ? driver : "?", accelerated ? "accelerated" : "software", kWidth, kHeight, fps);
    } else {
        std::printf(
            "idle peer: %.2f %% of one core over %.0f s (a shown %s window, %s renderer, waiting for events)\n",
            share, wall, driver ? driver : "?", accelerated ? "accelerated" : "software");
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
