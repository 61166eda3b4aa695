// Reading an image's run-length rows back in tests.
#pragma once

#include <utility>
#include <vector>

#include "graphics/Image.h"

// The runs of row y as (level, length) pairs, read until the width is covered.
inline std::vector<std::pair<int, int>> RowRuns(const Image& image, int y) {
    std::vector<std::pair<int, int>> runs;
    const uint8_t* run = image.GetRowTable()[y];
    for (int sum = 0; sum < image.GetWidth(); run += 2) {
        runs.emplace_back(RunLevel(run), RunLength(run));
        sum += static_cast<int>(RunLength(run));
    }
    return runs;
}
