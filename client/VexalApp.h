// The game's application: the services of every layer above app, made and deleted around and
// inside the base application's order.
#pragma once

#include "app/Application.h"
#include "dialogs/DialogAreas.h"
#include "net/CrashLogUploader.h"

class VexalApp : public Application {
public:
    using Application::Application;
    ~VexalApp() override = default;

    void Init(WindowSize size) override;
    void Shutdown() override;

protected:
    void CreateDisplayDevice() override;
    void CreateFrameServices(WindowSize size) override;
    void CreateSoundServices() override;
    void DeleteDialogServices() override;
    void DeleteMessageServices() override;
    void DeleteFrameServices() override;

private:
    // Ends the world as the map screen's leaving does, when the program ends in it.
    void LeaveWorld();

    CrashLogUploader crashLogs_;
    // The dialogs layer's answers to the layers below, installed for the whole run: from the
    // start of Init (the front end enters the world through the assembly) to the end of Shutdown.
    DialogAreas dialogs_;
};
