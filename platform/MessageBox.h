// Message boxes. Shown through SDL, from the main thread only. Where no box can be shown (no
// display, or a video driver without message boxes such as SDL's dummy and offscreen ones), or
// when MORVAI_MESSAGEBOX=stderr is set, "TITLE: TEXT" goes to standard error instead.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

MessageBoxResult ShowMessageBox(std::u16string_view title, std::u16string_view text,
                                MessageBoxButtons buttons = MessageBoxButtons::Ok);

// Tests replace the box with a recorder; an empty function restores the real one.
using MessageBoxHook =
    std::function<MessageBoxResult(std::u16string_view title, std::u16string_view text,
                                   MessageBoxButtons buttons)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
