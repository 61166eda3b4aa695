// The one timer service of the client, owned by the pane manager and fired by its frame tick on
// the main thread: one-shot timers {receiver, due, id, a, b} in a binary heap, earliest due time
// at the root. Due times are milliseconds of the application clock, which wraps: two times are
// compared by their signed 32-bit difference, in the heap's order and when firing alike, so
// timers less than 2^31 ms apart keep their order across any wrap. A record added with the same
// due time as its parent rises above it, so of two timers set for the same moment the later one
// fires first. Each record keeps a slot that follows its place in the heap, and each receiver
// knows its slots, so cancelling a receiver's timers takes each one out where it stands
// (logarithmic per timer) and leaves every other record in place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TimerReceiver;

class TimerHeap {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct Record {
        TimerReceiver* receiver;
        uint32_t due;
        uint32_t id;
        uint32_t a;
        uint32_t b;
        // Index into the slot table, which holds the record's place in the heap.
        uint32_t slot;
        // Set with SetFrameTimerAt.
        bool withFrame;
    };

    // The heap that receivers' destructors cancel their timers in: the newest one alive.
    static TimerHeap* Current() { return current_; }

    TimerHeap();
    ~TimerHeap();
    TimerHeap(const TimerHeap&) = delete;
    TimerHeap& operator=(const TimerHeap&) = delete;

    // The clock SetTimer adds its delay to: the owner installs the application's elapsed time
    // (tests their own); 0 until one is installed.
    void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
    uint32_t Now() const;

    void SetTimer(TimerReceiver* receiver, uint32_t id, uint32_t delayMs, uint32_t a, uint32_t b);
    void SetTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b);
    // The same for a step whose only effect is on what the frames show (an animation's next
    // picture, due by a schedule of its own): it fires with the first frame at or after its due
    // time, which would show it then anyway, sparing the loop a wake of its own.
    void SetFrameTimerAt(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b);
    // Removes the receiver's timers with this id (any id for -1) whose a and b match where asked.
    // Only the receiver's own timers are looked at.
    void KillTimer(TimerReceiver* receiver, int32_t id, bool matchA, uint32_t a, bool matchB, uint32_t b);
    // Fires, earliest first, every timer due at or before now. Each record leaves the
    // heap and its receiver's count before OnTimer runs, so a handler may set, kill or destroy
    // anything; a timer it sets for no later than now fires in this call. The count fired of
    // receivers that do not request their own frames; kinds, when given, gets their class names.
    size_t Fire(uint32_t now, std::vector<const char*>* kinds = nullptr);

    // Due time of the earliest timer, kNone when there is none.
    uint32_t GetNextDue() const { return nextDue_; }
    // Due times of the earliest timer of each kind: those set for their time, and those that
    // wait for a frame (SetFrameTimerAt); empty where there is none.
    void GetNextDues(std::optional<uint32_t>& exact, std::optional<uint32_t>& withFrame) const;
    size_t GetCount() const { return records_.size(); }

private:
    struct Slot {
        // Where the record stands in records_.
        uint32_t place;
        // Where the slot stands in its receiver's list.
        uint32_t inReceiver;
    };

    // The one rule for comparing times: `a` is at or after `b`.
    static bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }
    static bool NotBefore(const Record& a, const Record& b) { return AtOrAfter(a.due, b.due); }
    void Add(TimerReceiver* receiver, uint32_t id, uint32_t due, uint32_t a, uint32_t b, bool withFrame);
    void Push(const Record& record);
    // Takes out the record at this place (the root when firing): the last record fills the hole
    // and moves up or down.
    void RemoveAt(size_t place);
    void Put(size_t place, const Record& record);
    void SiftUp(size_t hole, size_t top, const Record& record);
    void SiftHoleDown(size_t hole, size_t bottom, const Record& record);
    uint32_t TakeSlot(TimerReceiver* receiver);
    // The record's slot leaves its receiver's list and is free again.
    void ReleaseSlot(const Record& record);
    void UpdateNextDue() { nextDue_ = records_.empty() ? kNone : records_[0].due; }

    static inline TimerHeap* current_ = nullptr;
    TimerHeap* previous_ = nullptr;
    std::vector<Record> records_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint32_t nextDue_ = kNone;
    std::function<uint32_t()> clock_;
};
