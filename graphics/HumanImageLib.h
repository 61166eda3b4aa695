// Characters: a HumanLook names a body, a head, an optional weapon and shield, their tints and
// flags. The parts are composed, in the order the body frame asks for (DrawOrderLib), into one
// image kept in a cache of the 1024 most recently used compositions. A character in monster form
// is drawn from the monster archives as one sprite.
//
// Numbers come from the server: a body outside 0..45 (0..259 in monster form), a head outside
// 0..14, a weapon outside 1..55 or a shield outside 1..9 names no part; that part is skipped and
// the rest drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/Color.h"
#include "app/FunctionObject.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/HumanLook.h"
#include "graphics/YPFObject.h"

class Image;
class YPFImages;
class YPFState;

// The sprites of a look; a part that is not there is not set.
struct HumanParts {
    YPFObject body, bodyColor, head, headColor, weapon, weaponColor, shield, shieldColor;
    bool hasBody = false, hasHead = false, hasWeapon = false, hasShield = false;
};

class HumanImageLib : public Singleton<HumanImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kCacheSize = 1024;
    static constexpr uint16_t kNoAction = 65535;

    // Everything that decides a composition's picture, compared exactly.
    struct ComposedKey {
        uint8_t gender = 0, job = 0, hideArms = 0;
        uint16_t body = 0;
        uint8_t hair = 0, weapon = 0, shield = 0;
        Color bodyColor, hairColor, weaponColor, shieldColor;
        uint32_t direct = 0;
        uint16_t frame = 0, action = 0, element = 0;
        bool operator==(const ComposedKey&) const = default;
    };
    struct ComposedEntry {
        ComposedKey key;
        Image* image = nullptr;  // owned until handed to the bin
        int32_t offsetY = 0;
        int32_t offsetX = 0;
        uint32_t cached = 0;
    };

    HumanImageLib();
    ~HumanImageLib() override;

    static ComposedKey KeyOf(const HumanLook& look, const YPFDrawInfo& info);
    static bool FillParts(const HumanLook& look, HumanParts& parts);
    // The body sprite file (the monster's in monster form); false for a body out of range.
    static bool BodyFile(const HumanLook& look, YPFObject& out);
    static bool IsArmed(const HumanLook& look);

    YPFState* MakeBodyState(const HumanLook& look, uint32_t state, FunctionObject* frameListener);
    void UpdateBodyState(YPFState* player, const HumanLook& look, uint32_t state);
    Image* GetFrameImage(const HumanLook& look, uint32_t frame);
    void GetDrawInfoRect(const HumanLook& look, const YPFDrawInfo& info, Rect& out);
    void Draw(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, bool noDepth,
              bool highlight, bool blink);
    void DrawEmotion(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, uint32_t emotion,
                     uint32_t direction, bool highlight, bool blink);
    void DrawWithState(const HumanLook& look, int32_t top, int32_t left, const YPFState& player, bool highlight,
                       bool blink);
    void DrawShadow(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info);
    void DrawTranslucent(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, uint8_t alpha);
    void DrawInvisible(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info);
    int16_t GetZHeight(const HumanLook& look, uint32_t frame);
    int32_t GetTop(const HumanLook& look);
    // The smallest box top of the frames that states 0 to 15 of object 0 show; INT32_MAX for none.
    static int32_t GetTopOfStates(YPFImages* images, int32_t firstState = 0, int32_t lastState = 15);
    void GetActionElemOffset(const HumanLook& look, uint32_t action, int32_t element, Point& out);
    uint16_t GetActionElemEvent(const HumanLook& look, uint32_t action, int32_t element);
    static uint32_t GetMotionAction(const HumanLook& look, uint32_t direction, uint16_t motion);
    static bool IsMoveAction(uint32_t action);
    static bool IsMoveDrawInfo(const YPFDrawInfo& info);

    // The composition of a look without monster form: from the cache, or made now. An entry
    // whose parts are still loading is not cached: the caller draws it once and discards it.
    ComposedEntry* GetComposedImage(const HumanLook& look, const YPFDrawInfo& info);
    size_t GetCacheCount() const { return cache_.size(); }
    const ComposedEntry* FindCached(const ComposedKey& key) const;
    static void DiscardEntry(ComposedEntry* entry);

private:
    void DrawMonsterForm(const HumanLook& look, int32_t top, int32_t left, const YPFDrawInfo& info, bool highlight,
                         bool blink);

    static uint64_t HashOf(const ComposedKey& key);

    // Least recently used first; hashes_[i] is the hash of cache_[i]'s key, searched first.
    std::vector<ComposedEntry*> cache_;
    std::vector<uint64_t> hashes_;
};
