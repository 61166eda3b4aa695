#include "world/HumanLookPacket.h"

#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SUserAppearancePacket.h"

namespace {

constexpr uint32_t kRestricted = HumanLook::kRestricted;

Color Opaque(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b, 255}; }

// The block's values in their order: hair, its colour and the weapon (the five bytes), the weapon
// colour, the shield between the two triples, the shield colour; then the flags, the three bytes
// of the body colour and the parts the flags switch on.
HumanLook FromBlock(const uint8_t lead[3], const packetparts::Appearance& block) {
    const uint8_t* v = block.values;
    HumanLook look;
    look.flags = block.flags;
    look.gender = lead[0];
    look.job = lead[1];
    look.style = lead[2];
    look.body = block.first;
    look.hair = v[0];
    look.hairColor = Opaque(v[1], v[2], v[3]);
    look.weapon = v[4];
    look.weaponColor = Opaque(v[5], v[6], v[7]);
    look.shield = v[8];
    look.shieldColor = Opaque(v[9], v[10], v[11]);
    look.bodyColor = Opaque(block.tail[0], block.tail[1], block.tail[2]);
    if (block.flags & packetparts::Appearance::kTint) look.outlineColor = Opaque(block.tint[0], block.tint[1], block.tint[2]);
    if (block.flags & packetparts::Appearance::kNumber) look.lastingEffect = block.number;
    if (block.flags & packetparts::Appearance::kSecondByte) look.secondFlags = block.secondByte;
    return look;
}

}  // namespace

HumanLook MakeUserLook(const SUserAppearancePacket& packet) {
    HumanLook look = FromBlock(packet.lead, packet.look);
    if (!(look.flags & kRestricted)) look.bodyColor = Color{0, 0, 0, 0};
    return look;
}

HumanLook MakeLook(const SPutHumanObjectPacket& packet) { return FromBlock(packet.lead, packet.look); }
