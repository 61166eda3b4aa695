// The process entry point's work, shared by the client and the test drivers.
#pragma once

#include "app/Application.h"

// Records the command line and lets SIGINT and SIGTERM end the main loop.
void PrepareProcess(int argc, char** argv);
// Init, Run and Shutdown in one guarded region: an Error thrown out of any of them is shown in a
// box titled "Error". False when that happened.
bool RunGuarded(Application& app, WindowSize size);
// The process's end once the application object is gone: the application's exit code. After
// an Error the services built so far were never deleted, and the process ends at once with 1
// so that nothing still running can reach freed statics.
int FinishProcess(bool completed, int exitCode);

template <typename App>
int ClientMain(int argc, char** argv) {
    PrepareProcess(argc, argv);
    bool completed;
    int exitCode;
    {
        App app(nullptr, u"Zemko", u"Morvai");
        completed = RunGuarded(app, WindowSize{800, 600});
        exitCode = app.GetExitCode();
    }
    return FinishProcess(completed, exitCode);
}
