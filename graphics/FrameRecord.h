// What each 16 x 16 cell of a canvas was drawn from in one frame: a hash, per cell, of the drawing
// operations that reached it, in their order. A frame whose operations are recorded first (no
// pixel written) is compared cell by cell with the frame before it; only the cells whose hash
// changed need drawing, and everything under and over them is drawn again there, in order, so
// the cells come out as a whole redraw would make them.
//
// An operation's key must name every input of the pixels it writes (its image's content, its
// rectangles, the draw state); a write no key can describe (a lock of the pixels by others)
// makes the frame a whole one.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"

class FrameRecord {
public:
    static constexpr int32_t kCell = 16;

    // Folds values into a key.
    class Key {
    public:
        explicit Key(uint64_t kind) : hash_(kind * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
        Key& Add(uint64_t value) {
            hash_ = (hash_ ^ value) * 0xFF51AFD7ED558CCDull;
            hash_ ^= hash_ >> 32;
            return *this;
        }
        Key& Add(const Rect& r) {
            return Add(static_cast<uint64_t>(static_cast<uint32_t>(r.top)) << 32 | static_cast<uint32_t>(r.left))
                .Add(static_cast<uint64_t>(static_cast<uint32_t>(r.bottom)) << 32 | static_cast<uint32_t>(r.right));
        }
        uint64_t Get() const { return hash_ ^ (hash_ >> 29); }

    private:
        uint64_t hash_;
    };

    // A new frame of a canvas of this size: nothing recorded yet. A size other than the last
    // frame's leaves nothing to compare with.
    void Begin(int32_t width, int32_t height);
    // area is cut to the canvas here.
    void Add(const Rect& area, uint64_t key);
    void AddAll(uint64_t key);
    // A write no key describes: this frame is drawn whole.
    void MarkUnknown() { unknown_ = true; }
    // Ends the frame. True when only the cells in damage (rectangles of whole cells, cut to the
    // canvas, in bands top to bottom; empty when nothing changed) need drawing; false when the
    // frame must be drawn whole (the first, one after Forget, one with an unknown write, or one
    // where so much changed that drawing parts would cost more).
    bool Finish(std::vector<Rect>& damage);
    // True when fresh, recorded since, holds what the last finished frame recorded.
    bool MatchesLast(const FrameRecord& fresh) const { return previousValid_ && fresh.cells_ == previous_; }
    // The last Finish answered whole because most of the frame changed (rather than for want of
    // a frame to compare with).
    bool WasMostlyChanged() const { return mostlyChanged_; }
    // The canvas no longer holds the last frame recorded: the next is drawn whole.
    void Forget() { previousValid_ = false; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<uint64_t> cells_;
    std::vector<uint64_t> previous_;
    bool recording_ = false;
    bool unknown_ = false;
    bool previousValid_ = false;
    bool mostlyChanged_ = false;
};
