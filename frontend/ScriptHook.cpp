/*
 * Moves a script message out of its event to the installed host; an event it cannot pass on stays
 * untouched.
 */
#include "frontend/ScriptHook.h"

#include "app/Event.h"
#include "net/packets/SScriptPacket.h"

bool ScriptHook::HandOver(Event& event) {
    ScriptHook* host = Installed();
    if (!host || !event.packet || event.packet->GetType() != SScriptPacket::kType) return true;
    std::unique_ptr<SScriptPacket> packet(static_cast<SScriptPacket*>(event.packet.release()));
    return host->TakeScript(std::move(packet));
}
