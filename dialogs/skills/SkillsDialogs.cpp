/*
 * Passes the world's choice of chat button to the shortcut bar.
 */
#include "dialogs/skills/SkillsDialogs.h"

#include "dialogs/skills/ShortcutDialog.h"

void SkillsDialogs::ShowChatButton(int32_t button) {
    if (ShortcutDialog* bar = ShortcutDialog::Instance()) bar->ShowChatButton(button);
}
