// The walk over one run-length row that every draw operation shares.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/Image.h"

// Calls piece(x, n, level) for each part of a run of the row starting at run that lies in
// [left, right), left to right, transparent runs included, and reads no run past the one that
// reaches right.
template <typename Piece>
inline void WalkRuns(const uint8_t* run, int32_t left, int32_t right, Piece piece) {
    for (int32_t position = 0; position < right; run += 2) {
        const int32_t end = position + static_cast<int32_t>(RunLength(run));
        if (end > left) {
            const int32_t from = std::max(position, left);
            const int32_t to = std::min(end, right);
            if (to > from) piece(from, to - from, RunLevel(run));
        }
        position = end;
    }
}

// The same over row y of an image.
template <typename Piece>
inline void WalkRow(const Image& image, int32_t y, int32_t left, int32_t right, Piece piece) {
    WalkRuns(image.GetRowTable()[y], left, right, piece);
}
