#include "platform/Display.h"

#include <SDL.h>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/Window.h"

namespace platform {

namespace {

std::atomic<ReportedFormat> g_reportedFormat{ReportedFormat::Rgb565};
std::atomic<int> g_listedDisplays{-1};
std::atomic<int> g_chosenDisplay{0};

inline uint32_t Widen565(uint32_t p) {
    const uint32_t r = p >> 11;
    const uint32_t g = (p >> 5) & 0x3F;
    const uint32_t b = p & 0x1F;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline uint32_t Widen555(uint32_t p) {
    const uint32_t r = (p >> 10) & 0x1F;
    const uint32_t g = (p >> 5) & 0x1F;
    const uint32_t b = p & 0x1F;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

SDL_Window* WindowOf(MainWindow& window) { return static_cast<SDL_Window*>(window.NativeWindow()); }

// Called on the thread that raises the event (the main thread, for renderer resets).
int WatchResets(void* presenter, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<Presenter*>(presenter)->MarkLost();
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        static_cast<Presenter*>(presenter)->MarkExposed();
    return 1;
}

}  // namespace

void WidenRow565Reference(const uint16_t* source, uint32_t* destination, int count) {
    for (int i = 0; i < count; ++i) destination[i] = Widen565(source[i]);
}

void WidenRow555Reference(const uint16_t* source, uint32_t* destination, int count) {
    for (int i = 0; i < count; ++i) destination[i] = Widen555(source[i]);
}

#ifdef __SSE2__
namespace {

typedef uint16_t Pixels8 __attribute__((vector_size(16)));
typedef uint16_t Pixels16 __attribute__((vector_size(32)));

// Each channel widened in 16-bit lanes: green over blue in the low half of each pixel to be,
// the opaque top byte over red in the high half. Both widths below share it.
template <bool kRgb565, typename Pixels>
[[gnu::always_inline]] inline void WidenChannels(const Pixels& p, Pixels& low, Pixels& high) {
    Pixels r;
    Pixels g;
    if constexpr (kRgb565) {
        r = p >> 11;
        g = (p >> 5) & 0x3F;
        g = g << 2 | g >> 4;
    } else {
        r = (p >> 10) & 0x1F;
        g = (p >> 5) & 0x1F;
        g = g << 3 | g >> 2;
    }
    const Pixels b = p & 0x1F;
    low = g << 8 | b << 3 | b >> 2;
    high = (r << 3 | r >> 2) | 0xFF00;
}

// Eight pixels at a time: the two halves interleaved into four 32-bit pixels each.
template <bool kRgb565>
int WidenRowVector(const uint16_t* source, uint32_t* destination, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels8 p;
        Pixels8 low;
        Pixels8 high;
        std::memcpy(&p, source + i, sizeof p);
        WidenChannels<kRgb565>(p, low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_unpacklo_epi16((__m128i)low, (__m128i)high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 4), _mm_unpackhi_epi16((__m128i)low, (__m128i)high));
    }
    return i;
}

// Sixteen at a time where the processor has AVX2: a scrolling view widens whole frames. The
// interleave works within each 128-bit half, so the halves are put back in order.
// Streamed rows go past the caches (aligned destinations only).
template <bool kRgb565, bool kStream>
__attribute__((target("avx2"))) int WidenRowWide(const uint16_t* source, uint32_t* destination, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        Pixels16 p;
        Pixels16 low;
        Pixels16 high;
        std::memcpy(&p, source + i, sizeof p);
        WidenChannels<kRgb565>(p, low, high);
        const __m256i first = _mm256_unpacklo_epi16((__m256i)low, (__m256i)high);
        const __m256i second = _mm256_unpackhi_epi16((__m256i)low, (__m256i)high);
        const __m256i left = _mm256_permute2x128_si256(first, second, 0x20);
        const __m256i right = _mm256_permute2x128_si256(first, second, 0x31);
        auto* to = reinterpret_cast<__m256i*>(destination + i);
        if constexpr (kStream) {
            _mm256_stream_si256(to, left);
            _mm256_stream_si256(to + 1, right);
        } else {
            _mm256_storeu_si256(to, left);
            _mm256_storeu_si256(to + 1, right);
        }
    }
    return i;
}

const bool g_wideWidening = __builtin_cpu_supports("avx2");

template <bool kRgb565, bool kStream = false>
void WidenRowFast(const uint16_t* source, uint32_t* destination, int count) {
    int done = 0;
    if (g_wideWidening) {
        done = kStream && reinterpret_cast<uintptr_t>(destination) % 32 == 0
                   ? WidenRowWide<kRgb565, true>(source, destination, count)
                   : WidenRowWide<kRgb565, false>(source, destination, count);
    }
    done += WidenRowVector<kRgb565>(source + done, destination + done, count - done);
    if constexpr (kRgb565) {
        WidenRow565Reference(source + done, destination + done, count - done);
    } else {
        WidenRow555Reference(source + done, destination + done, count - done);
    }
}

}  // namespace

void WidenRow565(const uint16_t* source, uint32_t* destination, int count) {
    WidenRowFast<true>(source, destination, count);
}

void WidenRow555(const uint16_t* source, uint32_t* destination, int count) {
    WidenRowFast<false>(source, destination, count);
}

void WidenRowStreamed(const uint16_t* source, uint32_t* destination, int count, FrameLayout layout) {
    if (layout == FrameLayout::Rgb565) WidenRowFast<true, true>(source, destination, count);
    else WidenRowFast<false, true>(source, destination, count);
}

void StreamedRowsDone() { _mm_sfence(); }
#else
void WidenRowStreamed(const uint16_t* source, uint32_t* destination, int count, FrameLayout layout) {
    WidenRow(source, destination, count, layout);
}

void StreamedRowsDone() {}

void WidenRow565(const uint16_t* source, uint32_t* destination, int count) {
    WidenRow565Reference(source, destination, count);
}

void WidenRow555(const uint16_t* source, uint32_t* destination, int count) {
    WidenRow555Reference(source, destination, count);
}
#endif

void WidenRow(const uint16_t* source, uint32_t* destination, int count, FrameLayout layout) {
    if (layout == FrameLayout::Rgb565) WidenRow565(source, destination, count);
    else WidenRow555(source, destination, count);
}

void WidenFrame(const uint16_t* source, int sourcePitch, uint32_t* destination, int destinationPitch,
                int width, int height, FrameLayout layout) {
    for (int y = 0; y < height; ++y) {
        WidenRow(source + static_cast<ptrdiff_t>(y) * sourcePitch,
                 destination + static_cast<ptrdiff_t>(y) * destinationPitch, width, layout);
    }
}

void SetReportedFormat(ReportedFormat format) { g_reportedFormat.store(format); }
ReportedFormat GetReportedFormat() { return g_reportedFormat.load(); }

PixelMasks MasksOf(ReportedFormat format) {
    switch (format) {
    case ReportedFormat::Rgb565:
        return {0xF800, 0x07E0, 0x001F};
    case ReportedFormat::Rgb555:
        return {0x7C00, 0x03E0, 0x001F};
    case ReportedFormat::Unknown:
        break;
    }
    // A 4-4-4 layout: 16 bits that are neither of the two the program draws in.
    return {0x0F00, 0x00F0, 0x000F};
}

void SetListedDisplayCount(int count) { g_listedDisplays.store(count); }

std::vector<int> ListDisplays() {
    int count = g_listedDisplays.load();
    if (count < 0) count = SDL_WasInit(SDL_INIT_VIDEO) ? std::max(SDL_GetNumVideoDisplays(), 0) : 0;
    std::vector<int> displays(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) displays[static_cast<size_t>(i)] = i;
    return displays;
}

int ChosenDisplay() { return g_chosenDisplay.load(); }

std::unique_ptr<DisplayDevice> DisplayDevice::Create(int display, int32_t* result) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        *result = DisplayResult::Failed;
        return nullptr;
    }
    // The pane manager paces the frames; a present never waits for the retrace.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // The window is minimised by the program itself when it loses the display.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    g_chosenDisplay.store(std::max(display, 0));
    *result = DisplayResult::Ok;
    return std::unique_ptr<DisplayDevice>(new DisplayDevice(display));
}

