/*
 * Plays a sprite's states and actions on timers and tracks which picture to draw. SetState starts
 * the first element of a state, which either shows a frame or runs an action through StartAction.
 * That rolls the repeat counts into a Play, and ScheduleNextStep takes one step at a time from it
 * and sets the timer. OnTimer passes the tick to Step, which moves to the next element or, at the
 * end, picks what follows, and then asks for a redraw if one is needed. Starting an action or
 * state first kills the old timers and cancels the old callback.
 */
#include "graphics/YPFState.h"

#include <cmath>
#include <vector>

#include "app/PaneManLink.h"
#include "app/TimerHeap.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"
#include "platform/Clock.h"

namespace {

YPFState::Random& RandomSource() {
    // Shared by all YPFState objects. While it is empty, Rand falls back to the platform's
    // generator.
    static YPFState::Random random;
    return random;
}

}  // namespace

void YPFState::SetRandom(Random random) { RandomSource() = std::move(random); }

int YPFState::Rand() { return RandomSource() ? RandomSource()() : platform::Random(); }

float YPFState::ScaleFactor(float percent) { return static_cast<float>(static_cast<double>(percent) * 0.01); }

uint32_t YPFState::ScaledDelay(uint64_t cumulativeMs, float factor) {
    const float delay = static_cast<float>(cumulativeMs) * factor;
    // Written as a negation so that NaN, for which the comparison is false, also gives 0.
    if (!(delay > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32, equal to 0xFFFFFF00. Converting a float of 2^32
    // or more to uint32_t would be undefined.
    if (delay >= 4294967040.0f) return 0xFFFFFF00u;
    return static_cast<uint32_t>(delay);
}

YPFState::YPFState(uint32_t slot, uint32_t entry, uint16_t object, uint16_t initialState,
                   FunctionObject* frameListener, FunctionObject* actionListener)
    : object_(object), frameListener_(frameListener), actionListener_(actionListener) {
    if (ImageLib* lib = ImageLib::Instance()) images_ = lib->GetImages(slot, entry);
    // Needs images_ in place, since it reads the state's elements from there. Listeners may be
    // called from here, before the constructor has returned.
    SetState(initialState, 0);
}

YPFState::~YPFState() {
    // Tells an OnTimer still on the stack that the object is gone. The pending callback is then
    // destroyed without a call.
    if (ended_) *ended_ = true;
    onEnd_.reset();
    KillTimers();
}

const YPFImages& YPFState::Images() const {
    // Without a file the look-ups run on this empty container and give counts of 0, so callers
    // need no null test.
    static const YPFImages empty;
    return images_ ? *images_ : empty;
}

void YPFState::KillTimers() {
    if (GetPendingTimerCount() > 0)
        if (TimerHeap* heap = TimerHeap::Current()) heap->KillTimer(this, -1, false, 0, false, 0);
}

void YPFState::SetTimer(uint32_t id, uint32_t delay, std::optional<uint32_t> start) {
    TimerHeap* heap = TimerHeap::Current();
    if (!heap) return;
    // Counting from a given start, such as the time an action was due to end, keeps the lateness
    // of a tick out of the schedule.
    heap->SetTimerAt(this, id, (start ? *start : heap->Now()) + delay, 0, 0);
}

void YPFState::CancelCallback() {
    // Moved out first: if the callback starts another action, that comes back here, finds onEnd_
    // empty and does not call it again. The argument 0 means cut short; Step passes 1 for an
    // action that ran to its end.
    if (std::unique_ptr<FunctionObject> callback = std::move(onEnd_)) {
        called_ = true;
        callback->Call(0);
    }
}

void YPFState::ShowFrame(uint16_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    if (frameListener_) {
        called_ = true;
        frameListener_->Call(frame);
    }
}

void YPFState::SetState(uint16_t state, uint32_t force) {
    if (state == state_ && !force) return;
    KillTimers();
    CancelCallback();
    const uint16_t old = state_;
    state_ = state;
    // Element 0 is started even when a transition follows, so that elemIndex_ belongs to the new
    // state; StartAction then replaces its timer. With requested_ false, Step treats the end of
    // the transition like that of an idle action and chooses the next element.
    StartStateElem(0);
    requested_ = false;
    uint16_t action = 0;
    if (Images().FindTransition(object_, old, state, &action)) StartAction(action, 100.0f, nullptr);
}

void YPFState::StartStateElem(uint16_t index, std::optional<uint32_t> start) {
    const int32_t count = Images().GetStateElemCount(object_, state_);
    if (index == kNone || state_ == kNone || count <= 0) return;
    // An index kept from another file (SetImage) may lie past this state's elements.
    if (index >= count) index = 0;
    elemIndex_ = index;
    kind_ = Images().GetStateElemKind(object_, state_, index);
    uint16_t number = 0;
    uint32_t duration = 0;
    Images().GetStateElem(object_, state_, index, &number, nullptr, nullptr, &duration);
    if (kind_ != 0) {
        action_ = kNone;
        ShowFrame(number);
        // A duration of 0 sets no timer: the frame stays until something else is started.
        if (duration != 0) SetTimer(kNextElemTimer, duration, start);
    } else {
        StartAction(number, 100.0f, nullptr, start);
    }
}

// The first roll keeps the current element with a chance of repeat percent. The second walks the
// weights: with 50, 30 and 20, a roll of 65 falls in 50 to 79 and picks element 1. If the weights
// add up to less than 100, the rolls left over go to the last element.
uint16_t YPFState::ChooseNextStateElem() const {
    const int32_t count = Images().GetStateElemCount(object_, state_);
    if (state_ == kNone || count <= 0) return kNone;
    uint32_t repeat = 0;
    Images().GetStateElem(object_, state_, elemIndex_, nullptr, &repeat, nullptr, nullptr);
    if (static_cast<uint32_t>(Rand() % 100) < repeat) return elemIndex_;
    const uint32_t r = static_cast<uint32_t>(Rand() % 100);
    uint32_t sum = 0;
    int32_t chosen = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t weight = 0;
        Images().GetStateElem(object_, state_, i, nullptr, nullptr, &weight, nullptr);
        if (sum <= r && r < sum + weight) {
            chosen = i;
            break;
        }
        sum += weight;
    }
    // An element whose action has no elements is passed over for element 0.
    if (Images().GetStateElemKind(object_, state_, chosen) == 0) {
        uint16_t action = 0;
        Images().GetStateElem(object_, state_, chosen, &action, nullptr, nullptr, nullptr);
        if (Images().GetActionElemCount(object_, action) == 0) return 0;
    }
    return static_cast<uint16_t>(chosen);
}

// Takes ownership of onEnd. The old callback must be cancelled before the new one is stored, or
// the new one would be called with 0 at once.
void YPFState::StartAction(uint16_t action, float percent, FunctionObject* onEnd, std::optional<uint32_t> start) {
    KillTimers();
    CancelCallback();
    const float factor = ScaleFactor(percent);
    const YPFImages& images = Images();
    const int32_t count = images.GetActionElemCount(object_, action);
    action_ = action;
    actionCount_ = static_cast<uint16_t>(count);
    onEnd_.reset(onEnd);
    actionElem_ = 0;
    if (actionListener_) {
        called_ = true;
        actionListener_->Call(action);
    }
    play_.reset();
    if (count == 0) {
        action_ = kNone;
        // An empty action still ends through Step, 10 ms later: the timer carries 0, which is not
        // below actionCount_ of 0, so onEnd is called from the tick and not from inside this call.
        SetTimer(kActionTimer, 10);
        return;
    }
    auto play = std::make_unique<Play>();
    play->duration.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        uint16_t frame = 0;
        images.GetActionElem(object_, action, i, &frame, &play->duration[i]);
        if (i == 0) ShowFrame(frame);
    }
    uint8_t repeats[6];
    images.GetActionRepeats(object_, action, repeats, play->ranges);
    for (int k = 0; k < 3; ++k) {
        const int32_t low = repeats[2 * k], high = repeats[2 * k + 1];
        const int32_t first = play->ranges[2 * k], last = play->ranges[2 * k + 1];
        // A range above its ceiling, or a loop outside the action, repeats nothing.
        if (low > high || first > last || last >= count) {
            play->repeats[k] = 0;
            continue;
        }
        // Both ends are included: low 1 and high 3 give 1, 2 or 3 extra passes.
        play->repeats[k] = Rand() % (high - low + 1) + low;
    }
    for (int k = 0; k < 3; ++k)
        if (play->repeats[k] > 0) play->loops[play->played++] = k;
    play->factor = factor;
    TimerHeap* heap = TimerHeap::Current();
    play->start = start ? *start : heap ? heap->Now() : 0;
    play_ = std::move(play);
    ScheduleNextStep();
}

