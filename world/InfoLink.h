// What the world asks of the information dialogs (dialogs/info/): the protector dialog, whose
// protector a command of the map screen sends at the target. Until they are installed there is
// no protector to command.
#pragma once

#include <cstdint>

#include "app/Link.h"

class InfoLink : public Link<InfoLink> {
public:
    // The protector dialog is visible, and the id of the protector it controls (0 none).
    virtual bool IsProtectorVisible() const { return false; }
    virtual uint32_t GetProtectorID() const { return 0; }

protected:
    ~InfoLink() = default;
};
