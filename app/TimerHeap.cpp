#include "app/TimerHeap.h"

#include <typeinfo>

#include <cstdio>

#include "app/TimerReceiver.h"

TimerHeap::TimerHeap() : previous_(current_) { current_ = this; }

TimerHeap::~TimerHeap() {
    // The receivers of records dropped with the heap are alive (they cancel theirs when they
    // go): they have nothing pending any more.
    for (const Record& r : records_) {
        r.receiver->timerSlots_.clear();
        r.receiver->timerHeap_ = nullptr;
    }
    if (current_ == this) current_ = previous_;
}

uint32_t TimerHeap::Now() const { return clock_ ? clock_() : 0; }

void TimerHeap::SetTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b) {
    SetTimerAt(receiver, id, Now() + delayMs, a, b);
}

void TimerHeap::SetTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b) {
    Add(receiver, id, due, a, b, false);
}

void TimerHeap::SetFrameTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b) {
    Add(receiver, id, due, a, b, true);
}

void TimerHeap::Add(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b, bool withFrame) {
    if (receiver->timerHeap_ != this && !receiver->timerSlots_.empty()) {
        // Only the heap that holds a receiver's timers can cancel them when it goes.
        std::fprintf(stderr, "timers: a receiver waiting in another heap; timer %08X not set\n", id);
        return;
    }
    receiver->timerHeap_ = this;
    Push(Record{receiver, due, id, a, b, TakeSlot(receiver), withFrame});
    UpdateNextDue();
}

void TimerHeap::GetNextDues(std::optional<uint32_t>& exact, std::optional<uint32_t>& withFrame) const {
    exact.reset();
    withFrame.reset();
    for (const Record& record : records_) {
        std::optional<uint32_t>& earliest = record.withFrame ? withFrame : exact;
        if (!earliest || !AtOrAfter(record.due, *earliest)) earliest = record.due;
    }
}

uint32_t TimerHeap::TakeSlot(TimerReceiver* receiver) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[slot].inReceiver = static_cast<uint32_t>(receiver->timerSlots_.size());
    receiver->timerSlots_.push_back(slot);
    return slot;
}

void TimerHeap::ReleaseSlot(const Record& record) {
    std::vector<uint32_t>& list = record.receiver->timerSlots_;
    const uint32_t at = slots_[record.slot].inReceiver;
    const uint32_t moved = list.back();
    list[at] = moved;
    slots_[moved].inReceiver = at;
    list.pop_back();
    freeSlots_.push_back(record.slot);
}

void TimerHeap::Put(size_t place, const Record& record) {
    records_[place] = record;
    slots_[record.slot].place = static_cast<uint32_t>(place);
}

void TimerHeap::SiftUp(size_t hole, size_t top, const Record& record) {
    while (hole > top) {
        const size_t parent = (hole - 1) / 2;
        if (!NotBefore(records_[parent], record)) break;
        Put(hole, records_[parent]);
        hole = parent;
    }
    Put(hole, record);
}

// Moves the hole at `hole` down to a leaf of [0, bottom), the earlier child rising (the left
// one on equal due times), then places the record there and lets it rise, not above `hole`.
void TimerHeap::SiftHoleDown(size_t hole, size_t bottom, const Record& record) {
    const size_t top = hole;
    size_t index = hole;
    const size_t lastParent = bottom >= 1 ? (bottom - 1) / 2 : 0;
    while (index < lastParent) {
        index = 2 * index + 2;
        if (NotBefore(records_[index], records_[index - 1])) --index;
        Put(hole, records_[index]);
        hole = index;
    }
    if (index == lastParent && bottom % 2 == 0 && bottom >= 2) {
        Put(hole, records_[bottom - 1]);
        hole = bottom - 1;
    }
    SiftUp(hole, top, record);
}

void TimerHeap::Push(const Record& record) {
    records_.push_back(record);
    SiftUp(records_.size() - 1, 0, record);
}

void TimerHeap::RemoveAt(size_t place) {
    const size_t last = records_.size() - 1;
    if (place != last) {
        const Record moved = records_[last];
        // Earlier than (or as early as) the parent it would get: it rises, as an added one
        // would; otherwise it sinks within the hole's subtree.
        if (place > 0 && NotBefore(records_[(place - 1) / 2], moved))
            SiftUp(place, 0, moved);
        else
            SiftHoleDown(place, last, moved);
    }
    records_.pop_back();
}

void TimerHeap::KillTimer(TimerReceiver* receiver, int32_t id, bool matchA, uint32_t a, bool matchB, uint32_t b) {
    if (receiver->timerHeap_ != this) return;
    std::vector<uint32_t>& slots = receiver->timerSlots_;
    bool removed = false;
    // From the end: releasing a slot moves the list's last one, already looked at, into its place.
    for (size_t i = slots.size(); i-- > 0;) {
        const Record record = records_[slots_[slots[i]].place];
        if (id != -1 && record.id != static_cast<uint32_t>(id)) continue;
        if (matchA && record.a != a) continue;
        if (matchB && record.b != b) continue;
        RemoveAt(slots_[record.slot].place);
        ReleaseSlot(record);
        removed = true;
    }
    if (removed) UpdateNextDue();
}

size_t TimerHeap::Fire(uint32_t now, std::vector<const char*>* kinds) {
    size_t fired = 0;
    while (!records_.empty() && AtOrAfter(now, records_[0].due)) {
        const Record record = records_[0];
        RemoveAt(0);
        ReleaseSlot(record);
        UpdateNextDue();
        // Asked first: the handler may destroy its receiver.
        if (!record.receiver->RequestsItsOwnFrames()) {
            ++fired;
            if (kinds) kinds->push_back(typeid(*record.receiver).name());
        }
        record.receiver->OnTimer(record.id, record.a, record.b);
    }
    return fired;
}
