/*
 * Shows a server's terms in a scrollable text pane and leads on according to the button pressed.
 * The constructor copies the text, has SkinMan build the controls, places the text pane and starts
 * the first timer. From then on OnTimer keeps the animation going: the pause timer starts the step
 * timers, and the last step starts the next pause. OnCommand closes the dialog and its holder
 * before it quits the program or opens the next step.
 */
#include "frontend/StipulationDialog.h"

#include "app/UITrace.h"
#include "app/Application.h"
#include "frontend/FrontEndRoad.h"
#include "ui/Holder.h"
#include "ui/ImageControlPane.h"
#include "ui/PaneMan.h"
#include "ui/ScrollableControlPane.h"
#include "ui/SkinMan.h"
#include "ui/TextEditPane.h"

DEFINE_CLASS_RECORD(StipulationDialog, ModalDialogPane)

namespace {

constexpr Color kTextColor{255, 255, 255, 255};
constexpr Color kBackColor{0, 0, 0, 255};

void SetDialogTimer(StipulationDialog* dialog, uint32_t id, uint32_t delayMs) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(dialog, id, delayMs, 0, 0);
}

}  // namespace

StipulationDialog::StipulationDialog(const char16_t* text) : text_(new char16_t[kMaxText + 1]) {
    // Copying stops at the terminator or at kMaxText. Of 70000 characters 65535 are kept, and the
    // extra element of the array takes the closing 0.
    size_t n = 0;
    if (text)
        while (n < kMaxText && text[n]) {
            text_[n] = text[n];
            ++n;
        }
    text_[n] = 0;

    SkinMan* skins = SkinMan::Instance();
    // Without a skin manager there are no controls and no timers, but GetText already works
    // because the copy is made first.
    if (!skins) return;
    if (Holder* holder = skins->CreateHolder(kHolder, 0)) {
        const Rect place = holder->GetRect();
        holder->Register(&place, nullptr, nullptr, kLayer);
    }
    skins->BuildDialog(kKind, this, nullptr, nullptr);

    ControlPane* host = GetControl(kTextControl);
    // The class is checked before the cast below. If the skin has another kind of control here,
    // the dialog opens without its text pane.
    if (host && host->IsKindOf(&ScrollableControlPane::classRecord)) {
        const Rect r = host->GetRect();
        auto* pane = new TextEditPane(r.Width(), r.Height(), 1, kTextColor, kBackColor, 0, 1,
                                      TextEditPane::kTransparent);
        pane->InsertString(text_.get());
        pane->SetEditable(0, 0);
        auto* scrollable = static_cast<ScrollableControlPane*>(host);
        scrollable->SetPane(pane);
        scrollable->ScrollTo(0, 1);
        scrollable->ScrollTo(0, 0);
    }
    if (ControlPane* animation = GetControl(kAnimation)) animation->Show(false);
    SetDefaultButton(kAgreeButton);
    SetDialogTimer(this, kPauseTimer, kFirstPauseMs);
    UITrace::Record("ready " + std::to_string(kKind));
}

// Pending timers have this dialog as their target, so they must be gone before it is.
StipulationDialog::~StipulationDialog() { KillTimers(); }

void StipulationDialog::KillTimers() {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
}

void StipulationDialog::OnTimer(uint32_t id, uint32_t, uint32_t) {
    ControlPane* control = GetControl(kAnimation);
    auto* animation = control && control->IsKindOf(&ImageControlPane::classRecord)
                          ? static_cast<ImageControlPane*>(control)
                          : nullptr;
    if (id == kPauseTimer) {
        if (control) control->Show(true);
        if (animation) animation->SetFrame(0);
        // All the steps are started at once, due after 50, 100 and so on up to 1350 ms. Their ids
        // count up from 'SPp2': '2' is 0x32, and 26 more is 0x4C, 'L', so the last one is exactly
        // kLastStepTimer. kSteps and the two ids must change together, or the run would not end
        // with the next pause.
        for (int32_t s = 0; s < kSteps; ++s)
            SetDialogTimer(this, kStepTimer + static_cast<uint32_t>(s), kStepMs * static_cast<uint32_t>(s + 1));
        return;
    }
    if (id < kStepTimer || id > kLastStepTimer) return;
    // The distance from the first id is the frame number: 'SPp5' shows frame 3.
    if (animation) animation->SetFrame(static_cast<int16_t>(id - kStepTimer));
    if (id == kLastStepTimer) {
        if (control) control->Show(false);
        SetDialogTimer(this, kPauseTimer, kPauseMs);
    }
}

void StipulationDialog::OnCommand(int32_t index, int32_t) {
    if (index != kAgreeButton && index != kRefuseButton) return;
    if (SkinMan* skins = SkinMan::Instance()) {
        // Another dialog may be registered under this kind. It is then left alone and only this
        // one closes.
        if (skins->GetDialog(kKind) == this)
            skins->DetachDialog(kKind, true);
        else
            Close();
        skins->CloseHolder(kHolder);
    } else {
        Close();
    }
    if (index == kRefuseButton) {
        if (Application* app = Application::Instance()) app->RequestQuit();
        return;
    }
    FrontStepArgs next;
    if (FrontEndLanguage() != kChineseLanguage) {
        next.step = FrontStep::Intro;
        next.video = 1;
    } else {
        next.step = FrontStep::MainMenu;
        next.direct = 1;
        // Only a startup flag of exactly 1 asks for a new account; other values count as 0.
        next.newAccount = Application::StartupAccountFlag() == 1 ? 1 : 0;
    }
    OpenFrontStep(next);
}