// Gives one step per call: out is the element whose duration runs now, show the one to display
// when it is over, and show equal to the element count means the end. With four elements and loop
// 0 over 1 to 2 repeating once, out runs 0, 1, 2, 1, 2, 3 and the last show is 4.
bool YPFState::Play::Next(int32_t& out, int32_t& show) {
    const auto count = static_cast<int32_t>(duration.size());
    for (;;) {
        switch (phase) {
            case Phase::Head: {
                // Without the first loop the action plays straight through.
                const int32_t end = repeats[0] > 0 ? ranges[0] : count;
                if (element < end) {
                    out = element;
                    show = ++element;
                    return true;
                }
                if (repeats[0] > 0) {
                    phase = Phase::Loop;
                    element = ranges[2 * loops[0]];
                } else {
                    phase = Phase::Done;
                }
                break;
            }
            case Phase::Loop: {
                if (loop >= played) {
                    phase = Phase::Tail;
                    element = ranges[2 * loops[played - 1] + 1] + 1;
                    break;
                }
                const int k = loops[loop];
                const int32_t first = ranges[2 * k], last = ranges[2 * k + 1];
                // pass counts from 0, so a loop runs once plus its repeats: with 2 repeats, passes
                // 0, 1 and 2 are played.
                if (pass > repeats[k]) {
                    ++loop;
                    pass = 0;
                    if (loop < played) element = ranges[2 * loops[loop]];
                    break;
                }
                if (element > last) {
                    ++pass;
                    element = first;
                    break;
                }
                out = element;
                show = element + 1;
                if (element == last) {
                    if (pass < repeats[k]) {
                        show = first;
                    } else if (loop + 1 < played) {
                        // Play goes straight from the end of one loop to the start of the next, so
                        // show must name that start and not last + 1.
                        show = ranges[2 * loops[loop + 1]];
                    }
                }
                ++element;
                return true;
            }
            case Phase::Tail:
                if (element < count) {
                    out = element;
                    show = ++element;
                    return true;
                }
                phase = Phase::Done;
                break;
            case Phase::Done:
                return false;
        }
    }
}

