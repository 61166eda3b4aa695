/*
 * Turns window messages about characters, input language and IME composition into EventMan calls.
 * Switching the IME takes two steps: SetImeEnabled records the wish and posts a message, and
 * OnWindowMessage opens or closes the IME when that message arrives. While there is no EventMan,
 * messages are consumed or passed on just the same, but no event is made.
 */
#include "app/InputMan.h"

#include <algorithm>
#include <string>

#include "app/EventMan.h"
#include "platform/Text.h"
#include "platform/Window.h"

DEFINE_CLASS_RECORD(InputMan, LObject)

namespace {

// The language name of a change of input language is read into a buffer of this size.
constexpr size_t kLanguageNameCapacity = 1024;

}  // namespace

InputMan::InputMan() {
    // The window's input method starts open: a pane that wants no text closes it.
    platform::SetImeOpen(true);
}

InputMan::~InputMan() = default;

void InputMan::SetImeEnabled(bool enabled) {
    // The flag starts true, matching the IME the constructor opens, so only a real change posts a
    // message.
    if (enabled == imeEnabled_) return;
    imeEnabled_ = enabled;
    platform::PostMessage(kImeSwitchMessage, enabled ? 1 : 0, 0);
}

void InputMan::GetInputLanguageName(char16_t* buffer, size_t size) const {
    // A buffer of size 0 has no room even for the NUL.
    if (size == 0) return;
    platform::WCopy(buffer, size, platform::GetInputLanguageName());
}

bool InputMan::OnWindowMessage(platform::WindowMessage& message, intptr_t* result) {
    *result = 0;
    EventMan* events = EventMan::Instance();
    switch (message.message) {
    case platform::WM_CHAR:
        if (events) events->OnChar(static_cast<char16_t>(message.wParam), message.time);
        return true;
    case platform::WM_INPUTLANGCHANGE: {
        char16_t name[kLanguageNameCapacity];
        GetInputLanguageName(name, kLanguageNameCapacity);
        if (events) events->OnInputLanguageChange(name, message.time);
        // Not consumed: the event is only a notice, and the message goes on to further handling.
        return false;
    }
    case platform::WM_IME_STARTCOMPOSITION:
        if (events) events->OnImeStartComposition(message.time);
        return true;
    case platform::WM_IME_ENDCOMPOSITION:
        if (events) events->OnImeEndComposition(message.time);
        return false;
    case platform::WM_IME_COMPOSITION: {
        if (!events) return false;
        // Both strings are read as the input method hands them over: at most 127 units.
        const auto read = [](const std::u16string& from, char16_t* buffer) {
            // A 200-unit string is cut to 127, which leaves the last unit for the NUL.
            const size_t count = std::min(from.size(), kCompositionCapacity - 1);
            std::copy_n(from.begin(), count, buffer);
            buffer[count] = 0;
        };
        char16_t text[kCompositionCapacity];
        if (message.lParam & platform::GCS_COMPSTR) {
            read(message.composition, text);
            // Keeps the cursor inside the text as copied: 150 in a text cut to 127 units becomes
            // 127, and a negative cursor becomes 0.
            const uint32_t cursor = static_cast<uint32_t>(std::clamp<int32_t>(message.cursor, 0, static_cast<int32_t>(platform::WLen(text))));
            events->OnImeComposition(text, message.time, cursor);
        }
        // Not an else: one message may carry both flags, and the composition event then goes out
        // before the finished text.
        if (message.lParam & platform::GCS_RESULTSTR) {
            read(message.result, text);
            events->OnText(text, message.time);
        }
        return false;
    }
    case kImeSwitchMessage:
        platform::SetImeOpen(message.wParam == 1);
        return true;
    default:
        return false;
    }
}

bool InputMan::OnUnhandledMessage(platform::WindowMessage&, intptr_t* result) {
    *result = 0;
    return false;
}
