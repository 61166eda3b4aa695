// An object that receives the pane manager's one-shot timers. It knows its pending timers, so
// that its destructor can cancel them: no timer ever reaches a destroyed receiver.
#pragma once

#include <cstdint>
#include <vector>

class TimerHeap;

class TimerReceiver {
public:
    TimerReceiver() = default;
    virtual ~TimerReceiver();
    TimerReceiver(const TimerReceiver&) = delete;
    TimerReceiver& operator=(const TimerReceiver&) = delete;

    // The timer with this id and these two values is due. Timers fire once; a receiver that
    // wants a repeating one sets it again here, with a positive delay.
    virtual void OnTimer(uint32_t id, uint32_t a, uint32_t b) = 0;

    int32_t GetPendingTimerCount() const { return static_cast<int32_t>(timerSlots_.size()); }

    // Whether its timers change the screen only through frame requests of its own (an
    // animation that asks for a frame only while it is drawn). For any other receiver a fired
    // timer brings a frame.
    virtual bool RequestsItsOwnFrames() const { return false; }

private:
    friend class TimerHeap;
    // The heap's slots of its pending timers, and that heap: cancelling them visits these alone.
    std::vector<uint32_t> timerSlots_;
    TimerHeap* timerHeap_ = nullptr;
};
