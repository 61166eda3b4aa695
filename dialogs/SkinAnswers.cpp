#include "dialogs/SkinAnswers.h"

#include "dialogs/items/EquipControlPane.h"

ControlPane* SkinAnswers::MakeEquipSlot(const Rect& rect) { return new EquipControlPane(&rect); }

// No list is shown until the community dialogs exist.
bool SkinAnswers::HideCommunityLists() { return false; }
