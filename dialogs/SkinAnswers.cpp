#include "dialogs/SkinAnswers.h"

// A type 5 record stays a placeholder until the item dialogs make its slot.
ControlPane* SkinAnswers::MakeEquipSlot(const Rect& /*rect*/) { return nullptr; }

// No list is shown until the community dialogs exist.
bool SkinAnswers::HideCommunityLists() { return false; }
