/*
 * Holds the player's numbers and brings them up to date from status messages. The constructor
 * fills in only the name; Update sets the three switches from each message and leaves the fields
 * of an absent block as they were. The maxima block comes before the points block because the
 * points are capped by the maxima, which may have arrived in the same message.
 */
#include "world/Status.h"

#include <algorithm>

#include "app/LanguageMan.h"
#include "net/packets/SStatusPacket.h"
#include "platform/Text.h"

namespace {

// Index 0 is the lowest pair of bits and 7 the highest: grades 0x001B gives 3, 2, 1 and 0 for
// indexes 0 to 3.
uint8_t Grade(uint16_t grades, int index) { return static_cast<uint8_t>(grades >> (2 * index) & 3); }

}  // namespace

Status::Status(const char16_t* text) {
    // A negative length becomes 0 before the conversion to size_t, which would make it huge; the
    // upper cap keeps limit + 1 within the array.
    const size_t limit = std::min<size_t>(static_cast<size_t>(std::max(MaxNameLength, 0)), kMaxText);
    platform::WCopy(name, limit + 1, text ? text : u"");
}

void Status::Update(const SStatusPacket& packet) {
    freeMovement = packet.Has(SStatusPacket::kSwitch7) ? 1 : 0;
    flagBit1 = packet.Has(SStatusPacket::kSwitch1) ? 1 : 0;
    flagBit0 = packet.Has(SStatusPacket::kSwitch0) ? 1 : 0;
    if (packet.Has(SStatusPacket::kMaxima)) {
        level = packet.level;
        hitMax = packet.maxHit;
        // Lowered here too, since a message may bring maxima without points: hit 120 under a new
        // maximum of 100 becomes 100.
        hit = std::min(hit, hitMax);
        manaMax = packet.maxMana;
        mana = std::min(mana, manaMax);
        staminaMax = packet.maxStamina;
        stamina = std::min(stamina, staminaMax);
        valueB = packet.words1[0];
        valueA = packet.words1[1];
        byteJ = packet.bytes1[0];
        byteI = packet.bytes1[1];
        valueD = packet.words2[0];
        valueE = packet.words2[1];
        std::copy_n(packet.abilities, 5, abilities);
        signedGrade = static_cast<int8_t>(packet.abilities[5]);
        valueF = packet.number;
        hitGrade = Grade(packet.grades, 0);
        manaGrade = Grade(packet.grades, 1);
        staminaGrade = Grade(packet.grades, 2);
        for (int i = 0; i < 5; ++i) abilityGrades[i] = Grade(packet.grades, 3 + i);
        bonusPoints = packet.bytes2[0];
        byteG = packet.bytes2[1];
        byteH = packet.bytes2[2];
        signedValueK = static_cast<int8_t>(packet.bytes2[3]);
        quickAnswer = packet.bytes2[4];
    }
    if (packet.Has(SStatusPacket::kPoints)) {
        hit = std::min(packet.hit, hitMax);
        mana = std::min(packet.mana, manaMax);
        stamina = std::min(packet.stamina, staminaMax);
    }
    if (packet.Has(SStatusPacket::kExperience)) {
        valueL = packet.experience;
        valueM = packet.experienceWord;
        valueN = packet.experienceNext;
    }
    if (packet.Has(SStatusPacket::kText)) {
        std::copy_n(packet.textBytes, 5, bytesPT);
        platform::WCopy(statusText, kMaxText + 1, packet.text);
    }
}
