// The HumanLook of a character from the appearance block that the server's character messages
// carry, field by field.
#pragma once

#include "graphics/HumanLook.h"

class SPutHumanObjectPacket;
class SUserAppearancePacket;

// The player's own look: its body colour only in the restricted state.
HumanLook MakeUserLook(const SUserAppearancePacket& packet);
// Another character's look: its body colour as sent.
HumanLook MakeLook(const SPutHumanObjectPacket& packet);
