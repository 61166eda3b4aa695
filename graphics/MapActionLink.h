// The character library sits below the world. When a character's body state changes it tells the
// map screen that the action request is over through this link, which the map screen implements.
#pragma once

#include <cstdint>

#include "app/Link.h"

// The map screen of this run installs itself for its life (Installed: null outside the world).
class MapActionLink : public Link<MapActionLink> {
public:

    // 0 is idle.
    virtual void SetActionState(uint8_t state) = 0;

protected:
    MapActionLink() { Install(this); }
    virtual ~MapActionLink() = default;
};
