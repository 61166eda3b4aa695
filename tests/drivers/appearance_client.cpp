// The client's start-up and main loop with the two appearance dialogs of account creation (the
// hair dialog, kind 11, and the body shapes, kind 13, in holder 7) built from the generated
// default skin. Prints "ready" and where to click, in window pixels: "shape0 Y X", "shape1 Y X"
// (the figures), "style Y X" and "colour Y X" (the next-style and next-colour arrows); then
// "opened" once the shape dialog's opening has ended, "command I" for each shape command,
// "hair S C" after each hair command and "mode K M" when shape K's mode changes.
#include <cstdio>
#include <memory>
#include <string>

#include "app/TimerReceiver.h"
#include "client/ClientMain.h"
#include "client/VexalApp.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/UserShapeControl.h"
#include "frontend/UserShapeDialog.h"
#include "tests/drivers/DriverApp.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"

namespace {

using driver::PrintLine;

void PrintPoint(const char* name, const Pane* pane, int32_t y, int32_t x) {
    Point at;
    PaneMan::Instance()->GetAbsolutePosition(&at, pane);
    PrintLine(std::string(name) + " " + std::to_string(at.y + y) + " " + std::to_string(at.x + x));
}

void PrintCentre(const char* name, const Pane* pane) {
    const Rect& r = pane->GetRect();
    PrintPoint(name, pane, r.Height() / 2, r.Width() / 2);
}

class HairDialog : public CharSelectDialog {
public:
    void OnCommand(int32_t index, int32_t part) override {
        CharSelectDialog::OnCommand(index, part);
        PrintLine("hair " + std::to_string(GetHairStyle()) + " " + std::to_string(GetHairColorIndex()));
    }
};

class ShapeDialog : public UserShapeDialog {
public:
    void OnCommand(int32_t index, int32_t part) override {
        PrintLine("command " + std::to_string(index));
        UserShapeDialog::OnCommand(index, part);
    }
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override {
        const auto* opening = static_cast<const ImageControlPane*>(GetControl(kOpeningControl));
        const int32_t before = opening->GetFrame();
        UserShapeDialog::OnTimer(id, a, b);
        if (id == kOpeningTimer && opening->GetFrame() == before) PrintLine("opened");
    }
};

// Reports the shapes' modes as they change.
class ModeWatch : public TimerReceiver {
public:
    static constexpr uint32_t kTimer = 'Wmod';
    explicit ModeWatch(const UserShapeDialog& dialog) : dialog_(dialog) { Again(); }
    void OnTimer(uint32_t id, uint32_t, uint32_t) override {
        if (id != kTimer) return;
        for (int32_t i = 0; i < 2; ++i) {
            const int mode = dialog_.GetShapeControl(i)->GetMode();
            if (mode != modes_[i]) PrintLine("mode " + std::to_string(i) + " " + std::to_string(mode));
            modes_[i] = mode;
        }
        Again();
    }

private:
    void Again() { PaneMan::Instance()->SetTimer(this, kTimer, 30, 0, 0); }
    const UserShapeDialog& dialog_;
    int modes_[2] = {0, 0};
};

class DriverApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        driver::StopFrontEnd();
        SkinMan* skins = SkinMan::Instance();
        Holder* holder = skins->CreateHolder(skins->GetDialogEntry(CharSelectDialog::kSkinKind).holder, 0);
        Rect r = holder->GetRect();
        holder->Register(&r, nullptr, nullptr, 2);
        hair_ = std::make_unique<HairDialog>();
        shapes_ = std::make_unique<ShapeDialog>();
        watch_ = std::make_unique<ModeWatch>(*shapes_);
        PrintLine("ready");
        for (int32_t i = 0; i < 2; ++i) {
            const Pane* shape = shapes_->GetControl(i);
            PrintPoint(i == 0 ? "shape0" : "shape1", shape, UserShapeControl::kAnchorTop - 30, UserShapeControl::kAnchorLeft);
        }
        PrintCentre("style", hair_->GetControl(2));
        PrintCentre("colour", hair_->GetControl(4));
    }

    void Shutdown() override {
        watch_.reset();
        shapes_.reset();
        hair_.reset();
        if (SkinMan* skins = SkinMan::Instance()) skins->CloseAllHolders();
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<HairDialog> hair_;
    std::unique_ptr<ShapeDialog> shapes_;
    std::unique_ptr<ModeWatch> watch_;
};

}  // namespace

int main(int argc, char** argv) { return ClientMain<DriverApp>(argc, argv); }
