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

enum class WebGetOutcome {
    Read,        // a 2xx status and its body, whole or cut at the limit
    BodyFailed,  // a 2xx status came, then reading its body failed (cut off, timed out)
    Failed,      // anything else: refused scheme, no connection, certificate, status, time-out
};

// GETs the https address and keeps at most maxBytes of the body in *body (emptied unless the
// outcome is Read). The address is never written anywhere.
WebGetOutcome HttpsGet(const std::string& url, size_t maxBytes, const WebGetOptions& options, std::string* body);
// True exactly when HttpsGet reads the reply.
bool HttpsGetFirstBytes(const std::string& url, size_t maxBytes, const WebGetOptions& options, std::string* body);

}  // namespace platform
