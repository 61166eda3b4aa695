#include "client/ClientMain.h"

#include "app/Error.h"
#include "app/StartupTrace.h"
#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "platform/QuitSignals.h"

namespace {

void QuitOnSignal() {
    if (Application* app = Application::Instance()) app->RequestQuit();
}

}  // namespace

void PrepareProcess(int argc, char** argv) {
    platform::SetCommandLine(argc, argv);
    platform::InstallQuitSignals(QuitOnSignal);
}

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
    }
}

int FinishProcess(bool completed) {
    if (!completed) platform::ExitProcess(0);
    return 0;
}
