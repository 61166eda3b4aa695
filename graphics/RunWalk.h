// The walk over one run-length row that every draw operation shares.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/Image.h"

// The parts of the runs of a row, starting at run, that lie in [left, right), left to right,
// transparent runs included, one by one without a callback (code built for wider registers
// cannot have a callback inlined into it). No run past the one that reaches right is read.
struct RunParts {
    const uint8_t* run;
    int32_t left;
    int32_t right;
    int32_t position = 0;

    // The next part's first column, length and level; false after the last.
    bool Next(int32_t* x, int32_t* n, uint8_t* level) {
        while (position < right) {
            const int32_t end = position + static_cast<int32_t>(RunLength(run));
            const int32_t from = std::max(position, left), to = std::min(end, right);
            *level = RunLevel(run);
            run += 2;
            position = end;
            if (to > from) {
                *x = from;
                *n = to - from;
                return true;
            }
        }
        return false;
    }
};

// Calls piece(x, n, level) for each part (see RunParts).
template <typename Piece>
inline void WalkRuns(const uint8_t* run, int32_t left, int32_t right, Piece piece) {
    RunParts parts{run, left, right};
    int32_t x = 0, n = 0;
    uint8_t level = 0;
    while (parts.Next(&x, &n, &level)) piece(x, n, level);
}

// The same over row y of an image.
template <typename Piece>
inline void WalkRow(const Image& image, int32_t y, int32_t left, int32_t right, Piece piece) {
    WalkRuns(image.GetRowTable()[y], left, right, piece);
}
