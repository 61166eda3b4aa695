// The mouse pointer drawn by the program.
// A stand-in until the mouse pointer is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class Cursor : public Singleton<Cursor>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
