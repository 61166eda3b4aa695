// What the world asks of the skill dialogs and the shortcut bar (dialogs/skills/). Until they
// are installed the bar shows nothing.
#pragma once

#include <cstdint>

#include "app/Link.h"

class SkillsLink : public Link<SkillsLink> {
public:
    // The shortcut bar shows the chat button of a chat mode.
    virtual void ShowChatButton(int32_t /*button*/) {}

protected:
    ~SkillsLink() = default;
};
