// The client's start-up and main loop with a recording pane manager in front of the real one:
// prints "ready" once start-up has ended, then one line for each key, text, IME and close event
// the panes get ("char 0041", "keydown 73 1", "close"), as it happens.
#include <cstdio>

#include "app/Event.h"
#include "app/PaneManLink.h"
#include "client/ClientMain.h"
#include "tests/drivers/DriverApp.h"

namespace {

void PrintLine(const char* format, unsigned a = 0, unsigned b = 0) {
    std::printf(format, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

class RecordingLink : public PaneManLink {
public:
    explicit RecordingLink(PaneManLink* next) : next_(next) {}

    void Tick() override {
        if (next_) next_->Tick();
    }

    void HandleEvent(Event* event) override {
        switch (event->kind) {
        case EventKind::KeyDown:
            PrintLine("keydown %02x %u", event->key, event->modifiers);
            break;
        case EventKind::KeyUp:
            PrintLine("keyup %02x %u", event->key, event->modifiers);
            break;
        case EventKind::Character:
            for (int i = 0; i < event->textLength; ++i) PrintLine("char %04x", event->text[i]);
            break;
        case EventKind::CloseRequest:
            PrintLine("close");
            break;
        default:
            if (event->IsIme()) PrintLine("ime %u", event->kind);
            break;
        }
        if (next_) next_->HandleEvent(event);
    }

private:
    PaneManLink* next_;
};

class DriverApp : public driver::AppWith<RecordingLink> {
public:
    using AppWith::AppWith;

protected:
    std::unique_ptr<RecordingLink> Make() override { return std::make_unique<RecordingLink>(PaneManLink::Installed()); }
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
