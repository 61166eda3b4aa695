// Message boxes. Shown through SDL, from the main thread only. Where no box can be shown (no
// display, or a video driver without message boxes such as SDL's dummy and offscreen ones), or
// when MORVAI_MESSAGEBOX=stderr is set, "TITLE: TEXT" goes to standard error instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// A box whose buttons carry the given texts, first to last; the index of the one pressed. Enter
// presses the first, Escape or closing the box the last. With nobody to answer (standard error)
// the last one is taken, so that an unattended run chooses nothing that acts.
int ShowChoiceBox(std::u16string_view title, std::u16string_view text,
                  const std::vector<std::u16string>& buttons);

using ChoiceBoxHook = std::function<int(std::u16string_view title, std::u16string_view text,
                                        const std::vector<std::u16string>& buttons)>;
void SetChoiceBoxHook(ChoiceBoxHook hook);

}  // namespace platform
