// The server-metadata cache under the program folder's "temp" folder.
// A stand-in until the metadata manager is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class MetaDataMan : public Singleton<MetaDataMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
