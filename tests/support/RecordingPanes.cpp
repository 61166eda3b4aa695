#include "tests/support/RecordingPanes.h"

namespace testsupport {

SeenEvent Snapshot(const Event& event) {
    SeenEvent seen;
    seen.kind = event.kind;
    seen.thread = std::this_thread::get_id();
    if (event.IsMouse()) {
        seen.y = event.mouse.y;
        seen.x = event.mouse.x;
        seen.modifiers = event.mouse.modifiers;
        seen.wheelSteps = event.mouse.wheelSteps;
        seen.time = event.mouse.time;
    } else if (event.IsKey()) {
        seen.key = event.key.key;
        seen.repeat = event.key.repeat;
        seen.modifiers = event.key.modifiers;
        seen.text.assign(event.key.text, event.key.textLength);
        seen.time = event.key.time;
    } else if (event.IsIme()) {
        seen.text.assign(event.ime.text, event.ime.textLength);
        seen.value = event.ime.value;
        seen.time = event.ime.time;
    } else if (event.IsNetwork()) {
        seen.raw = event.network.raw;
        seen.length = event.network.length;
        if (event.network.bytes) seen.bytes.assign(event.network.bytes, event.network.bytes + event.network.length + 1);
        seen.packet = event.network.packet;
    }
    return seen;
}

void RecordingPanes::HandleEvent(Event* event) {
    events.push_back(Snapshot(*event));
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
