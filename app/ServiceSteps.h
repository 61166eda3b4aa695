// Making and deleting the services in start-up and shutdown, each step recorded in the trace.
#pragma once

#include <string>
#include <utility>

#include "app/StartupTrace.h"

template <typename T, typename... Args>
T* CreateService(const char* name, Args&&... args) {
    StartupTrace::Record(std::string("+") + name);
    return new T(std::forward<Args>(args)...);
}

// Deletes the singleton T when it exists.
template <typename T>
void DeleteService(const char* name) {
    if (T* service = T::Instance()) {
        StartupTrace::Record(std::string("-") + name);
        delete service;
    }
}

inline void TraceStep(const char* name) { StartupTrace::Record(name); }
