// The client's start-up and main loop with a pane holding a text edit control (given the
// keyboard focus as a modal dialog gives it) and a static text. Prints "ready" once start-up has
// ended, "key N" for every key down that reaches the pane behind the field (Tab and Escape
// should), and "text <the field's text>" at shutdown.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Event.h"
#include "client/ClientMain.h"
#include "client/VexalApp.h"
#include "graphics/Canvas.h"
#include "platform/Text.h"
#include "ui/TextEditControlPane.h"

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Screen (100, 100) to (700, 500); the field at (120, 120) 300 x 24, the label below it.
class FieldPane : public Pane {
public:
    static constexpr int32_t kLayer = 3;

    FieldPane() {
        Rect r;
        Register(&MakeRect(r, 100, 100, 700, 500), nullptr, nullptr, kLayer);
        const Color white{255, 255, 255, 255};
        const Color back{20, 20, 60, 255};
        field_ = std::make_unique<TextEditControlPane>(nullptr, 0, white, back, &MakeRect(r, 20, 20, 320, 44), 0, 0,
                                                       1, 1);
        label_ = std::make_unique<StaticTextControlPane>(u"{=CFFFF00Name{=D: type here", 1, white, back,
                                                         &MakeRect(r, 20, 60, 320, 80), 0, 0, 0, 1);
        for (ControlPane* control : {static_cast<ControlPane*>(field_.get()), static_cast<ControlPane*>(label_.get())}) {
            Rect at;
            control->GetParentRect(&at);
            control->Register(&at, nullptr, this, kLayer);
        }
        field_->OnSetFocus();
    }

    bool OnKeyEvent(Event* event) override {
        if (event->kind == EventKind::KeyDown) PrintLine("key " + std::to_string(event->key));
        return event->kind == EventKind::KeyDown;
    }

    void Draw(int32_t top, int32_t left) override {
        Canvas* canvas = Canvas::GetCurrent();
        Rect r = GetRect();
        Rect::Offset(r, left, top);
        canvas->SetColor(Color{30, 30, 40, 255});
        canvas->FillRect(&r);
    }

    std::string Text() const { return platform::ToUtf8(field_->GetText()); }

private:
    std::unique_ptr<TextEditControlPane> field_;
    std::unique_ptr<StaticTextControlPane> label_;
};

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        field_ = std::make_unique<FieldPane>();
        PrintLine("ready");
    }

    void Shutdown() override {
        PrintLine("text " + field_->Text());
        field_.reset();
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<FieldPane> field_;
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
