// The client's start-up and main loop with an alert above a dialog built from the generated
// default skin (the terms dialog, kind 28, in holder 18). Prints "ready", then where to click:
// "alert Y X" (the alert's first button) and "agree Y X" (the dialog's agree button), in window
// pixels; then "answer N" when the alert is answered and "command I P" for the dialog's commands.
#include <memory>
#include <string>

#include "app/FunctionObject.h"
#include "client/ClientMain.h"
#include "client/VexalApp.h"
#include "tests/drivers/DriverApp.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"

namespace {

using driver::PrintLine;

void PrintCentre(const char* name, const Pane* control) {
    Point at;
    PaneMan::Instance()->GetAbsolutePosition(&at, control);
    const Rect& r = control->GetRect();
    PrintLine(std::string(name) + " " + std::to_string(at.y + r.Height() / 2) + " " + std::to_string(at.x + r.Width() / 2));
}

class PrintAnswer : public FunctionObject {
public:
    void Call(uint32_t value) override { PrintLine("answer " + std::to_string(value)); }
    size_t GetSize() const override { return sizeof(*this); }
};

class TermsDialog : public ModalDialogPane {
public:
    void OnCommand(int32_t index, int32_t part) override {
        PrintLine("command " + std::to_string(index) + " " + std::to_string(part));
    }
};

constexpr int32_t kTermsKind = 28;

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        driver::StopFrontEnd();
        SkinMan* skins = SkinMan::Instance();
        const int32_t holderIndex = skins->GetDialogEntry(kTermsKind).holder;
        Holder* holder = skins->CreateHolder(holderIndex, 0);
        Rect r = holder->GetRect();
        holder->Register(&r, nullptr, nullptr, 2);
        dialog_ = std::make_unique<TermsDialog>();
        skins->BuildDialog(kTermsKind, dialog_.get(), nullptr, nullptr);
        dialog_->SetDefaultButton(1);
        auto* alert = new AlertPane(u"Read the terms", nullptr, 0, 1, new PrintAnswer());
        PrintLine("ready");
        PrintCentre("alert", alert->GetControl(1));
        PrintCentre("agree", dialog_->GetControl(1));
    }

    void Shutdown() override {
        if (dialog_) dialog_->Unregister();
        dialog_.reset();
        if (SkinMan* skins = SkinMan::Instance()) skins->DetachDialog(kTermsKind, false);
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<TermsDialog> dialog_;
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
