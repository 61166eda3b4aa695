/*
 * Puts up a small borderless window and paints one line of text in it from a built-in dot font, so
 * no font file is needed. Show takes hold of video, creates the window and a software renderer,
 * and has Draw paint them once. The caller owns the returned object; deleting it closes the window
 * and gives video back. Each failing path in Show undoes what it had taken and returns null.
 */
#include "platform/Splash.h"

#include <SDL.h>

#include <cstring>

#include "platform/VideoDriver.h"

namespace platform {

namespace {

constexpr int kWidth = 412;
constexpr int kHeight = 306;
constexpr int kScale = 2;
constexpr char kText[] = "Initializing Client...";

// 5 x 7 glyphs of the letters the splash text uses; one row per string, '#' is ink.
struct Glyph {
    char letter;
    const char* rows[7];
};

// A new letter in kText needs an entry here, or it shows as a gap.
constexpr Glyph kGlyphs[] = {
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
};

const Glyph* FindGlyph(char letter) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.letter == letter) return &glyph;
    }
    return nullptr;
}

}  // namespace

Splash* Splash::Show() {
    if (IsHeadlessVideo()) return nullptr;
    if (!AcquireVideo()) return nullptr;
    // Asked again now that video is acquired; from here on, every early return must release it.
    if (IsHeadlessVideo()) {
        ReleaseVideo();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(kText, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // A failed window also leaves the renderer null, so this one test covers both failures.
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        ReleaseVideo();
        return nullptr;
    }
    auto* splash = new Splash();
    splash->window_ = window;
    splash->renderer_ = renderer;
    splash->Draw();
    return splash;
}

void Splash::Draw() {
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_Rect border{0, 0, kWidth, kHeight};
    SDL_RenderDrawRect(renderer, &border);
    // Five dot columns plus one blank, doubled, make 12 pixels a letter; 22 letters take 264, so x
    // starts at (412 - 264) / 2 = 74.
    const int advance = 6 * kScale;
    const int textWidth = static_cast<int>(std::strlen(kText)) * advance;
    int x = (kWidth - textWidth) / 2;
    const int y = kHeight - 12 - 7 * kScale;
    for (const char* letter = kText; *letter; ++letter, x += advance) {
        const Glyph* glyph = FindGlyph(*letter);
        // The space has no glyph; continue still runs the loop's step, so x moves on.
        if (!glyph) continue;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (glyph->rows[row][column] != '#') continue;
                SDL_Rect dot{x + column * kScale, y + row * kScale, kScale, kScale};
                SDL_RenderFillRect(renderer, &dot);
            }
        }
    }
    SDL_RenderPresent(renderer);
    // Lets SDL handle pending window events, as no event loop runs here.
    SDL_PumpEvents();
}

Splash::~Splash() {
    // The renderer draws into the window, so it goes first, and video last.
    SDL_DestroyRenderer(static_cast<SDL_Renderer*>(renderer_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    ReleaseVideo();
}

}  // namespace platform
