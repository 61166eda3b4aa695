// What the in-game dialogs layer (above the skins) answers for the skin manager: the equipment
// slots that type 5 layout records make, and hiding the community menu's lists. The dialogs
// layer implements it and the composition root installs it; without one a type 5 record makes
// a placeholder and no list is shown.
#pragma once

#include "app/Geometry.h"
#include "app/Link.h"

class ControlPane;

class SkinLink : public Link<SkinLink> {
public:
    // A new equipment slot in the rect, or null.
    virtual ControlPane* MakeEquipSlot(const Rect& /*rect*/) { return nullptr; }
    // Hides the community menu's lists; true when one of them was shown.
    virtual bool HideCommunityLists() { return false; }

protected:
    ~SkinLink() = default;
};
