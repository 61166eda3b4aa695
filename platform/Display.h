// The display: the list of displays, the device that takes one of them for the main window, and
// the presentation of finished 16-bit frames.
//
// The window runs in the desktop's own mode, scaled to its logical 800 x 600 with the aspect
// kept, so taking the display never switches a monitor's mode. Frames are widened to 32 bits by
// our own loop: the renderers have no 16-bit texture format, and the library's own conversion of
// one is many times slower. Under the software renderer the changed rows are widened (and
// scaled) straight into the window's own pixels and only they are sent to the display; the
// accelerated renderer gets them in a streaming texture. Nothing waits for the vertical retrace;
// the pane manager paces the frames.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Letterbox.h"

namespace platform {

class MainWindow;

// Result codes of the display layer, in the numbering the program's display errors use.
namespace DisplayResult {
constexpr int32_t Ok = 0;
constexpr int32_t Failed = static_cast<int32_t>(0x80004005u);
constexpr int32_t Lost = static_cast<int32_t>(0x887601C2u);
}  // namespace DisplayResult

struct PixelMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};

// The layouts a frame can be handed over in.
enum class FrameLayout { Rgb565, Rgb555 };

// One row of 16-bit pixels to XRGB8888; each channel widened by repeating its top bits, so that
// full intensity stays full (31 -> 255, 63 -> 255) and 0 stays 0.
void WidenRow565(const uint16_t* source, uint32_t* destination, int count);
void WidenRow555(const uint16_t* source, uint32_t* destination, int count);
// The plain pixel-by-pixel forms the fast ones are held to.
void WidenRow565Reference(const uint16_t* source, uint32_t* destination, int count);
void WidenRow555Reference(const uint16_t* source, uint32_t* destination, int count);
// One row in the frame's layout.
void WidenRow(const uint16_t* source, uint32_t* destination, int count, FrameLayout layout);
// The same for rows that are only sent on, not read again soon (the window's pixels): where the
// processor allows, they are written past the caches, which spares reading their old contents
// in first. StreamedRowsDone() before the rows are handed to anyone else.
void WidenRowStreamed(const uint16_t* source, uint32_t* destination, int count, FrameLayout layout);
void StreamedRowsDone();
// Pitches in pixels.
void WidenFrame(const uint16_t* source, int sourcePitch, uint32_t* destination, int destinationPitch,
                int width, int height, FrameLayout layout);

// What the display reports as its 16-bit format. The real one is always 5-6-5; the others exist
// so that the program's 5-5-5 path and its path for an unknown layout can be run.
enum class ReportedFormat { Rgb565, Rgb555, Unknown };
void SetReportedFormat(ReportedFormat format);
ReportedFormat GetReportedFormat();
PixelMasks MasksOf(ReportedFormat format);

// Pretends that this many displays are attached (-1: the real number).
void SetListedDisplayCount(int count);
// The attached displays in the system's order, by index; index 0 is the primary display.
// Empty when the video layer is not running.
std::vector<int> ListDisplays();
// The display the device was made on (0 before); the main window opens there.
int ChosenDisplay();

class DisplayDevice {
public:
    // display: an index from ListDisplays, or -1 for the primary display. Null (with result set)
    // when the video layer is not running.
    static std::unique_ptr<DisplayDevice> Create(int display, int32_t* result);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // -1 for the primary display.
    int GetDisplay() const { return display_; }
    PixelMasks GetPixelFormat() const { return MasksOf(GetReportedFormat()); }

    // Puts the window full screen on the device's display and hides the system cursor.
    int32_t Acquire(MainWindow& window);
    // Shows the system cursor and gives the desktop back (the window leaves full screen).
    void Release(MainWindow& window);
    bool IsHeld() const { return held_; }
    // How many times the display was taken and given back; for tests.
    int GetAcquireCount() const { return acquires_; }
    int GetReleaseCount() const { return releases_; }

private:
    explicit DisplayDevice(int display) : display_(display) {}

    int display_;
    bool held_ = false;
    int acquires_ = 0;
    int releases_ = 0;
};

// The frame as the main window shows it: the primary surface with its one back buffer.
class Presenter {
public:
    // A presenter of the main window's logical size. Null (with result set) when no texture can
    // be made.
    static std::unique_ptr<Presenter> Create(MainWindow& window, int32_t* result);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    PixelMasks GetPixelFormat() const { return MasksOf(GetReportedFormat()); }
    // Lost when the renderer dropped its textures (a device or render-target reset).
    bool IsLost() const { return lost_.load(std::memory_order_relaxed); }
    int32_t Restore();
    // What a renderer reset does; tests reach the restore path through it.
    void MarkLost() { lost_.store(true, std::memory_order_relaxed); }
    // The window's contents were damaged (an expose): the next frame is shown even when it equals
    // the last one.
    void MarkExposed() { exposed_.store(true, std::memory_order_relaxed); }
    // The next frame handed over is not kept to be compared with, which spares a copy of it: the
    // one after it is taken whole (a scrolling view, where the caller hands every frame over whole).
    void KeepNoCopyOfNext() { keepNoCopy_ = true; }

