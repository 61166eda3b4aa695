// The items' icons and ground images.
// A stand-in until the item image library is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ItemImageLib : public Singleton<ItemImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
