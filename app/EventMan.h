// Turns the window's mouse and key messages into events; owns the socket thread.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class EventMan : public Singleton<EventMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Forgets which modifier keys are down (the keys may go up while the window is inactive).
    void ResetModifiers() { modifiers_ = 0; }

private:
    unsigned char modifiers_ = 0;
};
