// The first connection pane of the Chinese client: it connects and waits for the server's terms
// text while the splash is still shown, then opens the main window and the logo pane.
// A stand-in until the connect pane is built: it opens the main window and the logo pane at
// once, without a connection.
#pragma once

#include "ui/Pane.h"

class ConnectPane : public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;

    ConnectPane();

private:
    // Centres the pointer, shows the main window, closes the splash, makes the screen's
    // surfaces and hands on to the logo pane with the terms text.
    void OpenMainWindow(const char16_t* terms);
};
