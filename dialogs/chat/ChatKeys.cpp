/*
 * Maps four key actions and four chat window modes onto one table, so a key press and a mode
 * change reach the same button value, shortcut bar button and command part. SwitchMode finds the
 * row by action, shows it through ShowMode, then runs the button's command on the chat window.
 */
#include "dialogs/chat/ChatKeys.h"

#include "app/ActionTable.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/DialogPane.h"
#include "world/SkillsLink.h"

namespace {

// In each row part is value plus one: whisper shows value 3 but sends part 4.
constexpr ChatKeys::Mode kModes[] = {
    {kActionInputShout, ChatInputDialog::kSay, 0, 5, 1},
    {kActionInputShoutToGroup, ChatInputDialog::kGroup, 1, 3, 2},
    {kActionInputShoutToGuild, ChatInputDialog::kChannel, 2, 4, 3},
    {kActionInputWhisper, ChatInputDialog::kWhisper, 3, 6, 4},
};

}  // namespace

const ChatKeys::Mode* ChatKeys::OfAction(int32_t action) {
    for (const Mode& mode : kModes)
        if (mode.action == action) return &mode;
    return nullptr;
}

const ChatKeys::Mode* ChatKeys::OfMode(int32_t value) {
    for (const Mode& mode : kModes)
        if (mode.mode == value) return &mode;
    return nullptr;
}

void ChatKeys::ShowMode(DialogPane* chat, const Mode& mode, bool ownLog) {
    if (ControlPane* buttons = chat ? chat->GetControl(ChatInputDialog::kModeButtons) : nullptr) buttons->SetValue(mode.value);
    SkillsLink::Get().ShowChatButton(ownLog ? kOwnLogChatButton : mode.chatButton);
}

bool ChatKeys::SwitchMode(DialogPane* chat, int32_t action, bool ownLog) {
    const Mode* mode = OfAction(action);
    if (!mode) return false;
    ShowMode(chat, *mode, ownLog);
    // Without a chat window the shortcut bar still changes and the key still counts as handled.
    if (chat) chat->OnCommand(ChatInputDialog::kModeButtons, mode->part);
    return true;
}
