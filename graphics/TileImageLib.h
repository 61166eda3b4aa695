// The map tiles.
// A stand-in until the tile library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class TileImageLib : public Singleton<TileImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
