// The fixed objects that maps place, from the World archives (slots 200 to 213): id n lives in
// archive 200 + n / 1000. Animated objects are object n % 1000 of entry 0 (their shadows of
// entry 1); still pieces are frame n % 1000 of object 0 of entry 2 (their shadows of entry 3).
// Flag bytes (an animated object's object data, a still piece's frame data): 1 and 2 both 1
// draw additively in layer 1, 3 not 0 has a shadow, 4 the layer when byte 0 says it is there.
#pragma once

#include <cstdint>
#include <vector>

#include "app/FunctionObject.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/YPFObject.h"

class Image;
class YPFState;

struct StaticStillInfo {
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t hasShadow = 0;
    int32_t layer = 0;
    int16_t zHeight = 0;
};

// What the files say of an animated object; measured once while the image library's content
// stays (ImageLib::ContentVersion), since the map asks for it with every draw of the object.
struct StaticAnimInfo {
    Rect bounds;
    Rect shadowBounds;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t hasShadow = 0;
    int32_t layer = 0;
    int16_t zHeight = -32768;
    YPFObject body;
    YPFObject shadow;
};

class StaticObjImageLib : public Singleton<StaticObjImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kFirstSlot = 200;
    static constexpr uint16_t kMaxId = 13999;

    // Ids above 13999 give the empty answers and draw nothing.
    // Kind 0 (a still piece) has no player: the listener is deleted and null returned.
    YPFState* CreateState(int32_t kind, uint16_t id, FunctionObject* frameListener) const;
    void DrawStill(uint16_t id, int32_t top, int32_t left) const;
    void DrawAnimated(uint16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const;
    void DrawStillShadow(uint16_t id, int32_t top, int32_t left) const;
    void DrawAnimatedShadow(uint16_t id, int32_t top, int32_t left, const YPFDrawInfo& info) const;
    int16_t GetStillZHeight(uint16_t id) const;
    int16_t GetAnimatedZHeight(uint16_t id) const;
    uint32_t GetStillLayer(uint16_t id) const;
    int32_t GetAnimatedLayer(uint16_t id) const;
    Image* GetStillImage(uint16_t id) const;
    Image* GetAnimatedFrameImage(uint16_t id, uint16_t frame) const;
    void GetStillRect(uint16_t id, Rect& out) const;
    void GetAnimatedFrameRect(uint16_t id, int32_t frame, Rect& out) const;
    void GetAnimatedRect(uint16_t id, Rect& out) const;
    void GetStillShadowRect(uint16_t id, Rect& out) const;
    void GetAnimatedShadowRect(uint16_t id, Rect& out) const;
    void PreloadStill(uint16_t id) const;
    void PreloadAnimated(uint16_t id) const;
    // The u16 in bytes 1 and 2 of that element of action 0, or -1.
    int16_t GetAnimatedElemValue(uint16_t id, int32_t element) const;
    void GetStillInfo(uint16_t id, StaticStillInfo& out) const;
    // False for ids outside the archives.
    bool GetAnimInfo(uint16_t id, StaticAnimInfo& out) const;

private:
    // Measures an animated object from its files.
    static void MeasureAnim(uint16_t id, StaticAnimInfo& out);

    // The animated objects measured under animsVersion_; animIndex_[id] is one past the place of
    // id's record (0: not measured). Only the drawing thread asks.
    mutable std::vector<StaticAnimInfo> anims_;
    mutable std::vector<uint16_t> animIndex_;
    mutable uint32_t animsVersion_ = 0;
};
