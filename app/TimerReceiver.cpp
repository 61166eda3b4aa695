/*
 * Cancels a dying receiver's pending timers, whatever their ids or values.
 */
#include "app/TimerReceiver.h"

#include "app/TimerHeap.h"

TimerReceiver::~TimerReceiver() {
    if (!timerSlots_.empty() && timerHeap_) timerHeap_->KillTimer(this, -1, false, 0, false, 0);
}
