#include "app/MSGHandler.h"

#include "app/Application.h"

MSGHandler::MSGHandler() {
    if (Application* app = Application::Instance()) previous_ = app->SetMessageHandler(this);
}

MSGHandler::MSGHandler(BottomLink) : bottom_(true) {}

MSGHandler::~MSGHandler() {
    // The application's own link is taken out by the application itself, whose handler field
    // is already gone by the time this runs.
    if (bottom_) return;
    Application* app = Application::Instance();
    if (!app) return;
    MSGHandler* current = app->GetMessageHandler();
    if (current == this) {
        app->SetMessageHandler(previous_);
        return;
    }
    for (MSGHandler* link = current; link; link = link->previous_) {
        if (link->previous_ == this) {
            link->previous_ = previous_;
            return;
        }
    }
}

bool MSGHandler::CallNext(platform::WindowMessage& message) {
    return previous_ ? previous_->HandleMessage(message) : false;
}
