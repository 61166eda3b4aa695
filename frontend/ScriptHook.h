// The script host sits above the front end, yet every front-end pane hands it the server's
// script messages. The host implements this link and is installed (and uninstalled) by the
// composition root; until then a script message counts as handled and is dropped.
#pragma once

#include <memory>

#include "app/Link.h"

class Event;
class SScriptPacket;

class ScriptHook : public Link<ScriptHook> {
public:
    // The host takes the message over and owns it from now on; true when it handled it.
    virtual bool TakeScript(std::unique_ptr<SScriptPacket> packet) = 0;

    // What a front-end pane does with an event holding a script message: takes the message out
    // of the event and hands it to the installed host, whose answer it returns; without a host
    // the message stays with the event and counts as handled.
    static bool HandOver(Event& event);

protected:
    ~ScriptHook() = default;
};
