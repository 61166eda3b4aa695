// The map tiles.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class TileImageLib : public Singleton<TileImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
