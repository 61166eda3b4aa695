// The draw-order tables of the characters' parts.
// A stand-in until the draw-order library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class DrawOrderLib : public Singleton<DrawOrderLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
