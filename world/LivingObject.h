// Characters and monsters: the world objects that stand on a tile in the way of others. Only its
// class record is settled here, so that the registry can tell living objects from items and
// placed objects; the behaviour comes with the characters.
#pragma once

#include "world/IDGameObject.h"

class LivingObject : public IDGameObject {
public:
    DECLARE_CLASS_RECORD()

    using IDGameObject::IDGameObject;
};
