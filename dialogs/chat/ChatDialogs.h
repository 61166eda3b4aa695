// The chat dialogs' answers to the world (world/ChatLink.h): the chat line, its log and the
// overlay, as far as they exist. Installed for the whole run by the composition root.
#pragma once

#include "world/ChatLink.h"

class ChatDialogs final : public ChatLink {
public:
    void DestroyMessageScroll() override;
    bool HasChatOwnLog() const override;
    void StartChatInput() override;
    void AddChatLine(const char16_t* text, const Color& colour) override;
};
