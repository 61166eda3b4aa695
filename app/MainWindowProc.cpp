#include "app/MainWindowProc.h"

#include "app/Application.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "app/PaneManLink.h"
#include "app/WorkerErrorRelay.h"
#include "platform/Window.h"

intptr_t MainWindowProc(platform::WindowMessage& message) {
    Application* app = Application::Instance();
    switch (message.message) {
    case platform::WM_ACTIVATE:
        if ((message.wParam & 0xFFFF) != platform::WA_INACTIVE) {
            if (EventMan* events = EventMan::Instance()) events->ResetModifiers();
            if (app) app->SetActive(true);
        }
        return 0;
    case platform::WM_ACTIVATEAPP:
        if (message.wParam == 0 && app) {
            app->SetActive(false);
            if (EventMan* events = EventMan::Instance()) events->ResetModifiers();
        }
        return 0;
    case platform::WM_PAINT:
        // Drawing is the frame tick's.
        return 0;
    case platform::WM_CLOSE: {
        // The window is not destroyed here: a close request no pane takes quits the program.
        Event close(EventKind::CloseRequest);
        if (PaneManLink* panes = PaneManLink::Get()) {
            panes->HandleEvent(&close);
        } else if (app) {
            app->RequestQuit();
        }
        return 0;
    }
    case WM_WORKER_ERROR:
        ShowWorkerError(message);
        return 0;
    default:
        return platform::DefaultWindowProcedure(message);
    }
}
