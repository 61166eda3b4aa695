// Sends the crash logs of earlier runs to the server, one exception message per log, through
// the connection's socket (the hello step calls it between the tag and the version message).
#pragma once

#include "app/CrashLogSender.h"

class CrashLogUploader : public CrashLogSender {
public:
    // Without a socket the message is dropped (and the log, read already, is gone).
    void SendCrashLog(uint8_t flag, std::u16string_view text) override;
};
