// Where the crash logs of earlier runs go: the network layer sends each as an exception message
// to the server; tests record them.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/Link.h"

// The composition root installs the network layer's sender; without one, logs stay on disk.
class CrashLogSender : public Link<CrashLogSender> {
public:
    virtual ~CrashLogSender() = default;
    // One log's text (at most ExceptionHandler::kMaxLogText units) with its kind byte.
    virtual void SendCrashLog(uint8_t flag, std::u16string_view text) = 0;
};
