// The items' icons and ground images.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ItemImageLib : public Singleton<ItemImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
