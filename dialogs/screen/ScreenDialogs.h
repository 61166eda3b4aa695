// The screen frame's answers to the world (world/ScreenLink.h): the status sheet and its state
// animation, the map-name banner, the position panel and the object information. Installed for
// the whole run by the composition root.
#pragma once

#include "world/ScreenLink.h"

class ScreenDialogs final : public ScreenLink {
public:
    void ShowMapName(const char16_t* name) override;
    void SetStateAnimation(uint8_t state) override;
    void RefreshStatus() override;
    void ToggleUserPos() override;
    void ShowObjectInfo(uint16_t icon, const Color& colour, const char16_t* name) override;
};
