#include "frontend/ScriptHook.h"

namespace ScriptHook {

namespace {

Handler g_handler = nullptr;

}  // namespace

void Install(Handler handler) { g_handler = handler; }

bool OnScriptPacket(SScriptPacket* packet) { return g_handler ? g_handler(packet) : true; }

}  // namespace ScriptHook
