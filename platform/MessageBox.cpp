#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/Text.h"
#include "platform/VideoDriver.h"

namespace platform {

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

bool WantsStandardError() {
    const char* mode = std::getenv("MORVAI_MESSAGEBOX");
    return (mode && std::strcmp(mode, "stderr") == 0) || IsHeadlessVideo() || !IsMainThread();
}

// With nobody to answer, the box takes its default (first) button.
MessageBoxResult DefaultAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
}

MessageBoxResult ToStandardError(const std::string& title, const std::string& text,
                                 MessageBoxButtons buttons) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    return DefaultAnswer(buttons);
}

}  // namespace

MessageBoxResult ShowMessageBox(std::u16string_view title, std::u16string_view text,
                                MessageBoxButtons buttons) {
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) return hook(title, text, buttons);

    const std::string utf8Title = ToUtf8(title);
    const std::string utf8Text = ToUtf8(text);
    if (WantsStandardError()) return ToStandardError(utf8Title, utf8Text, buttons);

    SDL_MessageBoxButtonData data[2] = {};
    int count = 0;
    switch (buttons) {
    case MessageBoxButtons::Ok:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                         static_cast<int>(MessageBoxResult::Ok), "OK"};
        break;
    case MessageBoxButtons::OkCancel:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxResult::Ok),
                         "OK"};
        data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                         static_cast<int>(MessageBoxResult::Cancel), "Cancel"};
        break;
    case MessageBoxButtons::YesNo:
        data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxResult::Yes),
                         "Yes"};
        data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxResult::No),
                         "No"};
        break;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = utf8Title.c_str();
    box.message = utf8Text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return ToStandardError(utf8Title, utf8Text, buttons);
    if (pressed < 0) {
        // Closed without a button: the escape answer.
        return buttons == MessageBoxButtons::Ok       ? MessageBoxResult::Ok
               : buttons == MessageBoxButtons::YesNo ? MessageBoxResult::No
                                                      : MessageBoxResult::Cancel;
    }
    return static_cast<MessageBoxResult>(pressed);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace platform
