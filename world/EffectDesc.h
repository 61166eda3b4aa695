// Effect descriptions: the small programs of the effect archives that the effect runner plays.
// A description is a graph of elements: actions wait, count, branch, play sounds, mark the hit
// and create effects; an effect places an animated image along a keyframed path of 100 keys.
//
// Effect id n is entry n % 1000 + 1 of archive slot 10 + n / 1000 (entry 0 holds the images).
// Little-endian:
//   u16 version, u16 start element, i16 count, count elements, each u8 kind then:
//   actions (every kind but 2): successors {i16 n, n x {u16 element, u8 weight}}, then by kind
//     0 create: u8 directed, i16 count min, [v >= 7: i16 count max], i16 angle min[3], angle
//       max[3], f32 offset min[3], offset max[3], [v >= 6: i16 angle seed], u8 angle spread[3],
//       [v >= 6: i16 offset seed], u8 offset spread[3], u16 effect element (0xFFFF none)
//     1 wait: i16 delay min, i16 delay max
//     6 branch: u8 source, u8 comparison, i32 limit min, i32 limit max, second successors
//     7 sound: u16 sound id
//   2 effect: u16 image, u8 draw byte, u32 lifetime, [v >= 8: u32 attach], f32 positions[100][3],
//     u8 colours[100][3], f32 values[100], successors (weights are percents of the lifetime).
// A file is refused whole, and nothing of it kept, when it ends early, has a kind above 8, names
// an element outside its list, or names an effect where an action belongs or the reverse.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/LObject.h"
#include "world/Matrix.h"

class Action;

class Elem : public LObject {
public:
    enum Kind : uint8_t {
        kCreateEffects = 0,
        kWait = 1,
        kEffect = 2,
        kResetCounter = 3,
        kResetTimer = 4,
        kCount = 5,
        kBranch = 6,
        kPlaySound = 7,
        kHitMark = 8,
    };
    static constexpr uint8_t kLastKind = kHitMark;

    explicit Elem(uint8_t kind) : kind(kind) {}
    ~Elem() override = default;

    const uint8_t kind;
};

// One entry of a successor list. The weight is a chance in percent for an action's successors
// and a percent of the lifetime for an effect's.
struct Successor {
    const Action* element = nullptr;
    uint8_t weight = 0;
};
using SuccessorList = std::vector<Successor>;

class Action : public Elem {
public:
    explicit Action(uint8_t kind) : Elem(kind) {}
    SuccessorList successors;
};

class Effect : public Elem {
public:
    static constexpr int kKeys = 100;

    Effect() : Elem(kEffect) {}

    uint16_t image = 0;
    // Kept with the description; drawing does not use it.
    uint8_t drawByte = 0;
    uint32_t lifetime = 0;
    // 1: drawn raised by the owner's top offset.
    uint32_t attach = 0;
    std::array<Vector3, kKeys> positions{};
    // Kept with the description; drawing does not use the colours and values.
    std::array<std::array<uint8_t, 3>, kKeys> colours{};
    std::array<int32_t, kKeys> values{};
    SuccessorList successors;
};

class CreateEffectsAction : public Action {
public:
    CreateEffectsAction() : Action(kCreateEffects) {}
    bool directed = false;
    int16_t countMin = 0;
    int16_t countMax = 0;
    int16_t angleMin[3] = {};
    int16_t angleMax[3] = {};
    float offsetMin[3] = {};
    float offsetMax[3] = {};
    int16_t angleSeed = 0;
    uint8_t angleSpread[3] = {};
    int16_t offsetSeed = 0;
    uint8_t offsetSpread[3] = {};
    // Null: the step creates nothing.
    const Effect* effect = nullptr;
};

class NopAction : public Action {
public:
    NopAction() : Action(kWait) {}
    int16_t delayMin = 0;
    int16_t delayMax = 0;
};

class ResetCounterAction : public Action {
public:
    ResetCounterAction() : Action(kResetCounter) {}
};

class ResetTimerAction : public Action {
public:
    ResetTimerAction() : Action(kResetTimer) {}
};

class IncrCounterAction : public Action {
public:
    IncrCounterAction() : Action(kCount) {}
};

class IfAction : public Action {
public:
    IfAction() : Action(kBranch) {}
    // 0: the runner's counter; other: milliseconds since the runner's timer was reset.
    uint8_t source = 0;
    // 0 less than, 1 equal, 2 greater than, other always true.
    uint8_t comparison = 0;
    int32_t limitMin = 0;
    int32_t limitMax = 0;
    // Followed when the comparison is false.
    SuccessorList secondList;
};

class PlaySoundAction : public Action {
public:
    PlaySoundAction() : Action(kPlaySound) {}
    uint16_t sound = 0;
};

class HitMarkAction : public Action {
public:
    HitMarkAction() : Action(kHitMark) {}
};

class EffectDesc : public LObject {
public:
    static constexpr int32_t kIdLimit = 3000;
    static constexpr int kFirstSlot = 10;
    static constexpr uint16_t kNoEffect = 0xFFFF;

    uint16_t version = 0;
    // Set when any create step aims at the runner's target.
    bool directed = false;
    const Action* start = nullptr;
    std::vector<std::unique_ptr<Elem>> elements;
};

// Decodes a description; null when it is refused (see above).
std::unique_ptr<EffectDesc> DecodeEffectDesc(const uint8_t* data, int32_t size);
// The cached description of an id, loaded on first use; null for an id outside 0..2999, an
// entry that cannot be read or a refused file (nothing is cached then: a later call tries again).
const EffectDesc* LoadEffectDesc(int32_t id);
// The description's directed flag; false when it cannot be loaded.
bool IsDirected(int32_t id);
// Drops every cached description: for a test harness that swaps the archives under it.
void ForgetEffectDescs();
