// The present as players have it: SDL's X11 driver on a virtual X server (a private Xvfb of
// 1024 x 768 x 24), the main window covering the screen and the 800 x 600 frame scaled into it.
// Every frame differs from the last by one pixel, so each is compared, widened, uploaded and
// shown. Three in one run:
//   Client    Screen::Present through the client's renderer and window path
//   Peer      plain SDL with the same window and renderer: an XRGB8888 streaming texture the
//             5-6-5 frame is widened into by a plain loop, copied and presented
//   SdlPath   the same plain SDL program with SDL's default window path (a software renderer
//             whose window surface is backed by an OpenGL texture)
// Figures: the median main-thread CPU per present (the machine is shared), beside the wall time
// and the whole process's CPU (a GL driver draws on threads of its own).
// Target: the client's main-thread CPU within 1.2 times the peer's. Without Xvfb the run is
// skipped with a message.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "app/MainWindowProc.h"
#include "bench/ThreadClock.h"
#include "bench/XServer.h"
#include "graphics/DirectX.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace {

constexpr int kFrames = 120;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double cpuMs = 0;
    double wallMs = 0;
    double processMs = 0;
};
Figures g_client;
Figures g_peer;
Figures g_sdlPath;

// Times each present of the loop; change(frame) alters the frame, present(frame) shows it.
template <typename Change, typename Show>
Figures TimePresents(benchmark::State& state, Change change, Show present) {
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<double> process;
    int frame = 0;
    for (auto _ : state) {
        change(frame);
        const double cpuBefore = benchsupport::ThreadSeconds();
        const double processBefore = ProcessSeconds();
        const auto started = std::chrono::steady_clock::now();
        present(frame);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        cpu.push_back((benchsupport::ThreadSeconds() - cpuBefore) * 1e3);
        process.push_back((ProcessSeconds() - processBefore) * 1e3);
        ++frame;
    }
    Figures figures{Median(cpu), Median(wall), Median(process)};
    state.counters["cpu_ms"] = figures.cpuMs;
    state.counters["wall_ms"] = figures.wallMs;
    state.counters["process_ms"] = figures.processMs;
    return figures;
}

void FillRandom(uint16_t* pixels, int stride) {
    std::mt19937 random(7);
    for (int i = 0; i < stride * kHeight; ++i) pixels[i] = static_cast<uint16_t>(random());
}

void BM_Client(benchmark::State& state) {
    PixelModeScope mode(PixelMode::Unknown);
    if (!platform::RegisterWindowClass(MainWindowProc)) {
        state.SkipWithError("no X11 video driver");
        return;
    }
    {
        auto directX = std::make_unique<DirectX>(0);
        directX->Init();
        std::unique_ptr<platform::MainWindow> window(platform::MainWindow::Create(u"bench", kWidth, kHeight, false));
        window->Show();
        auto screen = std::make_unique<Screen>(kWidth, kHeight, true);
        screen->CreateSurfaces();
        FillRandom(screen->Lock(), screen->GetStride());
        screen->Unlock();
        Screen& shown = *screen;
        g_client = TimePresents(
            state,
            [&](int frame) {
                shown.Lock()[(frame % kHeight) * shown.GetStride() + 400] ^= 0x0821;
                shown.Unlock();
            },
            [&](int) { shown.Present(); });
        screen.reset();
        window.reset();
        directX.reset();
    }
    platform::UnregisterWindowClass();
}

// Plain SDL: one window covering the screen, the client's software renderer scaling the frame.
void PeerPresents(benchmark::State& state, bool sdlDefaultPath, Figures& out) {
    if (sdlDefaultPath) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    else SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no X11 video driver");
        return;
    }
    SDL_Rect bounds{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("peer", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (texture) {
        SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
        std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        FillRandom(pixels.data(), kWidth);
        out = TimePresents(
            state, [&](int frame) { pixels[static_cast<size_t>(frame % kHeight) * kWidth + 400] ^= 0x0821; },
            [&](int) {
                void* memory = nullptr;
                int pitch = 0;
                if (SDL_LockTexture(texture, nullptr, &memory, &pitch) != 0) return;
                for (int y = 0; y < kHeight; ++y) {
                    const uint16_t* in = pixels.data() + static_cast<size_t>(y) * kWidth;
                    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + static_cast<ptrdiff_t>(y) * pitch);
                    for (int x = 0; x < kWidth; ++x) {
                        const uint32_t p = in[x];
                        out[x] = 0xFF000000u | (p >> 11) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3;
                    }
                }
                SDL_UnlockTexture(texture);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                SDL_RenderPresent(renderer);
            });
    } else {
        state.SkipWithError(SDL_GetError());
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_Peer(benchmark::State& state) { PeerPresents(state, false, g_peer); }
void BM_SdlPath(benchmark::State& state) { PeerPresents(state, true, g_sdlPath); }

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::XServer server;
    std::string why;
    if (!server.Start(why)) {
        std::printf("display_x11: skipped, no X server (%s)\n", why.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("Present/Client", BM_Client)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Present/Peer", BM_Peer)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Present/SdlPath", BM_SdlPath)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (g_client.cpuMs > 0 && g_peer.cpuMs > 0) {
        const double ratio = g_client.cpuMs / g_peer.cpuMs;
        std::printf("present under X11, 800 x 600 scaled to 1024 x 768, main-thread CPU: client %.2f ms "
                    "(wall %.2f, process %.2f); SDL peer %.2f ms (wall %.2f, process %.2f); ratio %.2f "
                    "(target <= 1.2: %s)\n",
                    g_client.cpuMs, g_client.wallMs, g_client.processMs, g_peer.cpuMs, g_peer.wallMs,
                    g_peer.processMs, ratio, ratio <= 1.2 ? "met" : "NOT met");
    }
    if (g_sdlPath.cpuMs > 0) {
        std::printf("SDL's default window path (OpenGL-backed window surface): %.2f ms main-thread CPU "
                    "(wall %.2f, process %.2f)\n",
                    g_sdlPath.cpuMs, g_sdlPath.wallMs, g_sdlPath.processMs);
    }
    benchmark::Shutdown();
    return 0;
}
