// The server-metadata cache under the program folder's "temp" folder.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class MetaDataMan : public Singleton<MetaDataMan>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
