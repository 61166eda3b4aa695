#include "world/ServerAlerts.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "app/FunctionObject.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"

struct ServerAlerts::Turns {
    class Answer;

    PaneRef<AlertPane> shown;
    std::deque<std::u16string> waiting;
    uint32_t dropped = 0;

    // An alert closed some other way than by its answer no longer holds the others back.
    bool IsUp() const {
        const AlertPane* alert = shown.Get();
        return alert && alert->IsRegistered();
    }
    void ShowNext(const std::shared_ptr<Turns>& self);
};

// The answer of a server alert: the next one waiting shows. It is not bound to the map screen,
// so a server's alert stays up when the world is left under it.
class ServerAlerts::Turns::Answer : public FunctionObject {
public:
    explicit Answer(std::weak_ptr<Turns> turns) : turns_(std::move(turns)) {}
    void Call(uint32_t) override {
        const std::shared_ptr<Turns> turns = turns_.lock();
        if (!turns) return;
        // The answered alert closes once its answer returns.
        turns->shown = nullptr;
        turns->ShowNext(turns);
    }
    size_t GetSize() const override { return sizeof(*this); }

private:
    std::weak_ptr<Turns> turns_;
};

void ServerAlerts::Turns::ShowNext(const std::shared_ptr<Turns>& self) {
    if (IsUp()) return;
    if (waiting.empty()) {
        if (dropped > 0) std::fprintf(stderr, "map screen: %u server alerts were dropped\n", dropped);
        dropped = 0;
        return;
    }
    const std::u16string text = std::move(waiting.front());
    waiting.pop_front();
    shown = new AlertPane(text.c_str(), nullptr, 0, -1, new Answer(self));
}

ServerAlerts::ServerAlerts() : turns_(std::make_shared<Turns>()) {}

ServerAlerts::~ServerAlerts() = default;

void ServerAlerts::Show(std::u16string text) {
    Turns& turns = *turns_;
    if (turns.IsUp() && turns.waiting.size() >= kMaxWaiting) {
        if (turns.dropped++ == 0)
            std::fprintf(stderr, "map screen: %zu server alerts wait already; more are dropped until they are answered\n",
                         kMaxWaiting);
        return;
    }
    turns.waiting.push_back(std::move(text));
    turns.ShowNext(turns_);
}

AlertPane* ServerAlerts::GetShown() const { return turns_->IsUp() ? turns_->shown.Get() : nullptr; }

size_t ServerAlerts::GetWaiting() const { return turns_->waiting.size(); }
