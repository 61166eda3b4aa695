// The frame drawn straight into the window's pixels: for a table of window sizes and both 16-bit
// layouts, the same picture as the software renderer's scaled copy of the widened frame into its
// letterbox (bars included), also when only a few rows are drawn again; and the pointer's logical
// position where each frame pixel is shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/Letterbox.h"

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

struct WindowSize {
    int width;
    int height;
};

// Desktop sizes of both aspects, the logical size itself, one below it, and odd ones where the
// renderer's letterbox loses its last column or row to rounding.
const WindowSize kWindowSizes[] = {{800, 600},  {1024, 768}, {1280, 1024}, {1920, 1080}, {1366, 768},
                                   {640, 480},  {1000, 700}, {1280, 720},  {2560, 1440}, {777, 999},
                                   {1023, 767}, {801, 601}};

std::vector<uint16_t> RandomFrame(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    for (uint16_t& pixel : frame) pixel = static_cast<uint16_t>(random());
    return frame;
}

// What the software renderer shows of the frame in a window of the given size: the widened frame
// in a streaming texture, copied over black into the logical size's letterbox.
std::vector<uint32_t> RendererPicture(const std::vector<uint16_t>& frame, WindowSize size, platform::FrameLayout layout) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_RenderSetLogicalSize(renderer, kFrameWidth, kFrameHeight);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             kFrameWidth, kFrameHeight);
    std::vector<uint32_t> widened(frame.size());
    platform::WidenFrame(frame.data(), kFrameWidth, widened.data(), kFrameWidth, kFrameWidth, kFrameHeight, layout);
    SDL_UpdateTexture(texture, nullptr, widened.data(), kFrameWidth * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::vector<uint32_t> picture(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    for (int y = 0; y < size.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        std::copy_n(row, size.width, picture.begin() + static_cast<ptrdiff_t>(y) * size.width);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return picture;
}

TEST(Letterbox, ThePictureIsTheSoftwareRenderersWholeAndAfterAFewRowsChangedInEitherLayout) {
    const std::vector<uint16_t> before = RandomFrame(1);
    std::vector<uint16_t> after = before;
    // The first rows, a band in the middle and the last row change.
    const std::pair<int, int> changed[] = {{0, 3}, {297, 304}, {599, 600}};
    std::mt19937 random(2);
    for (const auto& [first, end] : changed) {
        for (int y = first; y < end; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) after[static_cast<size_t>(y) * kFrameWidth + x] = static_cast<uint16_t>(random());
        }
    }
    for (const auto layout : {platform::FrameLayout::Rgb565, platform::FrameLayout::Rgb555}) {
        for (const WindowSize size : kWindowSizes) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " layout " << static_cast<int>(layout));
            platform::Letterbox letterbox;
            letterbox.Fit(kFrameWidth, kFrameHeight, size.width, size.height);
            const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
            // Window pixels on a 32-byte boundary (rows written past the caches) and a pixel off it.
            std::vector<uint32_t> room(count + 16);
            uint32_t* aligned = room.data() + (32 - reinterpret_cast<uintptr_t>(room.data()) % 32) % 32 / 4;
            for (uint32_t* shown : {aligned, aligned + 1}) {
                // Whatever the window's pixels held before.
                std::fill_n(shown, count, 0xDEADBEEFu);
                const auto picture = [&] { return std::vector<uint32_t>(shown, shown + count); };
                letterbox.PaintBars(shown, size.width);
                letterbox.Draw(before.data(), kFrameWidth, layout, 0, kFrameHeight, shown, size.width);
                ASSERT_EQ(picture(), RendererPicture(before, size, layout));
                for (const auto& [first, end] : changed) {
                    letterbox.Draw(after.data(), kFrameWidth, layout, first, end, shown, size.width);
                }
                ASSERT_EQ(picture(), RendererPicture(after, size, layout));
            }
        }
    }
}

// Under the dummy video driver: a window of each size with the software renderer the main window
// uses, whose mapping of the pointer to logical coordinates the window's messages carry.
TEST(Letterbox, ThePointerMapsToTheFramePixelShownUnderIt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    // The frame's column and row, each as its own frame, drawn with the letterbox and read back.
    std::vector<uint16_t> columns(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    std::vector<uint16_t> rows(columns.size());
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            columns[static_cast<size_t>(y) * kFrameWidth + x] = static_cast<uint16_t>(x);
            rows[static_cast<size_t>(y) * kFrameWidth + x] = static_cast<uint16_t>(y);
        }
    }
    // Widening keeps each channel's top bits: they give the 5-6-5 value back.
    const auto valueOf = [](uint32_t widened) {
        return static_cast<int>(((widened >> 19) & 0x1F) << 11 | ((widened >> 10) & 0x3F) << 5 | ((widened >> 3) & 0x1F));
    };
    for (const WindowSize size : kWindowSizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        SDL_Window* window = SDL_CreateWindow("letterbox", 0, 0, size.width, size.height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(renderer, kFrameWidth, kFrameHeight);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer, &width, &height);
        platform::Letterbox letterbox;
        letterbox.Fit(kFrameWidth, kFrameHeight, width, height);
        std::vector<uint32_t> shownColumn(static_cast<size_t>(width) * static_cast<size_t>(height));
        std::vector<uint32_t> shownRow(shownColumn.size());
        letterbox.Draw(columns.data(), kFrameWidth, platform::FrameLayout::Rgb565, 0, kFrameHeight, shownColumn.data(), width);
        letterbox.Draw(rows.data(), kFrameWidth, platform::FrameLayout::Rgb565, 0, kFrameHeight, shownRow.data(), width);
        // The renderer samples a pixel's centre, the pointer its corner: they may be a frame pixel
        // apart; two where the place is not the frame's aspect to the pixel (the renderer's
        // rounding lost a column or row and its steps run short).
        const platform::Letterbox::Place& place = letterbox.GetPlace();
        const int slack = place.width * kFrameHeight == place.height * kFrameWidth ? 1 : 2;
        int worst = 0;
        for (int y = place.y; y < place.y + place.height; ++y) {
            for (int x = place.x; x < place.x + place.width; ++x) {
                float logicalX = 0;
                float logicalY = 0;
                SDL_RenderWindowToLogical(renderer, x, y, &logicalX, &logicalY);
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                worst = std::max({worst, std::abs(valueOf(shownColumn[at]) - static_cast<int>(std::floor(logicalX))),
                                  std::abs(valueOf(shownRow[at]) - static_cast<int>(std::floor(logicalY)))});
            }
        }
        EXPECT_LE(worst, slack);
        // The place's corners are the frame's.
        float logicalX = 0;
        float logicalY = 0;
        SDL_RenderWindowToLogical(renderer, place.x, place.y, &logicalX, &logicalY);
        EXPECT_EQ(static_cast<int>(std::floor(logicalX)), 0);
        EXPECT_EQ(static_cast<int>(std::floor(logicalY)), 0);
        SDL_RenderWindowToLogical(renderer, place.x + place.width - 1, place.y + place.height - 1, &logicalX, &logicalY);
        EXPECT_GE(logicalX, kFrameWidth - 2);
        EXPECT_GE(logicalY, kFrameHeight - 2);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
