// The display belongs to the graphics layer, above the application frame. The window procedure
// takes and gives back the display when the application is activated or left, through this
// link, which the display device list implements (it exists from the device list's creation
// to its deletion).
#pragma once

#include "app/Link.h"

class DisplayLink : public Link<DisplayLink> {
public:

    // Whether the screen runs on the primary display.
    virtual bool UsesPrimaryDisplay() const = 0;
    // The screen's part, when the screen exists: take the display mode again, and restore
    // surfaces lost while it was away; give the display mode back.
    virtual void AcquireDisplay() = 0;
    virtual void RestoreIfLost() = 0;
    virtual void ReleaseDisplay() = 0;

protected:
    DisplayLink() { Install(this); }
    virtual ~DisplayLink() = default;
};
