// The idle client's peer: one shown SDL window of the client's size with its renderer and
// streaming texture, one frame shown, then nothing but SDL's own wait for events at the frame
// rate. Prints its share of one core over the run; tools/idle-cpu.sh runs it on the X server it
// measures the client on and prints the two side by side.
//   bench_idle_peer [--seconds N, default 3] [--accelerated]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 3;
    bool accelerated = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--accelerated") == 0) accelerated = true;
        // The short run of tools/bench.sh --brief: only show that it runs.
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) seconds = 0;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("idle peer: not measured (%s)\n", SDL_GetError());
        return 0;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE)
               : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 800, 600)
                                    : nullptr;
    if (!texture) {
        std::printf("idle peer: not measured (%s)\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    SDL_RenderSetLogicalSize(renderer, 800, 600);
    SDL_ShowWindow(window);
    std::vector<uint32_t> frame(800 * 600, 0xFF204060u);
    SDL_UpdateTexture(texture, nullptr, frame.data(), 800 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    // Settle as the client does before its measurement starts.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? 1 : 0);
    SDL_Event event;
    while (std::chrono::steady_clock::now() < settle) SDL_WaitEventTimeout(&event, 16);

    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) SDL_WaitEventTimeout(&event, 16);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double share = wall > 0 ? 100.0 * (ProcessSeconds() - cpuStart) / wall : 0.0;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf("idle peer: %.2f %% of one core over %.0f s (a shown %s window, %s renderer, waiting for events)\n",
                share, wall, driver ? driver : "?", accelerated ? "accelerated" : "software");
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
