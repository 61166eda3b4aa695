// Monsters and their corpses: a MonsterLook's image code names a sprite file (object 0 the body,
// 1 the shadow, 2 the colour layer that takes the look's tint). Codes outside 16384..16643 name
// nothing: they draw nothing and give the empty answers.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "app/FunctionObject.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/MonsterLook.h"
#include "graphics/YPFObject.h"

class Image;
class YPFState;

struct MonsterImageKey {
    uint16_t code = 0;
    uint16_t frame = 0;
    bool operator==(const MonsterImageKey&) const = default;
};

struct HashMonsterImageKey {
    size_t operator()(const MonsterImageKey& k) const {
        return static_cast<size_t>(static_cast<int32_t>(k.code) * 32 + static_cast<int16_t>(k.frame));
    }
};

// A body frame's data block: three values and two lists (6-byte entries, then the rest), whose
// meaning is the monster object's. The pointers live as long as the sprite file.
struct MonsterFrameData {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t third = 0;
    int32_t firstCount = 0;
    const uint8_t* firstList = nullptr;
    int32_t secondCount = 0;
    const uint8_t* secondList = nullptr;

    // Null unless the block holds its 11-byte head and both lists (second-list entries counted
    // as one byte each at least); negative counts are refused.
    static bool Parse(const uint8_t* block, int32_t size, MonsterFrameData& out);
};

class MonsterImageLib : public Singleton<MonsterImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kNoEvent = 0xFFFF;

    static bool SpriteOf(const MonsterLook& look, YPFObject& out, uint16_t object = 0);

    static YPFState* CreateState(const MonsterLook& look, uint32_t direction, FunctionObject* frameListener);
    static Image* GetFrameImage(const MonsterLook& look, uint16_t frame);
    static void GetFrameRect(const MonsterLook& look, uint32_t frame, Rect& out);
    const MonsterFrameData* GetFrameData(const MonsterLook& look, uint16_t frame);
    static void Draw(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, int32_t highlight,
                     int32_t secondHighlight);
    static void DrawTranslucent(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info,
                                uint8_t alpha);
    static void DrawShadow(const MonsterLook& look, int32_t top, int32_t left, const YPFDrawInfo& info);
    static int16_t GetZHeight(const MonsterLook& look, uint32_t frame);
    // The smallest box top over body states 8 to 15; INT32_MAX for none. Cached per code.
    int32_t GetTop(const MonsterLook& look);
    static void GetActionElemOffset(const MonsterLook& look, uint32_t action, int16_t element, Point& out);
    static uint16_t GetActionElemEvent(const MonsterLook& look, uint32_t action, int16_t element);
    static uint32_t GetMotionAction(uint32_t ignored, uint32_t direction, uint8_t motion);

private:
    std::unordered_map<MonsterImageKey, MonsterFrameData, HashMonsterImageKey> frames_;
    std::unordered_map<uint16_t, int32_t> tops_;
};
