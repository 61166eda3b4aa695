// One web request of the club-service check: an HTTPS GET that keeps only the first bytes of
// the reply. Only https is spoken, redirects are not followed, the certificate and the host
// name are checked, and the whole request is bounded in time. Synchronous: the caller waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct WebGetOptions {
    // When not empty, this PEM file is the one trust anchor; otherwise the system's store.
    std::string caFile;
    uint32_t connectTimeoutMs = 5000;
    uint32_t totalTimeoutMs = 10000;
};

// GETs the https address and keeps at most maxBytes of the body in *body. True when the reply
// was read (a 2xx status), also when it was cut at maxBytes; false on any failure (refused
// scheme, no connection, certificate or host mismatch, time-out, other status). The address is
// never written anywhere.
bool HttpsGetFirstBytes(const std::string& url, size_t maxBytes, const WebGetOptions& options, std::string* body);

}  // namespace platform
