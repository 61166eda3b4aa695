/*
 * Keeps a copy of every event before the event itself goes on to the next pane manager or has its
 * owned data released. Tests can then read the list after the events are gone.
 */
#include "tests/support/RecordingPanes.h"

namespace testsupport {

SeenEvent Snapshot(const Event& event) {
    SeenEvent seen;
    seen.kind = event.kind;
    seen.thread = std::this_thread::get_id();
    seen.y = event.y;
    seen.x = event.x;
    seen.modifiers = event.modifiers;
    seen.wheelSteps = event.wheelSteps;
    seen.key = event.key;
    seen.repeat = event.repeat;
    seen.text.assign(event.text, event.textLength);
    seen.value = event.value;
    seen.raw = event.raw;
    seen.length = event.length;
    // With the 0 the window procedure puts behind the bytes.
    if (event.bytes) seen.bytes.assign(event.bytes.get(), event.bytes.get() + event.length + 1);
    // Only the address is copied: it does not keep the message alive, which still belongs to the
    // event.
    seen.packet = event.packet.get();
    seen.time = event.time;
    return seen;
}

void RecordingPanes::HandleEvent(Event* event) {
    events.push_back(Snapshot(*event));
    // The reference passed on lasts only until the next event grows the list.
    if (onEvent) onEvent(events.back());
    if (next_) {
        next_->HandleEvent(event);
    } else {
        event->ReleaseOwned();
    }
}

std::vector<uint8_t> RecordingPanes::Kinds() const {
    std::vector<uint8_t> kinds;
    for (const SeenEvent& event : events) kinds.push_back(event.kind);
    return kinds;
}

}  // namespace testsupport
