#include "frontend/ConnectPane.h"

#include "app/Application.h"
#include "frontend/LogoPane.h"
#include "graphics/Screen.h"
#include "platform/Window.h"

DEFINE_CLASS_RECORD(ConnectPane, Pane)

ConnectPane::ConnectPane() {
    Register(nullptr, nullptr, nullptr, kLayer);
    // There is no connection yet to wait on: the window opens at once, and the pane's work is
    // done.
    OpenMainWindow(nullptr);
    Close();
}

void ConnectPane::OpenMainWindow(const char16_t* terms) {
    Application* app = Application::Instance();
    if (platform::MainWindow* window = app->GetMainWindow()) {
        window->SetCursorPosition(window->Width() / 2, window->Height() / 2);
        window->BringToForeground();
        window->Show();
    }
    app->CloseSplash();
    if (Screen* screen = Screen::Instance(); screen && !screen->IsReady()) screen->CreateSurfaces();
    new LogoPane(terms);
}
