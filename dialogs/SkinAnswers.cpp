/*
 * Forwards the skin manager's requests to the equipment slot control and the community menu.
 */
#include "dialogs/SkinAnswers.h"

#include "dialogs/community/CommunityMenuDialog.h"
#include "dialogs/items/EquipControlPane.h"

ControlPane* SkinAnswers::MakeEquipSlot(const Rect& rect) { return new EquipControlPane(&rect); }

bool SkinAnswers::HideCommunityLists() { return CommunityMenuDialog::HideLists(); }
