// The club-service check shared by the account form's dialog and the scripts: the id checked
// and lowered, the address built for the club host of the settings, one HTTPS request reading
// at most kReplyBytes. Nothing of it is logged, and every buffer that held the address is wiped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/WebRequest.h"

class ClubCheck {
public:
    static constexpr size_t kReplyBytes = 128;

    enum class Outcome {
        BadId,       // the id is not all letters and digits: nothing sent
        NotSent,     // the settings' club host or the format refused the address: nothing sent
        Failed,      // no answer with a 2xx status
        BodyFailed,  // a 2xx status, then its body could not be read
        Answered,    // the reply holds the answer's first bytes (possibly none)
    };

    struct Limits {
        uint32_t connectMs = 5000;
        uint32_t totalMs = 10000;
    };

    // Lowers the id in place. The caller wipes the reply when done with it.
    static Outcome Run(std::u16string& id, std::u16string_view password, std::u16string_view format,
                       const Limits& limits, std::string* reply);

    // Tests and fuzzing: the HTTPS request replaced; an empty function restores the platform's.
    using Request = std::function<platform::WebGetOutcome(const std::string& url, size_t maxBytes,
                                                          const platform::WebGetOptions& options, std::string* body)>;
    static void SetRequest(Request request);
};
