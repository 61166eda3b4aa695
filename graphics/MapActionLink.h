// The character library sits below the world. When a character's body state changes it tells the
// map screen that the action request is over through this link, which the map screen implements.
#pragma once

#include <cstdint>

class MapActionLink {
public:
    // The map screen of this run, or null outside the world.
    static MapActionLink* Get() { return current_; }

    // 0 is idle.
    virtual void SetActionState(uint8_t state) = 0;

protected:
    MapActionLink() { current_ = this; }
    virtual ~MapActionLink() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline MapActionLink* current_ = nullptr;
};
