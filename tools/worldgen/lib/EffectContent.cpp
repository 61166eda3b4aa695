/*
 * Builds the test world's eight small effect graphs and adds them to an archive. An element's
 * number is its position in the list: the links made by Then and the effect number given to
 * MakeCreate both refer to it, so inserting or moving an element means renumbering the rest. The
 * version decides which fields reach the bytes, so each description uses one that has the fields
 * it needs. AddEffectContent takes the ids in turn, gets each graph from TestEffectDescription and
 * stores it encoded.
 */
#include "tools/worldgen/lib/EffectContent.h"

#include <cstdio>
#include <string>

#include "tools/worldgen/lib/ArchiveWriter.h"

namespace worldgen {

namespace {

using E = EffectElement;

// The path runs from element 0 to 1 and stops there; the glow, element 2, is reached through the
// create's effect number. The glow's own link carries 50 instead of Then's 100, which puts the hit
// mark halfway through it.
EffectDescription Spark() {
    EffectDescription d{5, 0, {}};
    d.elements.push_back(E::MakeSound(kSparkSound, Then(1)));
    d.elements.push_back(E::MakeCreate(2));
    d.elements.push_back(E::MakeEffect(kGlowImage, 300, {0, 0, 1}, {0, 0, 1.5f}, {{3, 50}}));
    d.elements.push_back(E::MakeAction(E::HitMark));
    return d;
}

EffectDescription Fountain() {
    EffectDescription d{8, 0, {}};
    E create = E::MakeCreate(2, Then(1));
    create.countMin = create.countMax = 3;
    create.offsetMin = {-0.3f, -0.3f, 0};
    create.offsetMax = {0.3f, 0.3f, 0};
    d.elements.push_back(create);
    // The wait leads back to element 0, and with no branch in the cycle nothing in the description
    // ends it.
    d.elements.push_back(E::MakeWait(400, 600, Then(0)));
    d.elements.push_back(E::MakeEffect(kPulseImage, 800, {0, 0, 0}, {0, 0, 2}));
    return d;
}

EffectDescription Chimney() {
    EffectDescription d{7, 0, {}};
    E create = E::MakeCreate(2, Then(1));
    // A range of counts needs version 7 or later, since older layouts hold countMin alone.
    create.countMin = 1;
    create.countMax = 2;
    create.offsetMax = {0.2f, 0.2f, 0};
    d.elements.push_back(create);
    d.elements.push_back(E::MakeWait(700, 900, Then(0)));
    d.elements.push_back(E::MakeEffect(kGlowImage, 1200, {0, 0, 2}, {-1, 0.5f, 4}));
    return d;
}

EffectDescription Projectile() {
    EffectDescription d{6, 0, {}};
    E create = E::MakeCreate(1);
    create.directed = 1;
    d.elements.push_back(create);
    d.elements.push_back(E::MakeEffect(kFacingImage, 600, {0, 0, 1}, {10, 0, 1}, {{2, 100}}));
    // Reached through the flight's link at 100, its end; from here the path goes on to element 3,
    // which creates the glow of element 4.
    d.elements.push_back(E::MakeAction(E::HitMark, Then(3)));
    d.elements.push_back(E::MakeCreate(4));
    d.elements.push_back(E::MakeEffect(kGlowImage, 300, {0, 0, 0}, {0, 0, 0}));
    return d;
}

EffectDescription HitSpark() {
    EffectDescription d{5, 0, {}};
    d.elements.push_back(E::MakeCreate(1, Then(2)));
    d.elements.push_back(E::MakeEffect(kGlowImage, 250, {0, 0, 1}, {0, 0, 1}));
    d.elements.push_back(E::MakeAction(E::HitMark));
    return d;
}

// Element 0 lies outside the cycle, so the ring is created once. The cycle is 1, 2, 3 and, past
// the limit, 5 and back to 1. With waits of exactly 250 ms the timer shows 250, 500 and 750, each
// leading back to the wait, and passes 900 at the fourth check, at 1000.
EffectDescription Aura() {
    EffectDescription d{8, 0, {}};
    d.elements.push_back(E::MakeCreate(4, Then(1)));
    d.elements.push_back(E::MakeAction(E::ResetTimer, Then(2)));
    d.elements.push_back(E::MakeWait(250, 250, Then(3)));
    E branch = E::MakeAction(E::Branch, Then(5));
    branch.source = 1;
    branch.comparison = 2;
    branch.limitMin = branch.limitMax = 900;
    branch.otherwise = Then(2);
    d.elements.push_back(branch);
    E ring = E::MakeEffect(kRingImage, 1000, {0, 0, 0}, {0, 0, 0});
    // This field is written from version 8 on, so the description cannot use a lower one.
    ring.attach = 1;
    d.elements.push_back(ring);
    d.elements.push_back(E::MakeAction(E::Count, Then(1)));
    return d;
}

EffectDescription Burst() {
    EffectDescription d{7, 0, {}};
    E create = E::MakeCreate(1);
    create.countMin = create.countMax = 8;
    create.angleMin = {-10, -10, 0};
    // Eight directions from 0 to 315 lie 45 apart (315 / 7); an upper end of 360 would put the
    // last one on top of the first.
    create.angleMax = {10, 10, 315};
    create.angleSpread = {0, 0, 1};
    create.angleSeed = 11;
    create.offsetMin = {0, 0, 0};
    create.offsetMax = {0.5f, 0.5f, 0.5f};
    create.offsetSeed = 23;
    d.elements.push_back(create);
    // A second and a half: long enough for a screen test's pictures to catch it on a busy machine.
    d.elements.push_back(E::MakeEffect(kGlowImage, 1500, {0, 0, 0.5f}, {3, 0, 0.5f}));
    return d;
}

// Count runs before each pulse, so the branch sees 1, 2 and 3: it goes back to element 1 twice and
// ends at 3, having no otherwise link. ResetCounter must stay outside the cycle, or the count
// would start again on each pass.
EffectDescription CountedLoop() {
    EffectDescription d{6, 0, {}};
    d.elements.push_back(E::MakeAction(E::ResetCounter, Then(1)));
    d.elements.push_back(E::MakeAction(E::Count, Then(2)));
    d.elements.push_back(E::MakeCreate(5, Then(3)));
    d.elements.push_back(E::MakeWait(100, 100, Then(4)));
    E branch = E::MakeAction(E::Branch, Then(1));
    branch.limitMin = branch.limitMax = 3;
    d.elements.push_back(branch);
    d.elements.push_back(E::MakeEffect(kPulseImage, 60, {0, 0, 0}, {0, 0, 1}));
    return d;
}

}  // namespace

EffectDescription TestEffectDescription(uint16_t id) {
    switch (id) {
    case kSparkEffect: return Spark();
    case kFountainEffect: return Fountain();
    case kChimneyEffect: return Chimney();
    case kProjectileEffect: return Projectile();
    case kHitSparkEffect: return HitSpark();
    case kAuraEffect: return Aura();
    case kBurstEffect: return Burst();
    // Takes kCountedLoopEffect and also ids past the last one, so an unknown id gives a usable
    // description and no error.
    default: return CountedLoop();
    }
}

void AddEffectContent(int slot, ArchiveWriter& archive) {
    if (slot != 10) return;
    // Named after entry 0 ("Effect.ypf") in the index's order, so that id n is entry n + 1.
    for (uint16_t id = 0; id < kTestEffectCount; ++id) {
        char name[32];
        // The padding to four digits keeps text order equal to number order; without it 10 would
        // sort before 2.
        std::snprintf(name, sizeof name, "Effect%04u.eff", static_cast<unsigned>(id));
        archive.Add(name, BuildEffectDescription(TestEffectDescription(id)));
    }
}

}  // namespace worldgen
