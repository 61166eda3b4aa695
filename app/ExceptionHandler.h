// The crash handler: catches faults and writes the crash report.
#pragma once

#include "app/LObject.h"
#include "app/Singleton.h"

class ExceptionHandler : public Singleton<ExceptionHandler>, public LObject {
public:
    DECLARE_CLASS_RECORD()
};
