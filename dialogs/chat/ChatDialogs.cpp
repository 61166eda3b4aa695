/*
 * Passes the world's requests on to the chat window or the overlay; while no chat window exists,
 * its log counts as absent and the start and line requests do nothing.
 */
#include "dialogs/chat/ChatDialogs.h"

#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/chat/MessageScrollPane.h"

void ChatDialogs::DestroyMessageScroll() { MessageScrollPane::Destroy(); }

bool ChatDialogs::HasChatOwnLog() const {
    const ChatInputDialog* chat = ChatInputDialog::Instance();
    return chat && chat->HasOwnLog();
}

void ChatDialogs::StartChatInput() {
    if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->StartInput();
}

void ChatDialogs::AddChatLine(const char16_t* text, const Color& colour) {
    if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->AddStyledLine(text, &colour);
}