DisplayDevice::~DisplayDevice() {
    if (held_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
    g_chosenDisplay.store(0);
}

int32_t DisplayDevice::Acquire(MainWindow& window) {
    if (!WindowOf(window)) return DisplayResult::Failed;
    // A display that went away since the list was made leaves the window on the primary one.
    window.EnterFullScreen(std::max(display_, 0));
    SDL_ShowCursor(SDL_DISABLE);
    held_ = true;
    ++acquires_;
    return DisplayResult::Ok;
}

void DisplayDevice::Release(MainWindow& window) {
    SDL_ShowCursor(SDL_ENABLE);
    if (WindowOf(window)) window.LeaveFullScreen();
    held_ = false;
    ++releases_;
}

std::unique_ptr<Presenter> Presenter::Create(MainWindow& window, int32_t* result) {
    std::unique_ptr<Presenter> presenter(new Presenter());
    presenter->window_ = window.NativeWindow();
    presenter->renderer_ = window.NativeRenderer();
    presenter->width_ = window.Width();
    presenter->height_ = window.Height();
    SDL_RendererInfo info{};
    presenter->software_ = presenter->renderer_ &&
                           SDL_GetRendererInfo(static_cast<SDL_Renderer*>(presenter->renderer_), &info) == 0 &&
                           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer's frames go to the window's pixels; a texture is made only for a
    // frame that cannot (one smaller than the window's logical size).
    if (!presenter->renderer_ || (!presenter->software_ && !presenter->MakeTexture())) {
        *result = DisplayResult::Failed;
        return nullptr;
    }
    SDL_AddEventWatch(WatchResets, presenter.get());
    presenter->watching_ = true;
    *result = DisplayResult::Ok;
    return presenter;
}

Presenter::~Presenter() {
    if (watching_) SDL_DelEventWatch(WatchResets, this);
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
}

bool Presenter::MakeTexture() {
    if (texture_) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture_));
    texture_ = SDL_CreateTexture(static_cast<SDL_Renderer*>(renderer_), SDL_PIXELFORMAT_XRGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, width_, height_);
    return texture_ != nullptr;
}

