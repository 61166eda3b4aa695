// The client's start-up, main loop and shutdown with every step printed to standard output,
// one line each, as it happens. MORVAI_DRIVER_FAULT chooses a fault at the archive step:
// "throw" throws a Win32Error (file not found), "quit" requests the quit there, as the archive
// size check does.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/Error.h"
#include "client/ClientMain.h"
#include "app/StartupTrace.h"
#include "client/VexalApp.h"
#include "tests/drivers/DriverApp.h"

namespace {

using driver::PrintStep;

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void OpenArchives() override {
        VexalApp::OpenArchives();
        const char* fault = std::getenv("MORVAI_DRIVER_FAULT");
        if (fault && std::strcmp(fault, "throw") == 0) throw new Win32Error(ENOENT);
        if (fault && std::strcmp(fault, "quit") == 0) RequestQuit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    StartupTrace::SetListener(PrintStep);
    PrintStep("start");
    return ClientMain<DriverApp>(argc, argv);
}
