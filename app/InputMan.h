// Keyboard and IME input: the first link of the message-handler chain.
#pragma once

#include <cstddef>

#include "app/LObject.h"
#include "app/MSGHandler.h"
#include "app/Singleton.h"

class InputMan : public Singleton<InputMan>, public LObject, public MSGHandler {
public:
    DECLARE_CLASS_RECORD()

    bool HandleMessage(platform::WindowMessage& message) override { return CallNext(message); }
    // The display name of the keyboard layout's language, at most size - 1 characters.
    void GetInputLanguageName(char16_t* buffer, size_t size) const {
        if (size > 0) buffer[0] = 0;
    }
};