int32_t Presenter::Restore() {
    if ((texture_ || !software_) && !MakeTexture()) return DisplayResult::Failed;
    lost_.store(false, std::memory_order_relaxed);
    // A reset leaves the back buffers undefined.
    MarkExposed();
    outputWidth_ = -1;
    return DisplayResult::Ok;
}

int32_t Presenter::Clear() {
    // A window that shows black already (just shown) is not painted again.
    if (!WindowShowsBlack() || exposed_.load(std::memory_order_relaxed)) {
        auto* renderer = static_cast<SDL_Renderer*>(renderer_);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        NoteWindowPainted(true);
    }
    // The window shows black now, whatever frame was recorded.
    shownWidth_ = -1;
    return DisplayResult::Ok;
}

const std::vector<Presenter::Rows>& Presenter::RecordFrame(const uint16_t* pixels, int pitch, int width, int height,
                                                           FrameLayout layout, const std::vector<Area>* mayDiffer) {
    const uint64_t blackPaints = WindowBlackPaints();
    const bool whole = exposed_.exchange(false, std::memory_order_relaxed) || blackPaints != blackPaints_ ||
                       width != shownWidth_ || height != shownHeight_ || layout != shownLayout_ || shownStale_;
    const bool keep = !std::exchange(keepNoCopy_, false);
    if (whole) {
        // Every row is copied below before it is compared again: the copy needs no zeroing.
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (count > shownRoom_) {
            shown_ = std::make_unique_for_overwrite<uint16_t[]>(count);
            shownRoom_ = count;
        }
        shownWidth_ = width;
        shownHeight_ = height;
        shownLayout_ = layout;
        blackPaints_ = blackPaints;
    }
    recordedWhole_ = whole;
    changedRows_.clear();
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    if (rowBytes == 0) return changedRows_;
    // A whole frame nothing will be compared with is only shown.
    shownStale_ = whole && !keep;
    if (shownStale_) {
        changedRows_.push_back(Rows{0, height});
        return changedRows_;
    }
    // Every pixel that can differ is compared: a frame that changed in a few places (characters'
    // steps) is widened and uploaded only over the runs of rows that changed. Runs a few rows
    // apart are taken as one: a lock costs more than widening the rows between.
    constexpr int kJoinedGap = 8;
    const auto changed = [&](int y) {
        if (!changedRows_.empty() && y - changedRows_.back().end < kJoinedGap) {
            changedRows_.back().end = y + 1;
        } else {
            changedRows_.push_back(Rows{y, y + 1});
        }
    };
    if (whole || !mayDiffer) {
        for (int y = 0; y < height; ++y) {
            const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
            uint16_t* kept = shown_.get() + static_cast<size_t>(y) * width;
            if (!whole && std::memcmp(row, kept, rowBytes) == 0) continue;
            std::memcpy(kept, row, rowBytes);
            changed(y);
        }
        return changedRows_;
    }
    rowChanged_.assign(static_cast<size_t>(height), 0);
    for (const Area& area : *mayDiffer) {
        const int left = std::max(area.left, 0);
        const int right = std::min(area.right, width);
        if (right <= left) continue;
        const size_t bytes = static_cast<size_t>(right - left) * 2;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, height); ++y) {
            const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch + left;
            uint16_t* kept = shown_.get() + static_cast<size_t>(y) * width + left;
            if (std::memcmp(row, kept, bytes) == 0) continue;
            std::memcpy(kept, row, bytes);
            rowChanged_[static_cast<size_t>(y)] = 1;
        }
    }
    for (int y = 0; y < height; ++y)
        if (rowChanged_[static_cast<size_t>(y)]) changed(y);
    return changedRows_;
}

