/*
 * Carries an application object through its whole life for the entry point, turning a failure on
 * the way into a message box and a false result that decides how the process ends.
 */
#include "client/ClientMain.h"

#include <new>

#include "app/Error.h"
#include "app/StartupTrace.h"
#include "app/UITrace.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/QuitSignals.h"

void PrepareProcess(int argc, char** argv) {
    platform::SetCommandLine(argc, argv);
    platform::InstallQuitSignals();
    UITrace::OpenFromEnvironment();
}

// Shutdown is reached only when Init and Run both return normally; a throw from either skips it.
bool RunGuarded(Application& app, WindowSize size) {
    try {
        app.Init(size);
        StartupTrace::Record("Run");
        app.Run();
        StartupTrace::Record("RunEnded");
        app.Shutdown();
        return true;
    } catch (Error* error) {
        // The error object is left as it is: the process ends right after the box.
        char16_t description[Error::kDescriptionCapacity];
        error->GetDescription(description);
        platform::ShowMessageBox(u"Error", description);
        return false;
    } catch (const std::bad_alloc&) {
        // The buffer is on the stack, so it needs no heap memory right after an allocation has
        // failed.
        char16_t description[Error::kDescriptionCapacity];
        DescribeOutOfMemory(description);
        platform::ShowMessageBox(u"Error", description);
        return false;
    }
}

int FinishProcess(bool completed, int exitCode) {
    if (!completed) platform::ExitProcess(1);
    return exitCode;
}
