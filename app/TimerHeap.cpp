#include "app/TimerHeap.h"

#include "app/TimerReceiver.h"

TimerHeap::TimerHeap() : previous_(current_) { current_ = this; }

TimerHeap::~TimerHeap() {
    // The receivers of records dropped with the heap are alive (they cancel theirs when they
    // go): they have nothing pending any more.
    for (const Record& r : records_) --r.receiver->pendingTimers_;
    if (current_ == this) current_ = previous_;
}

uint32_t TimerHeap::Now() const { return clock_ ? clock_() : 0; }

void TimerHeap::SetTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b) {
    SetTimerAt(receiver, id, Now() + delayMs, a, b);
}

void TimerHeap::SetTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b) {
    Push(Record{receiver, due, id, a, b});
    ++receiver->pendingTimers_;
    UpdateNextDue();
}

void TimerHeap::SiftUp(size_t hole, size_t top, const Record& record) {
    while (hole > top) {
        const size_t parent = (hole - 1) / 2;
        if (!NotBefore(records_[parent], record)) break;
        records_[hole] = records_[parent];
        hole = parent;
    }
    records_[hole] = record;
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
        records_[hole] = records_[index];
        hole = index;
    }
    if (index == lastParent && bottom % 2 == 0 && bottom >= 2) {
        records_[hole] = records_[bottom - 1];
        hole = bottom - 1;
    }
    SiftUp(hole, top, record);
}

void TimerHeap::Push(const Record& record) {
    records_.push_back(record);
    SiftUp(records_.size() - 1, 0, record);
}

void TimerHeap::PopRoot() {
    const size_t last = records_.size() - 1;
    if (last > 0) {
        const Record moved = records_[last];
        SiftHoleDown(0, last, moved);
    }
    records_.pop_back();
}

void TimerHeap::KillTimer(TimerReceiver* receiver, int32_t id, bool matchA, uint32_t a, bool matchB, uint32_t b) {
    size_t removed = 0;
    for (size_t i = records_.size(); i-- > 0;) {
        const Record& r = records_[i];
        if (r.receiver != receiver) continue;
        if (id != -1 && r.id != static_cast<uint32_t>(id)) continue;
        if (matchA && r.a != a) continue;
        if (matchB && r.b != b) continue;
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
        --receiver->pendingTimers_;
        ++removed;
    }
    if (removed == 0) return;
    const size_t n = records_.size();
    if (n >= 2) {
        for (size_t hole = n / 2; hole-- > 0;) {
            const Record record = records_[hole];
            SiftHoleDown(hole, n, record);
        }
    }
    UpdateNextDue();
}

size_t TimerHeap::Fire(uint32_t now) {
    size_t fired = 0;
    while (!records_.empty() && AtOrAfter(now, records_[0].due)) {
        const Record record = records_[0];
        PopRoot();
        UpdateNextDue();
        --record.receiver->pendingTimers_;
        // Asked first: the handler may destroy its receiver.
        if (!record.receiver->RequestsItsOwnFrames()) ++fired;
        record.receiver->OnTimer(record.id, record.a, record.b);
    }
    return fired;
}
