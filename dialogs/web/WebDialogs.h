// The web pages' answers to the world's keys (world/WebLink.h): the help, the board and the
// current map's page. Installed for the whole run by the composition root.
#pragma once

#include <cstdint>

#include "world/WebLink.h"

class WebDialogs final : public WebLink {
public:
    void OpenHelp() override;
    void OpenBoard() override;
    // Nothing for a map without a page.
    void OpenWorldMap(uint16_t mapNumber) override;
};
