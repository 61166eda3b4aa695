// The dialogs layer's answers to the skin manager (ui/dialogs/SkinLink.h): the equipment slots
// of the inventory's layout and hiding the community menu's lists. Installed for the whole run by
// the composition root; each answer is its area's.
#pragma once

#include "ui/dialogs/SkinLink.h"

class SkinAnswers final : public SkinLink {
public:
    ControlPane* MakeEquipSlot(const Rect& rect) override;
    bool HideCommunityLists() override;
};
