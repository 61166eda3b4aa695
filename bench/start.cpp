// The start's display work on the main thread, as players have it (SDL's X11 driver on a private
// Xvfb): each figure is a fresh process, so the thread's CPU clock at the first frame counts the
// loading and linking of the program as well.
//   client   the splash, the display device, the main window shown, the splash closed, the
//            screen's surfaces made and a first frame presented, as the client starts
//   peer     one plain SDL window with the client's flags (full screen on the desktop, a
//            software renderer scaling to 800 x 600, the same window path), a streaming
//            texture, one frame presented
//   sdlpath  the same plain window with SDL's default window path (an OpenGL-backed surface)
// Medians of 11 alternating runs of each. Target: the client within 1.1 times the peer. Beside
// it, the part of each figure spent before main (loading and linking the program's libraries),
// which all three kinds share: they run this one program, which links everything the client
// links. Its swings under load swamp the rest, so the figures after main (the display work
// itself) and their ratio follow. Without Xvfb the run is skipped with a message.
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowProc.h"
#include "bench/ThreadClock.h"
#include "bench/XServer.h"
#include "graphics/DirectX.h"
#include "graphics/PixelMode.h"
#include "graphics/Screen.h"
#include "platform/Display.h"
#include "platform/Splash.h"
#include "platform/Window.h"

namespace {

constexpr int kRuns = 11;

// The thread's processor time when main was entered, in milliseconds.
double g_enteredMs = 0;

// A child's figures on its standard output: the time at main's entry and at the first frame.
void PrintFigures() {
    std::printf("%.3f %.3f\n", g_enteredMs, benchsupport::ThreadSeconds() * 1e3);
    std::fflush(stdout);
}

int ClientStart() {
    PixelModeScope mode(PixelMode::Unknown);
    platform::Splash* splash = platform::Splash::Show();
    if (!platform::RegisterWindowClass(MainWindowProc)) return 1;
    {
        auto directX = std::make_unique<DirectX>(0);
        directX->Init();
        std::unique_ptr<platform::MainWindow> window(platform::MainWindow::Create(u"bench", 800, 600, false));
        if (!window) return 1;
        window->Show();
        delete splash;
        auto screen = std::make_unique<Screen>(800, 600, true);
        screen->CreateSurfaces();
        std::fill_n(screen->Lock(), screen->GetStride() * 600, uint16_t{0x1234});
        screen->Unlock();
        screen->Present();
        PrintFigures();
        screen.reset();
        window.reset();
        directX.reset();
    }
    platform::UnregisterWindowClass();
    return 0;
}

int PeerStart(bool sdlDefaultPath) {
    if (!sdlDefaultPath) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 800, 600)
                                    : nullptr;
    if (!texture) return 1;
    SDL_RenderSetLogicalSize(renderer, 800, 600);
    SDL_ShowWindow(window);
    std::vector<uint32_t> frame(800 * 600, 0xFF204060u);
    SDL_UpdateTexture(texture, nullptr, frame.data(), 800 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    PrintFigures();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// One fresh process of the kind: its figure in milliseconds (negative when it failed); the part
// spent before main goes to loaded, the rest to afterMain.
double Run(const std::string& self, const char* kind, std::vector<double>& loaded, std::vector<double>& afterMain) {
    const std::string command = "'" + self + "' --child " + kind + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return -1;
    double entered = 0;
    double ms = -1;
    if (std::fscanf(child, "%lf %lf", &entered, &ms) != 2) ms = -1;
    if (pclose(child) != 0) ms = -1;
    loaded.push_back(entered);
    afterMain.push_back(ms - entered);
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    g_enteredMs = benchsupport::ThreadSeconds() * 1e3;
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "client") == 0) return ClientStart();
        return PeerStart(std::strcmp(argv[2], "sdlpath") == 0);
    }
    // The short run of tools/bench.sh --brief: one run of each.
    int runs = kRuns;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) runs = 1;
    }
    benchsupport::XServer server;
    std::string why;
    if (!server.Start(why)) {
        std::printf("start: skipped, no X server (%s)\n", why.c_str());
        return 0;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    std::vector<double> client;
    std::vector<double> peer;
    std::vector<double> sdlPath;
    std::vector<double> loaded;
    std::vector<double> clientAfterMain;
    std::vector<double> peerAfterMain;
    std::vector<double> sdlPathAfterMain;
    for (int i = 0; i < runs; ++i) {
        client.push_back(Run(self, "client", loaded, clientAfterMain));
        peer.push_back(Run(self, "peer", loaded, peerAfterMain));
        sdlPath.push_back(Run(self, "sdlpath", loaded, sdlPathAfterMain));
    }
    for (const auto* figures : {&client, &peer, &sdlPath}) {
        if (std::any_of(figures->begin(), figures->end(), [](double ms) { return ms < 0; })) {
            std::printf("start: a run failed\n");
            return 1;
        }
    }
    const double ratio = Median(client) / Median(peer);
    std::printf("start to first frame, main-thread CPU (median of %d): client %.1f ms; SDL peer %.1f ms; "
                "ratio %.2f (target <= 1.1: %s); SDL's default window path %.1f ms; of each figure, "
                "loading the program's libraries before main %.1f ms; after main: client %.1f ms, SDL peer "
                "%.1f ms (ratio %.2f), SDL's default window path %.1f ms\n",
                runs, Median(client), Median(peer), ratio, ratio <= 1.1 ? "met" : "NOT met", Median(sdlPath),
                Median(loaded), Median(clientAfterMain), Median(peerAfterMain),
                Median(clientAfterMain) / Median(peerAfterMain), Median(sdlPathAfterMain));
    return 0;
}
