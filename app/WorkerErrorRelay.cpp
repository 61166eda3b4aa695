/*
 * Passes an error's text between threads as a heap copy whose address travels in lParam.
 * ShowWorkerError frees it after the box closes; if the message cannot be posted, its release hook
 * frees it instead, and the text goes to standard error. Either way the exit code becomes 1 and a
 * quit is requested, provided an Application exists.
 */
#include "app/WorkerErrorRelay.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/Thread.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace {

void ReleaseText(platform::WindowMessage& message) {
    delete reinterpret_cast<std::u16string*>(message.lParam);
    // Clearing the pointer makes a second release harmless, as deleting null does nothing.
    message.lParam = 0;
}

}  // namespace

void InstallWorkerErrorRelay() {
    Thread::SetErrorReporter([](const std::u16string& text) {
        platform::WindowMessage message;
        message.message = WM_WORKER_ERROR;
        message.lParam = reinterpret_cast<intptr_t>(new std::u16string(text));
        message.release = ReleaseText;
        // A message that cannot be posted has been released; the text and the quit go on.
        if (!platform::PostMessage(std::move(message))) {
            std::fprintf(stderr, "Error: %s\n", platform::ToUtf8(text).c_str());
            if (Application* app = Application::Instance()) {
                app->SetExitCode(1);
                app->RequestQuit();
            }
        }
    });
}

void RemoveWorkerErrorRelay() { Thread::SetErrorReporter(nullptr); }

void ShowWorkerError(platform::WindowMessage& message) {
    // A null lParam skips the box, but the quit below still happens.
    if (const auto* text = reinterpret_cast<const std::u16string*>(message.lParam)) {
        platform::ShowMessageBox(u"Error", *text);
    }
    ReleaseText(message);
    if (Application* app = Application::Instance()) {
        app->SetExitCode(1);
        app->RequestQuit();
    }
}
