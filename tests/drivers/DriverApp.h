// What the client drivers share: lines on standard output that the tests read while the client
// runs, and the client with one object of the driver's own (a pane, a recorder) that lives from
// the end of start-up to the start of shutdown.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "client/VexalApp.h"
#include "frontend/LogoPane.h"

namespace driver {

// One line, flushed at once.
inline void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The same for the start-up trace's listener.
inline void PrintStep(const char* step) { PrintLine(step); }

// A driver shows its own panes alone: the front end's logo videos, and the intro and the server
// dialog after them, would take its clicks and keys.
inline void StopFrontEnd() {
    if (LogoPane* logo = LogoPane::Instance()) logo->Close();
}

// Makes the object once start-up has ended, then prints "ready" when kSaysReady; deletes it
// before the services go.
template <typename Owned, bool kSaysReady = true>
class AppWith : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        StopFrontEnd();
        owned_ = Make();
        if constexpr (kSaysReady) PrintLine("ready");
    }

    void Shutdown() override {
        if (owned_) Closing(*owned_);
        owned_.reset();
        VexalApp::Shutdown();
    }

protected:
    // A driver whose object takes arguments makes it itself.
    virtual std::unique_ptr<Owned> Make() {
        if constexpr (std::is_default_constructible_v<Owned>) return std::make_unique<Owned>();
        else return nullptr;
    }
    // Just before the object is deleted.
    virtual void Closing(Owned&) {}

private:
    std::unique_ptr<Owned> owned_;
};

}  // namespace driver
