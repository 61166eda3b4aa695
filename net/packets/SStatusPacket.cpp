/*
 * Decodes and describes the player's status from up to four optional blocks. The flag byte comes
 * first and Has tests it for each block, in order from the highest block bit to the lowest. A
 * block that is absent leaves its fields untouched, so a reader of this packet must ask Has before
 * using them.
 */
#include "net/packets/SStatusPacket.h"

#include <algorithm>

DEFINE_PACKET(SStatusPacket, SPacket)

void SStatusPacket::DecodeBody() {
    flags = GetU8();
    if (Has(kMaxima)) {
        // This byte is passed over and not kept, so DescribeBody has nothing to show for it.
        Skip(1);
        level = GetU8();
        maxHit = GetU32();
        maxMana = GetU32();
        maxStamina = GetU32();
        for (uint16_t& v : words1) v = GetU16();
        for (uint8_t& v : bytes1) v = GetU8();
        for (uint16_t& v : words2) v = GetU16();
        for (uint8_t& v : abilities) v = GetU8();
        number = GetU32();
        grades = GetU16();
        for (uint8_t& v : bytes2) v = GetU8();
    }
    if (Has(kPoints)) {
        hit = GetU32();
        mana = GetU32();
        stamina = GetU32();
        // The limit applies only when the maxima came in this packet. Without them, maxHit in a
        // fresh object is 0 and would force hit to 0. With them, a hit of 120 and a maxHit of 100
        // gives 100.
        if (Has(kMaxima)) {
            hit = std::min(hit, maxHit);
            mana = std::min(mana, maxMana);
            stamina = std::min(stamina, maxStamina);
        }
    }
    if (Has(kExperience)) {
        experience = GetU32();
        experienceWord = GetU16();
        experienceNext = GetU32();
    }
    if (Has(kText)) {
        for (uint8_t& v : textBytes) v = GetU8();
        text = ReadString8();
    }
}

void SStatusPacket::DescribeBody(DescribeLine& line) const {
    line.Number(flags);
    if (Has(kMaxima)) {
        line.Number(level);
        line.Number(maxHit);
        line.Number(maxMana);
        line.Number(maxStamina);
        for (uint16_t v : words1) line.Number(v);
        for (uint8_t v : bytes1) line.Number(v);
        for (uint16_t v : words2) line.Number(v);
        for (uint8_t v : abilities) line.Number(v);
        line.Number(number);
        line.Number(grades);
        for (uint8_t v : bytes2) line.Number(v);
    }
    if (Has(kPoints)) {
        line.Number(hit);
        line.Number(mana);
        line.Number(stamina);
    }
    if (Has(kExperience)) {
        line.Number(experience);
        line.Number(experienceWord);
        line.Number(experienceNext);
    }
    if (Has(kText)) {
        for (uint8_t v : textBytes) line.Number(v);
        line.Text(text);
    }
}
