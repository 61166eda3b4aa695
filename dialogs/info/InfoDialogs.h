// The information dialogs as the world asks for them (world/InfoLink.h): the protector panel,
// whose protector the map screen's command sends at a picked object. Installed for the whole run
// by the composition root.
#pragma once

#include "world/InfoLink.h"

class InfoDialogs : public InfoLink {
public:
    bool IsProtectorVisible() const override;
    uint32_t GetProtectorID() const override;
};