    // Pixels [left, right) of rows [top, bottom).
    struct Area {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };

    // Shows black.
    int32_t Clear();
    // Copies width x height pixels (pitch in pixels) to the back buffer and shows it. Lost while
    // the texture is lost; the frame is then not shown. A frame equal to the last one shown is
    // not uploaded again (the window still shows it), unless the window was exposed or the
    // renderer restored since.
    int32_t Present(const uint16_t* pixels, int pitch, int width, int height, FrameLayout layout) {
        return Present(pixels, pitch, width, height, layout, nullptr);
    }
    // The same when only the areas in mayDiffer can differ from the frame handed over last: the
    // other pixels are taken as equal without a look. Null: any pixel can. Whenever the window
    // does not show that frame as it was handed over, every row is taken.
    int32_t Present(const uint16_t* pixels, int pitch, int width, int height, FrameLayout layout,
                    const std::vector<Area>* mayDiffer);
    // Frames uploaded and shown so far (skipped equal frames not counted).
    uint64_t GetUploadCount() const { return uploads_; }
    // The window does not show the last frame as it was handed over (lost, exposed, painted
    // black, a present that failed): the next one must be drawn even if nothing changed.
    bool NeedsFrame() const;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The time spent widening pixels over every present so far, in nanoseconds (benchmark).
    uint64_t GetWidenNanoseconds() const { return widenNanoseconds_; }

private:
    Presenter() = default;
    bool MakeTexture();
    // The window's own pixels when this frame goes straight into them (the software renderer,
    // a whole frame of the logical size, a surface of 32-bit pixels), else null.
    void* WindowPixels(int width, int height);
    int32_t PresentToWindow(void* surface, const uint16_t* pixels, int pitch, FrameLayout layout,
                            const std::vector<Area>* mayDiffer);
    int32_t PresentToTexture(const uint16_t* pixels, int pitch, int width, int height, FrameLayout layout,
                             const std::vector<Area>* mayDiffer);
    void CountWidening(std::chrono::steady_clock::time_point started);
    // Rows [first, end) of a frame.
    struct Rows {
        int first = 0;
        int end = 0;
    };
    // Records the frame as the one shown: the runs of rows that differ from the one recorded
    // last, top to bottom (all rows when the window needs the whole frame again); none when it
    // equals it. Only the areas of mayDiffer (when not null) are compared.
    const std::vector<Rows>& RecordFrame(const uint16_t* pixels, int pitch, int width, int height, FrameLayout layout,
                                         const std::vector<Area>* mayDiffer);
    // True when the back buffer's bars around the frame must be painted black this time.
    bool NeedsClear();

    void* window_ = nullptr;
    void* renderer_ = nullptr;
    void* texture_ = nullptr;
    // The renderer draws into the window's own pixels: frames may go there directly.
    bool software_ = false;
    // The window pixels the last direct frame went to, and the frame's place in them.
    void* surface_ = nullptr;
    Letterbox letterbox_;
    int width_ = 0;
    int height_ = 0;
    bool watching_ = false;
    std::atomic<bool> lost_{false};
    std::atomic<bool> exposed_{false};
    uint64_t widenNanoseconds_ = 0;
    uint64_t uploads_ = 0;
    // The last frame shown, as handed over (rows of shownWidth_ pixels), and its room in pixels.
    std::unique_ptr<uint16_t[]> shown_;
    std::vector<Rows> changedRows_;
    // Per row, whether a compared area of it changed (room kept from frame to frame).
    std::vector<uint8_t> rowChanged_;
    // The last recorded frame was taken whole (not compared with the one before).
    bool recordedWhole_ = false;
    bool keepNoCopy_ = false;
    // shown_ does not hold the last frame handed over (it was not kept): the next is taken whole.
    bool shownStale_ = false;
    size_t shownRoom_ = 0;
    int shownWidth_ = -1;
    int shownHeight_ = 0;
    FrameLayout shownLayout_ = FrameLayout::Rgb565;
    // The output and the frame's place in it when the bars were last painted.
    int outputWidth_ = -1;
    int outputHeight_ = -1;
    int viewport_[4] = {};
    // Presents still to clear: every buffer of the swap chain gets its bars painted once.
    int clearsLeft_ = 0;
    // WindowBlackPaints when the last frame was shown.
    uint64_t blackPaints_ = 0;
};

}  // namespace platform
