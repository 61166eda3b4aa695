#include "platform/WebRequest.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

struct Sink {
    std::string* body;
    size_t limit;
};

// Keeps what fits under the limit; once the limit is reached the transfer is stopped by
// taking fewer bytes than offered, which libcurl reports as a write error.
size_t Keep(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t offered = size * count;
    const size_t room = sink->limit - sink->body->size();
    const size_t taken = offered < room ? offered : room;
    sink->body->append(data, taken);
    if (sink->body->size() >= sink->limit) return taken == offered ? CURL_WRITEFUNC_ERROR : taken;
    return taken;
}

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebGetOutcome HttpsGet(const std::string& url, size_t maxBytes, const WebGetOptions& options, std::string* body) {
    body->clear();
    if (maxBytes == 0 || url.find('\0') != std::string::npos) return WebGetOutcome::Failed;
    InitOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return WebGetOutcome::Failed;
    Sink sink{body, maxBytes};
    bool set = curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs)) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs)) == CURLE_OK;
    // No signals: the time-outs must not disturb the rest of the process.
    set = set && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L) == CURLE_OK;
    // The loopback address never goes through a proxy of the environment.
    set = set && curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1") == CURLE_OK;
    if (!options.caFile.empty()) {
        set = set && curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK;
        // No certificate folder beside it: the file is the only anchor.
        set = set && curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    }
    set = set && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep) == CURLE_OK;
    set = set && curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    WebGetOutcome outcome = WebGetOutcome::Failed;
    if (set) {
        const CURLcode result = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // The write error of a full buffer counts as a read of those bytes.
        const bool read = result == CURLE_OK || (result == CURLE_WRITE_ERROR && body->size() == maxBytes);
        if (status >= 200 && status < 300) outcome = read ? WebGetOutcome::Read : WebGetOutcome::BodyFailed;
    }
    curl_easy_cleanup(curl);
    if (outcome != WebGetOutcome::Read) body->clear();
    return outcome;
}

bool HttpsGetFirstBytes(const std::string& url, size_t maxBytes, const WebGetOptions& options, std::string* body) {
    return HttpsGet(url, maxBytes, options, body) == WebGetOutcome::Read;
}

}  // namespace platform
