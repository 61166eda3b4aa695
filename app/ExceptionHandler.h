// The crash handler: catches faults and writes the crash report.
// A stand-in until the crash handler is built: it has the service's place in the start-up and
// shutdown order and nothing more.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ExceptionHandler : public Singleton<ExceptionHandler>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
