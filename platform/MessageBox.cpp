/*
 * Asks the user a question through an SDL box and returns the answer, with two ways round the box.
 * Both show functions try an installed hook first, then standard error when no box can or should
 * appear, and only then SDL; if SDL fails, they fall back to standard error as well. They differ
 * in the unattended answer: ShowMessageBox takes the first button, ShowChoiceBox the last. The
 * hooks are the only shared state, guarded by one mutex.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/VideoDriver.h"

namespace platform {

namespace {

// Guards both hooks, and is held only while one is copied or replaced, never while a box is open.
std::mutex g_hookMutex;
MessageBoxHook g_hook;
ChoiceBoxHook g_choiceHook;

// Evaluated anew for each box, so a change of the variable or the video driver takes effect at the
// next one. A call from another thread than the main one ends up here too.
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
    // The hook is copied under the lock and called after it is released, so a hook may itself
    // install another one without a deadlock.
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) return hook(title, text, buttons);

    // These strings must live until SDL returns: the box data only points into them.
    const std::string utf8Title = ToUtf8(title);
    const std::string utf8Text = ToUtf8(text);
    if (WantsStandardError()) return ToStandardError(utf8Title, utf8Text, buttons);

    SDL_MessageBoxButtonData data[2] = {};
    int count = 0;
    switch (buttons) {
    case MessageBoxButtons::Ok:
        // The only button answers to both Enter and Escape. Here and below the button's id is the
        // enum value itself, which lets the pressed id be cast straight back to a result.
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

int ShowChoiceBox(std::u16string_view title, std::u16string_view text,
                  const std::vector<std::u16string>& buttons) {
    ChoiceBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_choiceHook;
    }
    if (hook) return hook(title, text, buttons);
    // The index given when nobody chooses: 2 for three buttons, and 0 for an empty list, which has
    // no button to show.
    const int last = buttons.empty() ? 0 : static_cast<int>(buttons.size()) - 1;
    const std::string utf8Title = ToUtf8(title);
    const std::string utf8Text = ToUtf8(text);
    if (WantsStandardError() || buttons.empty()) {
        std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
        std::fflush(stderr);
        return last;
    }
    // All labels are converted before any c_str() is taken; a push_back that reallocates could
    // move the strings and leave earlier pointers dangling.
    std::vector<std::string> labels;
    for (const std::u16string& button : buttons) labels.push_back(ToUtf8(button));
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        // A single button is both first and last, so it gets both flags.
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (static_cast<int>(i) == last) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data[i] = {flags, static_cast<int>(i), labels[i].c_str()};
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = utf8Title.c_str();
    box.message = utf8Text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
        std::fflush(stderr);
        return last;
    }
    // A box closed without a button leaves a negative id, which counts as the last button; so does
    // an id past the end.
    return pressed < 0 || pressed > last ? last : pressed;
}

void SetChoiceBoxHook(ChoiceBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_choiceHook = std::move(hook);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace platform
