// The client's services as tests make them: each fixture names the ones it needs, the rig makes
// them in the program's order (application, deferred-delete bin, change notification, input,
// event manager, pane manager, archive pool) and takes them down in reverse.
#pragma once

#include <cstdint>
#include <optional>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/EventMan.h"
#include "app/InputMan.h"
#include "tests/support/TempDir.h"
#include "ui/core/PaneMan.h"

namespace testsupport {

namespace service {
constexpr uint32_t kBin = 1;
constexpr uint32_t kChanges = 2;
constexpr uint32_t kInput = 4;
constexpr uint32_t kEvents = 8;
constexpr uint32_t kPanes = 16;
constexpr uint32_t kArchives = 32;
}  // namespace service

class ServiceRig {
public:
    // The application is always made; the others as the mask names them.
    explicit ServiceRig(uint32_t services) {
        if (services & service::kBin) bin_.emplace();
        if (services & service::kChanges) changes_.emplace();
        if (services & service::kInput) input_.emplace();
        if (services & service::kEvents) events_.emplace();
        if (services & service::kPanes) panes_.emplace();
        if (services & service::kArchives) archives_.emplace();
    }
    ServiceRig(const ServiceRig&) = delete;
    ServiceRig& operator=(const ServiceRig&) = delete;

    Application& App() { return app_; }
    // Each of these is only for a service the mask named.
    BlackHole& Bin() { return *bin_; }
    ChangeMan& Changes() { return *changes_; }
    InputMan& Input() { return *input_; }
    EventMan& Events() { return *events_; }
    PaneMan& Panes() { return *panes_; }
    DATFilePool& Archives() { return *archives_; }

private:
    // The application's single-instance lock and its settings in folders of the test's own, so
    // that tests running side by side (or a client on the same desktop) never wait on each other.
    IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    std::optional<BlackHole> bin_;
    std::optional<ChangeMan> changes_;
    std::optional<InputMan> input_;
    std::optional<EventMan> events_;
    std::optional<PaneMan> panes_;
    std::optional<DATFilePool> archives_;
};

}  // namespace testsupport
