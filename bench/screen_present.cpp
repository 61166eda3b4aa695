// Showing a full 800 x 600 frame with the software renderer on the headless video driver:
// Screen::Present into an 800 x 600 window, and scaled to the driver's 1024 x 768 desktop.
// Every frame differs from the last by one pixel, so each is compared, uploaded and shown.
// Targets: median under 0.35 ms unscaled, under 0.8 ms scaled (target_met). The 16-to-32-bit
// widening is reported on its own (widen_ms); an unchanged frame (the idle client's) and, scaled,
// a frame that differs in every row (the walking client's, whose view scrolls) on lines of their
// own.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "app/MainWindowProc.h"
#include "graphics/DirectX.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace {

constexpr int kFrames = 100;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How each frame differs from the last. Drawn: the standing client's, drawn through the canvas
// (no lock): a figure of 48 x 80 pixels steps along the top and the panel along the bottom is
// drawn over with what it holds; the rows nothing drew on are not compared.
enum class Change { None, OnePixel, EveryRow, Drawn };

void PresentFrames(benchmark::State& state, bool scaled, Change change, double targetMs) {
    PixelModeScope mode(PixelMode::Unknown);
    if (!platform::RegisterWindowClass(MainWindowProc)) {
        state.SkipWithError("no video driver");
        return;
    }
    {
        auto directX = std::make_unique<DirectX>(0);
        directX->Init();
        std::unique_ptr<platform::MainWindow> window(platform::MainWindow::Create(u"bench", 800, 600, false));
        window->Show();
        auto screen = std::make_unique<Screen>(800, 600, true);
        screen->CreateSurfaces();
        if (!scaled) {
            auto* sdlWindow = static_cast<SDL_Window*>(window->NativeWindow());
            SDL_SetWindowFullscreen(sdlWindow, 0);
            SDL_SetWindowSize(sdlWindow, 800, 600);
        }
        std::mt19937 random(7);
        uint16_t* pixels = screen->Lock();
        for (int i = 0; i < screen->GetStride() * 600; ++i) pixels[i] = static_cast<uint16_t>(random());
        screen->Unlock();

        std::vector<double> present;
        std::vector<double> widen;
        int frame = 0;
        for (auto _ : state) {
            if (change == Change::Drawn) {
                const Rect figure{100, (frame * 8) % 752, 180, (frame * 8) % 752 + 48};
                const Rect panel{500, 0, 600, 800};
                screen->SetDrawMode(DrawMode::Normal);
                screen->SetColor(Color{static_cast<uint8_t>(frame * 16), 90, 40, 255});
                screen->FillRect(&figure);
                screen->SetColor(Color{20, 30, 40, 255});
                screen->FillRect(&panel);
                ++frame;
            } else if (change != Change::None) {
                uint16_t* canvas = screen->Lock();
                const int rows = change == Change::EveryRow ? 600 : 1;
                for (int row = 0; row < rows; ++row) canvas[((frame + row) % 600) * screen->GetStride() + 400] ^= 0x0821;
                ++frame;
                screen->Unlock();
            }
            const uint64_t widenBefore = screen->GetPresenter()->GetWidenNanoseconds();
            const auto started = std::chrono::steady_clock::now();
            screen->Present();
            present.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            widen.push_back(static_cast<double>(screen->GetPresenter()->GetWidenNanoseconds() - widenBefore) / 1e6);
        }
        state.counters["median_ms"] = Median(present);
        state.counters["widen_ms"] = Median(widen);
        state.counters["target_ms"] = targetMs;
        state.counters["target_met"] = Median(present) < targetMs ? 1 : 0;
        state.counters["uploads"] = static_cast<double>(screen->GetPresenter()->GetUploadCount());
        screen.reset();
        directX.reset();
    }
    platform::UnregisterWindowClass();
}

void BM_PresentUnscaled(benchmark::State& state) { PresentFrames(state, false, Change::OnePixel, 0.35); }
BENCHMARK(BM_PresentUnscaled)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_PresentScaled(benchmark::State& state) { PresentFrames(state, true, Change::OnePixel, 0.8); }
BENCHMARK(BM_PresentScaled)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The idle client's frame: equal to the last one, compared and not shown again.
void BM_PresentUnchanged(benchmark::State& state) { PresentFrames(state, true, Change::None, 0.1); }
BENCHMARK(BM_PresentUnchanged)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_PresentScaledEveryRow(benchmark::State& state) { PresentFrames(state, true, Change::EveryRow, 1.5); }
BENCHMARK(BM_PresentScaledEveryRow)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_PresentScaledDrawn(benchmark::State& state) { PresentFrames(state, true, Change::Drawn, 0.8); }
BENCHMARK(BM_PresentScaledDrawn)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
