#include "world/UserObject.h"

// The player's combat input arrives with its own change; until then these do nothing.
void UserObject::Attack(uint32_t) {}
void UserObject::Emote(int32_t, uint16_t) {}
void UserObject::SendEmoticon(uint8_t) {}
