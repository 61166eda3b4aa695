#include "app/Application.h"

void Application::CheckPendingPatch() {}

bool Application::LaunchPatcher() { return false; }
