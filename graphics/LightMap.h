// World lighting as the map screen holds it: a light map with room for lights and a cell per
// 8 x 8 pixels, and a screen-size light image. Neither changes what is drawn: no light is ever
// added and the cells are never computed or read.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "app/LObject.h"
#include "graphics/Image.h"

class LightMap : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLightSlots = 1000;
    static constexpr int32_t kTileWidth = 48;
    static constexpr int32_t kTileHeight = 32;
    static constexpr int32_t kCellSize = 8;

    struct Light {
        int32_t x = 0;
        int32_t y = 0;
        int32_t radius = 0;
        uint32_t color = 0;
    };

    // Sizes in tiles; negative sizes count as 0.
    LightMap(int32_t width, int32_t height);
    ~LightMap() override = default;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetLightCount() const { return lightCount_; }
    // The cell grid: (6 x width) x (4 x height) cells.
    int32_t GetCellColumns() const { return width_ * kTileWidth / kCellSize; }
    int32_t GetCellRows() const { return height_ * kTileHeight / kCellSize; }
    const uint32_t* GetCells() const { return cells_.get(); }

private:
    int32_t width_;
    int32_t height_;
    int32_t lightCount_ = 0;
    std::unique_ptr<Light[]> slots_;
    std::list<Light> lights_;
    // Allocated and never initialised: nothing reads it.
    std::unique_ptr<uint32_t[]> cells_;
};

// An image as large as the screen canvas, with pixels (the colour key) and no runs.
class LightMapImage : public Image {
public:
    DECLARE_CLASS_RECORD()

    LightMapImage();
    ~LightMapImage() override = default;
};
