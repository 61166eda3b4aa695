// The skill dialogs' answers to the world (world/SkillsLink.h): the shortcut bar's chat button.
// Installed for the whole run by the composition root; without a bar nothing shows.
#pragma once

#include "world/SkillsLink.h"

class SkillsDialogs : public SkillsLink {
public:
    void ShowChatButton(int32_t button) override;
};
