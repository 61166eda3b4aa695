// Writes sprite files: header, optional palette, the index of objects with their frames, actions,
// states and transitions, and the data area holding every frame's blocks and attached data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/worldgen/lib/ImageEncoder.h"

namespace worldgen {

using Bytes = std::vector<uint8_t>;

struct YPFFrameDesc {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
    // Without a run block every row is one opaque run (frame flag 8).
    std::optional<Bytes> runBlock;
    std::optional<Bytes> colour;
    bool hasDepth = false;
    uint8_t depthMode = 3;
    uint16_t depthKept = 0;
    int16_t zHeight = 0;
    Bytes depth;
    Bytes data;
    // Extra flag bits to store beside those that follow from the groups present.
    uint32_t extraFlags = 0;

    // A frame of `image` whose anchor sits at (anchorX, anchorY) inside the picture.
    static YPFFrameDesc FromImage(const SourceImage& image, int32_t anchorX, int32_t anchorY,
                                  bool indexed = false);
    uint32_t Flags() const;
};

struct YPFLoop {
    uint8_t low = 0;
    uint8_t high = 0;
    uint8_t first = 0;
    uint8_t last = 0;
};

struct YPFActionElemDesc {
    uint16_t frame = 0;
    uint32_t duration = 0;
    Bytes data;
};

struct YPFActionDesc {
    Bytes data;
    std::array<YPFLoop, 3> loops{};
    std::vector<YPFActionElemDesc> elems;
};

struct YPFStateElemDesc {
    uint8_t kind = 1;  // non-zero: a frame shown for `duration`; zero: action `number` played
    uint8_t repeat = 0;
    uint8_t weight = 100;
    uint16_t number = 0;
    uint32_t duration = 0;
    Bytes data;
};

struct YPFStateDesc {
    Bytes data;
    std::vector<YPFStateElemDesc> elems;
};

struct YPFTransitionDesc {
    uint16_t from = 0;
    uint16_t to = 0;
    uint16_t action = 0;
    Bytes data;
};

struct YPFObjectDesc {
    Bytes data;
    std::vector<YPFFrameDesc> frames;
    std::vector<YPFActionDesc> actions;
    std::vector<YPFStateDesc> states;
    std::vector<YPFTransitionDesc> transitions;
};

struct YPFFileDesc {
    uint16_t kept1 = 0;
    uint16_t kept2 = 0;
    uint32_t cellSize = 4;
    std::optional<std::array<uint16_t, 256>> palette;
    std::vector<YPFObjectDesc> objects;

    Bytes Build() const;
};

}  // namespace worldgen
