// The effect runners that play on one map screen, in the order they started, and the bound on
// what the server's messages can make the screen play: every runner but the map's own effects is
// bounded. Bounded runners may run kMaxRunners at a time, and their effect objects together
// with the sound objects of motions, damage and effect steps kMaxObjects at a time. A runner
// over the first bound is let in at its first step, once nothing of its starter is on the call
// stack: then the oldest bounded runners end (the longest-running ones, so a looping effect goes
// before a short one), their observers told as at any end. An object over the second bound
// takes the place of the oldest sound object, or else ends the oldest bounded runner that shows
// something. The map's own effects keep playing whatever the server sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

class EffectRunner;
class GameObject;
class MapPane;
class SoundObject;

class EffectPool {
public:
    // Room for a crowded fight's effects (20 looping ones take about 100 objects), and a flood
    // of looping effects then costs the timers and the frame less than twice what 20 do
    // (bench/effect_flood.cpp).
    static constexpr size_t kMaxRunners = 32;
    static constexpr size_t kMaxObjects = 128;

    explicit EffectPool(MapPane& map) : map_(map) {}
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    // A runner starting on the map, and the same runner ending (or never started here).
    void Add(EffectRunner* runner, bool bounded);
    void Remove(EffectRunner* runner);
    // A bounded runner's first step: the oldest bounded runners end while too many run, the
    // runner itself too when it is the oldest.
    void Admit(EffectRunner* runner);
    // Room for one more object, made by `maker` (none: a motion or a hit), which is never the
    // one ended for it. False when nothing could make room.
    bool MakeRoom(const EffectRunner* maker);
    // A bounded runner's object made or let go.
    void ObjectMade() { ++objects_; }
    void ObjectDropped() { --objects_; }
    void SoundMade(SoundObject* sound);
    // Any object leaving the map: a sound among them is no longer counted.
    void Forget(GameObject* object);
    // Every runner ends at once, without its hit, as when the map changes.
    void EndAll();

    size_t GetRunnerCount() const { return runners_.size(); }
    size_t GetBoundedCount() const { return bounded_; }
    size_t GetObjectCount() const { return objects_ + sounds_.size(); }

private:
    struct Entry {
        EffectRunner* runner;
        bool bounded;
    };
    // The oldest bounded runner; with `showing`, the oldest one with objects other than `maker`.
    EffectRunner* Oldest(bool showing, const EffectRunner* maker) const;

    MapPane& map_;
    std::map<uint64_t, Entry> runners_;
    std::unordered_map<const EffectRunner*, uint64_t> serials_;
    uint64_t nextSerial_ = 0;
    size_t bounded_ = 0;
    size_t objects_ = 0;
    std::list<SoundObject*> sounds_;
    std::unordered_map<const GameObject*, std::list<SoundObject*>::iterator> soundPlaces_;
};