bool Presenter::NeedsFrame() const {
    return IsLost() || exposed_.load(std::memory_order_relaxed) || shownWidth_ < 0 ||
           WindowBlackPaints() != blackPaints_;
}

bool Presenter::NeedsClear() {
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    const int place[4] = {viewport.x, viewport.y, viewport.w, viewport.h};
    if (w != outputWidth_ || h != outputHeight_ || !std::equal(place, place + 4, viewport_)) {
        outputWidth_ = w;
        outputHeight_ = h;
        std::copy(place, place + 4, viewport_);
        clearsLeft_ = 3;
    }
    if (clearsLeft_ == 0) return false;
    --clearsLeft_;
    return true;
}

void Presenter::CountWidening(std::chrono::steady_clock::time_point started) {
    widenNanoseconds_ += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
}

void* Presenter::WindowPixels(int width, int height) {
    if (!software_ || width != width_ || height != height_) return nullptr;
    // Fetched each time: a size change makes the window new pixels.
    SDL_Surface* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(window_));
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface)) return nullptr;
    return surface;
}

int32_t Presenter::Present(const uint16_t* pixels, int pitch, int width, int height, FrameLayout layout,
                           const std::vector<Area>* mayDiffer) {
    // A frame not recorded leaves the next one to be compared with one the window may not show.
    if (IsLost()) {
        shownWidth_ = -1;
        return DisplayResult::Lost;
    }
    const int w = std::clamp(width, 0, width_);
    const int h = std::clamp(height, 0, height_);
    if (void* surface = WindowPixels(w, h)) return PresentToWindow(surface, pixels, pitch, layout, mayDiffer);
    if (!texture_ && (!software_ || !MakeTexture())) {
        shownWidth_ = -1;
        return DisplayResult::Lost;
    }
    return PresentToTexture(pixels, pitch, w, h, layout, mayDiffer);
}

