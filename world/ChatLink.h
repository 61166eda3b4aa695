// What the world asks of the chat dialogs (the chat log and the chat line), which sit above it
// in dialogs/chat/. Until they are installed nothing is shown and the chat line has no log of
// its own.
#pragma once

#include "app/Color.h"
#include "app/Link.h"

class ChatLink : public Link<ChatLink> {
public:
    // The chat log pane goes away (the view without dialogs).
    virtual void DestroyMessageScroll() {}
    // The chat input keeps a log of its own (the expanded history) rather than the shared one.
    virtual bool HasChatOwnLog() const { return false; }
    // The player's key: the chat line opens for typing.
    virtual void StartChatInput() {}
    // A line in the chat dialog in the colour.
    virtual void AddChatLine(const char16_t* /*text*/, const Color& /*colour*/) {}

protected:
    ~ChatLink() = default;
};
