// What the player's keys open among the web pages (dialogs/web/): the help, the notice board
// and the world map. Until they are installed the keys open nothing.
#pragma once

#include <cstdint>

#include "app/Link.h"

class WebLink : public Link<WebLink> {
public:
    virtual void OpenHelp() {}
    virtual void OpenBoard() {}
    // A world map opens at the map of that number.
    virtual void OpenWorldMap(uint16_t /*mapNumber*/) {}

protected:
    ~WebLink() = default;
};
