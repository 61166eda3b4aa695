/*
 * Presses a button of the skin manager's shortcut bar from code, setting its value before the
 * bar's command runs, so that the command can read the new state.
 */
#include "frontend/ChatButton.h"

#include <cstdint>

#include "frontend/GameLink.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/SkinMan.h"

void PressChatButton(bool flip) {
    SkinMan* skins = SkinMan::Instance();
    DialogPane* bar = skins ? skins->GetDialog(GameLink::kShortcutKind) : nullptr;
    if (!bar) return;
    const int32_t index = GameLink::Get().UpdateChatButtonIndex();
    ControlPane* button = bar->GetControl(index);
    if (!button) return;
    button->SetValue(flip && button->GetValue() != 0 ? 0 : 1);
    bar->OnCommand(index, 0);
}
