/*
 * Reports the group panel as shown only if its dialog exists and is visible.
 */
#include "dialogs/community/CommunityDialogs.h"

#include "dialogs/community/GroupMemberDialog.h"

bool CommunityDialogs::IsGroupShown() const {
    const GroupMemberDialog* group = GroupMemberDialog::Instance();
    return group && group->IsShown();
}
