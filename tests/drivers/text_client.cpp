// The client's start-up and main loop with a pane holding a text edit control (given the
// keyboard focus as a modal dialog gives it) and a static text. Prints "ready" once start-up has
// ended, "key N" for every key down that reaches the pane behind the field (Tab and Escape
// should), and "text <the field's text>" at shutdown.
#include <memory>
#include <string>

#include "app/Event.h"
#include "client/ClientMain.h"
#include "platform/Text.h"
#include "tests/drivers/DriverApp.h"
#include "tests/drivers/Panel.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using driver::PrintLine;

// The field at screen (120, 120), 300 x 24, the label below it.
class FieldPane : public Panel {
public:
    FieldPane() {
        Rect r;
        const Color white{255, 255, 255, 255};
        const Color back{20, 20, 60, 255};
        field_ = std::make_unique<TextEditControlPane>(nullptr, 0, white, back, &MakeRect(r, 20, 20, 320, 44), 0, 0,
                                                       1, 1);
        label_ = std::make_unique<StaticTextControlPane>(u"{=CFFFF00Name{=D: type here", 1, white, back,
                                                         &MakeRect(r, 20, 60, 320, 80), 0, 0, 0, 1);
        Adopt({field_.get(), label_.get()});
        field_->OnSetFocus();
    }

    bool OnKeyEvent(Event* event) override {
        if (event->kind == EventKind::KeyDown) PrintLine("key " + std::to_string(event->key));
        return event->kind == EventKind::KeyDown;
    }

    std::string Text() const { return platform::ToUtf8(field_->GetText()); }

private:
    std::unique_ptr<TextEditControlPane> field_;
    std::unique_ptr<StaticTextControlPane> label_;
};

class DriverApp : public driver::AppWith<FieldPane> {
public:
    using AppWith::AppWith;

protected:
    void Closing(FieldPane& field) override { PrintLine("text " + field.Text()); }
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
