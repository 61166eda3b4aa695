// A pane that writes what reaches it into a shared log: its name with "d" for a draw, "m", "k",
// "i", "n", "g", "t", "s" for events of each class, and the position events carry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Event.h"
#include "ui/core/Pane.h"

namespace uitest {

using Log = std::vector<std::string>;

class RecordingPane : public Pane {
public:
    RecordingPane(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

    // Handlers return this; a hook may act during the call.
    bool handles = false;
    std::function<void(Event*)> onEvent;

    void Draw(int32_t top, int32_t left) override {
        log_.push_back(name_ + " d" + std::to_string(top) + "," + std::to_string(left));
    }
    bool OnMouseEvent(Event* e) override { return Record("m", e); }
    bool OnKeyEvent(Event* e) override { return Record("k", e); }
    bool OnImeEvent(Event* e) override { return Record("i", e); }
    bool OnPacketEvent(Event* e) override { return Record("n", e); }
    bool OnDragEvent(Event* e) override {
        Pane::OnDragEvent(e);
        return Record("g", e);
    }
    bool OnTargetEvent(Event* e) override {
        Pane::OnTargetEvent(e);
        return Record("t", e);
    }
    bool OnSystemEvent(Event* e) override { return Record("s", e); }

    const std::string& Name() const { return name_; }

private:
    bool Record(const char* what, Event* e) {
        std::string entry = name_ + " " + what;
        if (e->IsMouse() || e->IsDrag() || e->IsTargeting())
            entry += std::to_string(e->y) + "," + std::to_string(e->x);
        log_.push_back(entry);
        if (onEvent) onEvent(e);
        return handles;
    }

    Log& log_;
    std::string name_;
};

}  // namespace uitest
