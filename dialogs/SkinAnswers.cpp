#include "dialogs/SkinAnswers.h"

#include "dialogs/community/CommunityMenuDialog.h"

// A type 5 record stays a placeholder until the item dialogs make its slot.
ControlPane* SkinAnswers::MakeEquipSlot(const Rect& /*rect*/) { return nullptr; }

bool SkinAnswers::HideCommunityLists() { return CommunityMenuDialog::HideLists(); }
