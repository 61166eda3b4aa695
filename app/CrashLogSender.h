// Where the crash logs of earlier runs go: the network layer sends each as an exception message
// to the server; tests record them.
#pragma once

#include <cstdint>
#include <string_view>

class CrashLogSender {
public:
    // The composition root installs the network layer's sender; without one, logs stay on disk.
    static void Set(CrashLogSender* sender) { sender_ = sender; }
    static CrashLogSender* Get() { return sender_; }

    virtual ~CrashLogSender() = default;
    // One log's text (at most ExceptionHandler::kMaxLogText units) with its kind byte.
    virtual void SendCrashLog(uint8_t flag, std::u16string_view text) = 0;

private:
    static inline CrashLogSender* sender_ = nullptr;
};
