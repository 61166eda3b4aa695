// A 16-bit frame's place in a 32-bit output of another size, and the copy of its rows there.
//
// The place is the one the renderer's logical size gives: the frame scaled to the output with its
// aspect kept, centred, the rest black; inside it every output pixel shows the frame's pixel
// nearest its centre. Drawing widens and scales in one pass, so a present into the window's own
// pixels writes each of them once, and only in the rows that changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The layouts a frame can be handed over in (platform/Display.h).
enum class FrameLayout;

class Letterbox {
public:
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Places a frame of frameWidth x frameHeight in an output of outputWidth x outputHeight.
    void Fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight);
    bool Fits(int frameWidth, int frameHeight, int outputWidth, int outputHeight) const {
        return frameWidth == frameWidth_ && frameHeight == frameHeight_ && outputWidth == outputWidth_ &&
               outputHeight == outputHeight_;
    }
    const Place& GetPlace() const { return place_; }

    // The output rows [*first, *end) that show the frame's rows [frameFirst, frameEnd); an empty
    // run when none does (a frame shrunk below one row per row).
    void OutputRows(int frameFirst, int frameEnd, int* first, int* end) const;
    // Draws the frame's rows [frameFirst, frameEnd) (pitch in pixels) into their output rows of
    // output (pitch in pixels).
    void Draw(const uint16_t* frame, int pitch, FrameLayout layout, int frameFirst, int frameEnd, uint32_t* output,
              int outputPitch);
    // Paints the output outside the place black.
    void PaintBars(uint32_t* output, int outputPitch) const;

private:
    int frameWidth_ = -1;
    int frameHeight_ = -1;
    int outputWidth_ = -1;
    int outputHeight_ = -1;
    Place place_;
    // For each column and row of the place, the frame's column and row it shows.
    std::vector<int> sourceColumn_;
    std::vector<int> sourceRow_;
    // For each frame row, the first row of the place at or below it.
    std::vector<int> firstRowOf_;
    // One frame row widened, before the columns are picked from it.
    std::unique_ptr<uint32_t[]> widened_;
    // The columns picked eight at a time where the processor can, when every eight output
    // columns show eight frame columns or fewer (a frame drawn larger): each eight read from
    // their first frame column (kept eight inside the row) and, for each of the eight, its frame
    // column's distance from that first one.
    std::vector<int> blockFirst_;
    std::vector<int32_t> blockColumns_;
};

}  // namespace platform
