// A pane manager that records every event it is handed (as the panes would see it) and then
// frees what the event owns, as the pane manager does. It becomes the current link while it
// exists; given the real pane manager, it passes each event on to it as well.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Event.h"
#include "app/PaneManLink.h"

namespace testsupport {

struct SeenEvent {
    uint8_t kind = EventKind::None;
    int32_t y = 0;
    int32_t x = 0;
    uint8_t modifiers = 0;
    int32_t wheelSteps = 0;
    uint8_t key = 0;
    uint32_t repeat = 0;
    std::u16string text;
    uint32_t value = 0;
    uint32_t raw = 0;
    std::vector<uint8_t> bytes;
    uint32_t length = 0;
    SPacket* packet = nullptr;
    uint32_t time = 0;
    std::thread::id thread;
};

SeenEvent Snapshot(const Event& event);

class RecordingPanes : public PaneManLink {
public:
    explicit RecordingPanes(PaneManLink* next = nullptr) : next_(next) {}

    void Tick() override {
        if (next_) next_->Tick();
    }
    void HandleEvent(Event* event) override;

    // Called after each event is recorded.
    std::function<void(const SeenEvent&)> onEvent;
    std::vector<SeenEvent> events;
    std::vector<uint8_t> Kinds() const;

private:
    PaneManLink* next_;
};

}  // namespace testsupport