void YPFState::ScheduleNextStep() {
    int32_t element = 0, show = 0;
    if (!play_ || !play_->Next(element, show)) return;
    play_->elapsed += play_->duration[static_cast<size_t>(element)];
    TimerHeap* heap = TimerHeap::Current();
    if (!heap) return;
    // Scaled from the running total and not step by step, so rounding does not add up: three
    // elements of 33 ms at 50 percent fall due at 16, 33 and 49 ms after start.
    const uint32_t due = play_->start + ScaledDelay(play_->elapsed, play_->factor);
    // A step to another picture, by the action's own schedule, may wait for the frame that shows
    // it, and so may an end that calls nobody back (an idle loop's): the next element's schedule
    // runs from when the end was due. An end with a callback comes on time.
    if (show >= actionCount_) play_->endDue = due;
    if (show < actionCount_ || !onEnd_) heap->SetFrameTimerAt(this, kActionTimer, due, static_cast<uint32_t>(show), 0);
    else heap->SetTimerAt(this, kActionTimer, due, static_cast<uint32_t>(show), 0);
}

void YPFState::PlayAction(uint16_t action, float timeScalePercent, FunctionObject* onEnd, uint16_t length) {
    (void)length;
    // Marks the action as asked for by a caller. GetAction and its companions report -1 for idle
    // and transition actions, and StopAction leaves those alone.
    requested_ = true;
    StartAction(action, timeScalePercent, onEnd);
}

void YPFState::StopAction() {
    if (!requested_ || action_ == kNone) return;
    KillTimers();
    CancelCallback();
    requested_ = false;
    action_ = kNone;
    StartStateElem(ChooseNextStateElem());
}

void YPFState::GetDrawInfo(YPFDrawInfo& out) const {
    // OnTimer compares pictures through ReadDrawInfo, which leaves this mark alone, so its own
    // reads do not count as drawing.
    drawn_ = true;
    ReadDrawInfo(out);
}

