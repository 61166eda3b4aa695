// The draw-order tables of the characters' parts.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class DrawOrderLib : public Singleton<DrawOrderLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
