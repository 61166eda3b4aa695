// The body a dying monster leaves.
#pragma once

#include <cstdint>

#include "graphics/MonsterLook.h"
#include "world/GameObject.h"

class CorpseObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    CorpseObject(const MonsterLook& look, uint32_t direction, int32_t x, int32_t y);

    void GetBounds(Rect& out) override;
    bool IsOutside(const Rect& rect) override;
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t offsetTop, int32_t offsetLeft) override;
    void UpdateAnimation() override;
    int16_t GetHeight() override;

private:
    MonsterLook look_;
    uint32_t direction_;
};
