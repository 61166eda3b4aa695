/*
 * Keeps the runners in a map ordered by start serial and the sounds in a list ordered by age, each
 * with a second map that finds an entry for removal without a search. Ending a runner or removing
 * a sound changes these containers from within the loops below, so the loops look up the front
 * entry afresh on each round and hold no iterator.
 */
#include "world/EffectPool.h"

#include "world/EffectRunner.h"
#include "world/MapPane.h"
#include "world/SoundObject.h"

void EffectPool::Add(EffectRunner* runner, bool bounded) {
    const uint64_t serial = nextSerial_++;
    runners_.emplace(serial, Entry{runner, bounded});
    serials_.emplace(runner, serial);
    if (bounded) ++bounded_;
}

void EffectPool::Remove(EffectRunner* runner) {
    const auto found = serials_.find(runner);
    if (found == serials_.end()) return;
    const auto entry = runners_.find(found->second);
    if (entry->second.bounded) --bounded_;
    runners_.erase(entry);
    serials_.erase(found);
}

EffectRunner* EffectPool::Oldest(bool showing, const EffectRunner* maker) const {
    for (const auto& [serial, entry] : runners_) {
        if (!entry.bounded) continue;
        if (!showing) return entry.runner;
        if (entry.runner != maker && entry.runner->GetLiveObjectCount() > 0) return entry.runner;
    }
    return nullptr;
}

void EffectPool::Admit(EffectRunner* runner) {
    // Each end takes its runner out of the register (and may end others with it).
    while (bounded_ > kMaxRunners && !runner->HasEnded()) Oldest(false, nullptr)->EndNow();
}

bool EffectPool::MakeRoom(const EffectRunner* maker) {
    while (GetObjectCount() >= kMaxObjects) {
        if (maker && maker->HasEnded()) return false;
        // A sound has been heard already: its object only stands where it was made.
        if (!sounds_.empty()) {
            // The loop relies on this removal reaching Forget, which takes the sound off the list
            // and so lowers the count.
            map_.RemoveObject(sounds_.front());
            continue;
        }
        EffectRunner* oldest = Oldest(true, maker);
        if (!oldest) return false;
        oldest->EndNow();
    }
    // Ending another runner tells its observers, which can end the maker as well, so it is asked
    // once more.
    return !maker || !maker->HasEnded();
}

void EffectPool::SoundMade(SoundObject* sound) {
    sounds_.push_back(sound);
    // List iterators stay valid while other sounds are erased, so they can be stored.
    soundPlaces_.emplace(sound, std::prev(sounds_.end()));
}

void EffectPool::Forget(GameObject* object) {
    const auto found = soundPlaces_.find(object);
    if (found == soundPlaces_.end()) return;
    sounds_.erase(found->second);
    soundPlaces_.erase(found);
}

void EffectPool::EndAll() {
    while (!runners_.empty()) runners_.begin()->second.runner->Cut();
}