int32_t Presenter::PresentToWindow(void* windowSurface, const uint16_t* pixels, int pitch, FrameLayout layout,
                                   const std::vector<Area>* mayDiffer) {
    auto* surface = static_cast<SDL_Surface*>(windowSurface);
    if (surface != surface_ || !letterbox_.Fits(width_, height_, surface->w, surface->h)) {
        // New pixels (a size change, or frames until now through the texture): nothing in them
        // is known, so the frame and its bars are drawn whole.
        surface_ = surface;
        letterbox_.Fit(width_, height_, surface->w, surface->h);
        MarkExposed();
    }
    // Comparing a frame costs far less than drawing and sending it again.
    const std::vector<Rows>& runs = RecordFrame(pixels, pitch, width_, height_, layout, mayDiffer);
    if (runs.empty()) return DisplayResult::Ok;
    auto* output = static_cast<uint32_t*>(surface->pixels);
    const int outputPitch = surface->pitch / 4;
    const auto started = std::chrono::steady_clock::now();
    for (const Rows& rows : runs) letterbox_.Draw(pixels, pitch, layout, rows.first, rows.end, output, outputPitch);
    CountWidening(started);
    auto* window = static_cast<SDL_Window*>(window_);
    int sent = 0;
    if (recordedWhole_) {
        // The display lost the window's contents, or they are new: the bars go with the frame.
        letterbox_.PaintBars(output, outputPitch);
        sent = SDL_UpdateWindowSurface(window);
    } else {
        const Letterbox::Place& place = letterbox_.GetPlace();
        // Kept from frame to frame: a present allocates nothing once the first has run.
        thread_local std::vector<SDL_Rect> bands;
        bands.clear();
        for (const Rows& rows : runs) {
            int first = 0;
            int end = 0;
            letterbox_.OutputRows(rows.first, rows.end, &first, &end);
            if (end > first) bands.push_back(SDL_Rect{place.x, first, place.width, end - first});
        }
        if (!bands.empty()) sent = SDL_UpdateWindowSurfaceRects(window, bands.data(), static_cast<int>(bands.size()));
    }
    if (sent != 0) {
        shownWidth_ = -1;
        return DisplayResult::Failed;
    }
    NoteWindowPainted(false);
    ++uploads_;
    return DisplayResult::Ok;
}

int32_t Presenter::PresentToTexture(const uint16_t* pixels, int pitch, int w, int h, FrameLayout layout,
                                    const std::vector<Area>* mayDiffer) {
    auto* renderer = static_cast<SDL_Renderer*>(renderer_);
    auto* texture = static_cast<SDL_Texture*>(texture_);
    if (surface_) {
        // The last frames went to the window's pixels, not to the texture.
        surface_ = nullptr;
        MarkExposed();
    }
    // Comparing a frame costs far less than uploading and showing it again.
    const std::vector<Rows>& runs = RecordFrame(pixels, pitch, w, h, layout, mayDiffer);
    if (runs.empty()) return DisplayResult::Ok;
    const auto started = std::chrono::steady_clock::now();
    for (const Rows& rows : runs) {
        // The texture keeps the rows outside a lock; those locked are all written.
        const SDL_Rect band{0, rows.first, w, rows.end - rows.first};
        void* memory = nullptr;
        int texturePitch = 0;
        if (SDL_LockTexture(texture, &band, &memory, &texturePitch) != 0) {
            shownWidth_ = -1;
            return DisplayResult::Failed;
        }
        WidenFrame(pixels + static_cast<ptrdiff_t>(rows.first) * pitch, pitch, static_cast<uint32_t*>(memory),
                   texturePitch / 4, w, band.h, layout);
        SDL_UnlockTexture(texture);
    }
    CountWidening(started);
    // The frame covers its viewport; only the bars beside it need black, and only until every
    // back buffer has them.
    if (NeedsClear()) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    NoteWindowPainted(false);
    ++uploads_;
    return DisplayResult::Ok;
}

}  // namespace platform
