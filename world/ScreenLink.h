// What the world asks of the dialogs that frame the game screen (dialogs/screen/): the map-name
// banner, the status sheet, the position panel and the object information. Until they are
// installed nothing is shown.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "app/Link.h"

class ScreenLink : public Link<ScreenLink> {
public:
    // The banner with the name of the map just entered (the one shown before goes).
    virtual void ShowMapName(const char16_t* /*name*/) {}
    // The player's look has a new state byte: the status, inventory and skill dialogs animate it.
    virtual void SetStateAnimation(uint8_t /*state*/) {}
    // The status dialog shows the player's values again.
    virtual void RefreshStatus() {}
    // The player's key: the position panel shows or hides.
    virtual void ToggleUserPos() {}
    // The object information dialog shows a ground item: its icon, colour and name.
    virtual void ShowObjectInfo(uint16_t /*icon*/, const Color& /*colour*/, const char16_t* /*name*/) {}

protected:
    ~ScreenLink() = default;
};
