/*
 * Shows a map's name in a skin dialog through a chain of timers. Building it hands the banner to
 * the map screen, sets the label and starts one hold timer. When that fires, the label turns
 * translucent and the whole fade is queued at once, each blend timer carrying its own alpha. The
 * step that carries 0 hides and closes the dialog, and the destructor undoes the ties to timers,
 * map screen and skin manager.
 */
#include "dialogs/screen/MapNameDialog.h"

#include <string>

#include "app/UITrace.h"
#include "platform/Text.h"
#include "ui/controls/VariableWidthControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(MapNameDialog, ModelessDialogPane)

namespace {

constexpr Color kMapNameColour{0, 0, 0, 255};

}  // namespace

MapNameDialog::MapNameDialog(const char16_t* name, uint16_t displayMs) {
    SkinMan* skins = SkinMan::Instance();
    if (skins) skins->BuildDialog(kKind, this, nullptr, nullptr);
    if (MapPane* map = MapPane::Instance()) map->SetMapNameDialog(this);
    if (VariableWidthControlPane* label = Label()) {
        label->drawMode = 0;
        label->SetText(name ? name : u"", &kMapNameColour);
    }
    Show(true);
    if (skins)
        if (Holder* holder = skins->GetDialogHolder(kKind)) holder->Show(true);
    // 65535 gives 4000 ms; any other value is taken as it is, so 0 starts the fade without a hold.
    const uint32_t hold = displayMs == kUsualDisplay ? kUsualDisplayMs : displayMs;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kHoldTimer, hold, 0, 0);
    if (UITrace::IsOn()) UITrace::Record("banner shown " + platform::ToUtf8(name ? name : u""));
}

MapNameDialog::~MapNameDialog() {
    // A banner replaced early can still have its hold or fade timers waiting; they must not reach
    // a deleted pane.
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    if (MapPane* map = MapPane::Instance()) map->ClearMapNameDialog(this);
    // A banner replaced by the next map's goes later than its successor is built: the kind is
    // the successor's by then.
    if (SkinMan* skins = SkinMan::Instance())
        if (skins->GetDialog(kKind) == this) skins->DetachDialog(kKind, false);
    UITrace::Record("banner gone");
}

VariableWidthControlPane* MapNameDialog::Label() const { return dynamic_cast<VariableWidthControlPane*>(GetControl(0)); }

void MapNameDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kHoldTimer) {
        if (VariableWidthControlPane* label = Label()) label->drawMode = kTranslucentMode;
        PaneMan* panes = PaneMan::Instance();
        if (!panes) return;
        // Alpha 29 down to 0, the last step about 1933 ms after the first.
        for (uint32_t k = 0; k < kFadeSteps; ++k)
            panes->SetTimer(this, kBlendTimer, kFadeMs * k / kFadeSteps, (899 - 31 * k) / kFadeSteps, 0);
        return;
    }
    if (id == kBlendTimer) {
        if (VariableWidthControlPane* label = Label()) label->alpha = static_cast<uint8_t>(a);
        // With 30 steps, step 0 carries 29, step 15 carries 434 / 30 = 14 and step 29 carries 0,
        // so the close runs once, at the last step.
        if (a == 0) {
            Show(false);
            Close();
        }
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}
