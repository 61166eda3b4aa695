// The process entry point's work, shared by the client and the test drivers.
#pragma once

#include "app/Application.h"

// Records the command line and routes SIGINT and SIGTERM to Application::RequestQuit.
void PrepareProcess(int argc, char** argv);
// Init, Run and Shutdown in one guarded region: an Error thrown out of any of them is shown in a
// box titled "Error". False when that happened.
bool RunGuarded(Application& app, WindowSize size);
// The process's end once the application object is gone. After an Error the services built
// so far were never deleted, and the process ends at once so that nothing still running can
// reach freed statics.
int FinishProcess(bool completed);

template <typename App>
int ClientMain(int argc, char** argv) {
    PrepareProcess(argc, argv);
    bool completed;
    {
        App app(nullptr, u"Zemko", u"Morvai");
        completed = RunGuarded(app, WindowSize{800, 600});
    }
    return FinishProcess(completed);
}