void YPFState::ReadDrawInfo(YPFDrawInfo& out) const {
    out.frame = frame_;
    if (action_ != kNone) {
        out.direct = 0;
        out.action = action_;
        out.element = actionElem_;
    } else {
        out.direct = 1;
        out.action = 0;
        out.element = 0;
    }
}

int32_t YPFState::GetAction() const { return requested_ && action_ != kNone ? action_ : -1; }

int32_t YPFState::GetActionElemIndex() const { return requested_ && action_ != kNone ? actionElem_ : -1; }

int32_t YPFState::GetActionElemCount() const { return requested_ && action_ != kNone ? actionCount_ : -1; }

void YPFState::GetActionDuration(uint16_t action, uint32_t* shortest, uint32_t* longest) const {
    Images().GetActionDuration(object_, action, shortest, longest);
}

void YPFState::SetImage(uint32_t slot, uint32_t entry, uint16_t object, uint16_t state) {
    if (requested_ && action_ != kNone) StopAction();
    images_ = nullptr;
    if (ImageLib* lib = ImageLib::Instance()) images_ = lib->GetImages(slot, entry);
    // Forced, because the same state number must be started afresh with the new file's records.
    if (state != kNone) SetState(state, 1);
    uint16_t frame = 0;
    const bool found = action_ != kNone
                           ? Images().GetActionElem(object, action_, actionElem_, &frame, nullptr)
                           : Images().GetStateElem(object, state_, elemIndex_, &frame, nullptr, nullptr, nullptr);
    // Set directly and not through ShowFrame, so the frame listener is not called for this change.
    if (found) frame_ = frame;
}

void YPFState::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    YPFDrawInfo before;
    ReadDrawInfo(before);
    // A listener may change anything on screen, and may end this object with its owner.
    bool ended = false;
    ended_ = &ended;
    called_ = false;
    Step(id, a, b);
    if (ended) {
        PaneManLink::RequestFrame(FrameAsker::Animation);
        return;
    }
    // The flag lives on this stack frame, so the pointer must be cleared before returning, or the
    // destructor would later write through it.
    ended_ = nullptr;
    YPFDrawInfo after;
    ReadDrawInfo(after);
    const bool changed = before.frame != after.frame || before.direct != after.direct ||
                         before.action != after.action || before.element != after.element;
    // A step that shows what the last one showed (a state element chosen again, an action's
    // element on the same picture) and called nobody needs no frame.
    if (called_ || (changed && drawn_)) {
        // Until GetDrawInfo reads the picture again, further changes that call nobody ask for no
        // more frames.
        drawn_ = false;
        PaneManLink::RequestFrame(FrameAsker::Animation);
    }
}

void YPFState::Step(uint32_t id, uint32_t a, uint32_t) {
    if (id == kNextElemTimer) {
        StartStateElem(ChooseNextStateElem());
        return;
    }
    if (id != kActionTimer) return;
    const uint32_t n = a;
    // The timer's first value is the show that Play::Next gave; one at or above actionCount_ means
    // the action is over.
    actionElem_ = static_cast<uint16_t>(n);
    if (n < actionCount_) {
        // Set before the frame listener runs: a listener that starts something else kills it.
        ScheduleNextStep();
        uint16_t frame = 0;
        Images().GetActionElem(object_, action_, static_cast<int32_t>(n), &frame, nullptr);
        ShowFrame(frame);
        return;
    }
    // A round that took no time (an action of zero-length elements) starts the next a
    // millisecond on: started at its own end time, an idle loop of it would fire again and again
    // within one tick, and the tick would never end.
    std::optional<uint32_t> next;
    if (play_) next = play_->endDue == play_->start ? play_->endDue + 1 : play_->endDue;
    play_.reset();
    // Taken out before the next element starts, because StartAction would otherwise cancel it with
    // 0. It is called last: it may start a new action, which must not be overwritten here, or
    // destroy this object, after which no member may be touched.
    std::unique_ptr<FunctionObject> callback = std::move(onEnd_);
    action_ = kNone;
    if (requested_) {
        requested_ = false;
        // After a requested action the state begins again at element 0; after an idle one the next
        // element is drawn by chance.
        StartStateElem(0, next);
    } else {
        StartStateElem(ChooseNextStateElem(), next);
    }
    if (callback) {
        called_ = true;
        callback->Call(1);
    }
}
