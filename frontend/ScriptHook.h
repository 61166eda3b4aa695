// The script host sits above the front end, yet every front-end pane hands it the server's
// script messages. The host installs its handler here when it is made; until then a script
// message counts as handled and is dropped.
#pragma once

class SScriptPacket;

namespace ScriptHook {

using Handler = bool (*)(SScriptPacket* packet);

void Install(Handler handler);
// The installed handler's answer; true (handled, dropped) without one.
bool OnScriptPacket(SScriptPacket* packet);

}  // namespace ScriptHook
