// The effects' sprites: effect id n is object n % 1000 of entry 0 of effect archive n / 1000
// (slots 10 to 12). An object's data bytes 0 and 1 choose its drawing: (1, 1) additive and
// layer 1, (4, 5) plain and depth-sorted (layer 0), anything else plain in layer 1. An object
// with exactly 8 states faces the eight directions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/DataBlock.h"
#include "graphics/YPFObject.h"

class Image;
class YPFImages;
class YPFState;

class EffectImageLib : public Singleton<EffectImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kFirstSlot = 10;
    static constexpr int32_t kMaxId = 2999;

    // Takes the three files from the image library; each stays null when missing or refused.
    EffectImageLib();
    ~EffectImageLib() override = default;

    // Ids outside 0..2999 give the empty answers: false, null, layer 1, an empty box, 0.
    bool IsDirectional(int16_t id) const;
    YPFState* CreateState(int16_t id, uint32_t initialState) const;
    uint32_t GetLayer(int16_t id) const;
    Image* GetFrameImage(int16_t id, uint16_t frame) const;
    void GetFrameRect(int16_t id, uint32_t frame, Rect& out) const;
    // Sets the current canvas's draw mode and draws.
    void DrawState(int16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const;
    int16_t GetZHeight(int16_t id, uint32_t frame) const;
    uint32_t GetAction0Duration(int16_t id) const;

    YPFImages* GetFile(int32_t index) const { return files_[static_cast<size_t>(index)]; }

private:
    // The file and object of an id; null file for ids outside the range or a missing file.
    YPFImages* Find(int16_t id, int32_t* object) const;
    DataBlock Flags(int16_t id) const;

    std::array<YPFImages*, 3> files_{};
};
