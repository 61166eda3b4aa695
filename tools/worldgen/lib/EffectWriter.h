// Effect descriptions for the effect archives: the elements of a description, written in the
// layout of the version chosen (fields a version lacks are left out).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace worldgen {

struct EffectLink {
    uint16_t element = 0;
    uint8_t weight = 0;
};

struct EffectElement {
    static constexpr int kKeys = 100;
    enum Kind : uint8_t { Create = 0, Wait, Effect, ResetCounter, ResetTimer, Count, Branch, Sound, HitMark };

    uint8_t kind = Wait;
    std::vector<EffectLink> next;
    // Create.
    uint8_t directed = 0;
    int16_t countMin = 1;
    int16_t countMax = 1;
    std::array<int16_t, 3> angleMin{};
    std::array<int16_t, 3> angleMax{};
    std::array<float, 3> offsetMin{};
    std::array<float, 3> offsetMax{};
    int16_t angleSeed = 0;
    std::array<uint8_t, 3> angleSpread{};
    int16_t offsetSeed = 0;
    std::array<uint8_t, 3> offsetSpread{};
    uint16_t effect = 0xFFFF;
    // Wait.
    int16_t delayMin = 0;
    int16_t delayMax = 0;
    // Branch.
    uint8_t source = 0;
    uint8_t comparison = 0;
    int32_t limitMin = 0;
    int32_t limitMax = 0;
    std::vector<EffectLink> otherwise;
    // Sound.
    uint16_t sound = 0;
    // Effect.
    uint16_t image = 0;
    uint8_t drawByte = 0;
    uint32_t lifetime = 0;
    uint32_t attach = 0;
    std::array<std::array<float, 3>, kKeys> positions{};
    std::array<std::array<uint8_t, 3>, kKeys> colours{};
    std::array<float, kKeys> values{};

    // Element makers for the common cases.
    static EffectElement MakeCreate(uint16_t effect, std::vector<EffectLink> next = {});
    static EffectElement MakeWait(int16_t min, int16_t max, std::vector<EffectLink> next);
    static EffectElement MakeSound(uint16_t sound, std::vector<EffectLink> next = {});
    static EffectElement MakeAction(uint8_t kind, std::vector<EffectLink> next = {});
    // An effect whose path runs in a straight line from `from` to `to` over its lifetime.
    static EffectElement MakeEffect(uint16_t image, uint32_t lifetime, std::array<float, 3> from,
                                    std::array<float, 3> to, std::vector<EffectLink> next = {});
};

struct EffectDescription {
    uint16_t version = 8;
    uint16_t start = 0;
    std::vector<EffectElement> elements;
};

// One successor taken always.
inline std::vector<EffectLink> Then(uint16_t element) { return {{element, 100}}; }

std::vector<uint8_t> BuildEffectDescription(const EffectDescription& description);

}  // namespace worldgen
