// Keyboard and IME input: the first link of the message-handler chain and the window
// procedure's first filter. Character, composition and input-language messages become events;
// the pane manager switches the IME on and off through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/LObject.h"
#include "app/MSGHandler.h"
#include "app/Singleton.h"

namespace platform {
struct WindowMessage;
}

class InputMan : public Singleton<InputMan>, public LObject, public MSGHandler {
public:
    DECLARE_CLASS_RECORD()

    // The IME switch the pane manager posts to the window.
    static constexpr uint32_t kImeSwitchMessage = 0x0401;
    // Composition strings are read into a buffer of this many units, the last one for the 0.
    static constexpr size_t kCompositionCapacity = 128;

    InputMan();
    ~InputMan() override;

    // The platform layer has already made the character messages of the keys: every message
    // goes on down the chain.
    bool HandleMessage(platform::WindowMessage& message) override { return CallNext(message); }
    // The window procedure's first filter: true when the message is consumed, with its result
    // stored in result.
    bool OnWindowMessage(platform::WindowMessage& message, intptr_t* result);
    // The last filter before the default procedure; consumes nothing.
    bool OnUnhandledMessage(platform::WindowMessage& message, intptr_t* result);
    // Whether the focused pane wants composed text; switched when the switch message arrives.
    void SetImeEnabled(bool enabled);
    bool IsImeEnabled() const { return imeEnabled_; }
    // The name of the language being typed in, at most size - 1 characters.
    void GetInputLanguageName(char16_t* buffer, size_t size) const;

private:
    bool imeEnabled_ = true;
};
