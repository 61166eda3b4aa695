// What the client drivers share: lines on standard output that the tests read while the client
// runs, and the client with one object of the driver's own (a pane, a recorder) that lives from
// the end of start-up to the start of shutdown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The login server of a driver's command line, "ADDRESS PORT" (a dotted address), as the socket
// takes it: the address's first octet in the lowest byte. False when they do not read so.
inline bool ReadServer(const char* address, const char* port, uint32_t* word, uint16_t* number) {
    unsigned octets[4] = {};
    if (std::sscanf(address, "%u.%u.%u.%u", &octets[0], &octets[1], &octets[2], &octets[3]) != 4) return false;
    *word = 0;
    for (int i = 3; i >= 0; --i) *word = *word << 8 | (octets[i] & 0xFF);
    *number = static_cast<uint16_t>(std::atoi(port));
    return true;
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
