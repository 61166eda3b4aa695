// What the world asks of the community dialogs (dialogs/community/): whether the group panel is
// up, which the profile keeps when the player leaves. Until they are installed it is not.
#pragma once

#include "app/Link.h"

class CommunityLink : public Link<CommunityLink> {
public:
    virtual bool IsGroupShown() const { return false; }

protected:
    ~CommunityLink() = default;
};
