// The player's own numbers as the server last reported them. Status::Update copies the blocks a
// status message carries; the current hit, mana and stamina never stay above their maxima.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "app/SubjectObserver.h"

class SStatusPacket;

class Status : public SubjectObserver, public Singleton<Status>, public LObject {
public:
    static constexpr size_t kMaxText = 255;

    // The name is cut to the longest name of the current language; every other field is 0.
    explicit Status(const char16_t* name);

    // Flag bits always; then the maxima block, the points block, the experience block and the
    // text block, each only when present.
    void Update(const SStatusPacket& packet);

    const char16_t* GetName() const { return name; }
    const char16_t* GetStatusText() const { return statusText; }
    // While set, tile blocks do not stop the player's steps.
    bool IsFreeMovement() const { return freeMovement != 0; }

    char16_t name[kMaxText + 1] = {};
    char16_t statusText[kMaxText + 1] = {};
    int32_t freeMovement = 0;
    int32_t flagBit1 = 0;
    int32_t flagBit0 = 0;
    uint8_t level = 0;
    uint32_t hitMax = 0;
    uint8_t hitGrade = 0;
    uint32_t manaMax = 0;
    uint8_t manaGrade = 0;
    uint32_t staminaMax = 0;
    uint8_t staminaGrade = 0;
    uint16_t valueA = 0;
    uint16_t valueB = 0;
    uint8_t valueC = 0;
    uint16_t valueD = 0;
    uint16_t valueE = 0;
    // Abilities 1 to 5 and their 2-bit colour grades.
    uint8_t abilities[5] = {};
    uint8_t abilityGrades[5] = {};
    int8_t signedGrade = 0;
    uint32_t valueF = 0;
    uint16_t bonusPoints = 0;
    uint8_t byteG = 0;
    uint8_t byteH = 0;
    uint8_t byteI = 0;
    uint8_t byteJ = 0;
    int8_t signedValueK = 0;
    // Not 0: the server answers action requests quickly.
    uint8_t quickAnswer = 0;
    uint32_t hit = 0;
    uint32_t mana = 0;
    uint32_t valueL = 0;
    uint32_t valueM = 0;
    uint32_t valueN = 0;
    uint8_t bytesPT[5] = {};
    uint32_t stamina = 0;
};
