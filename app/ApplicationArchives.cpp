#include "app/Application.h"

void Application::OpenArchives() {}

void Application::VerifyDatFiles() {}
