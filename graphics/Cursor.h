// The mouse pointer drawn by the program.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class Cursor : public Singleton<Cursor>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
