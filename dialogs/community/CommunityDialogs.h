// The community dialogs' answers to the world (world/CommunityLink.h): whether the group panel is
// up. Installed for the whole run by the composition root.
#pragma once

#include "world/CommunityLink.h"

class CommunityDialogs final : public CommunityLink {
public:
    bool IsGroupShown() const override;
};
