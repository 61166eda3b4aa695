#include "app/TimerReceiver.h"

#include "app/TimerHeap.h"

TimerReceiver::~TimerReceiver() {
    if (pendingTimers_ > 0) {
        if (TimerHeap* heap = TimerHeap::Current()) heap->KillTimer(this, -1, false, 0, false, 0);
    }
}
