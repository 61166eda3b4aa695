// The game's application: its own services around the base ones.
#pragma once

#include "app/Application.h"

class VexalApp : public Application {
public:
    using Application::Application;
    ~VexalApp() override = default;

    void Init(WindowSize size) override;
    void Shutdown() override;
};
