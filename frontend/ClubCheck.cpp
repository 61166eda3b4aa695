/*
 * Runs one club check in stages, each of which can end it early, so the outcome tells how far it
 * got. ClubUrl prepares the id and the address, then either the platform or a replaced function
 * makes the request. The address contains the password and is wiped once the request returns.
 */
#include "frontend/ClubCheck.h"

#include "app/RegistryConfig.h"
#include "frontend/ClubUrl.h"
#include "platform/File.h"

namespace {

ClubCheck::Request& ReplacedRequest() {
    static ClubCheck::Request request;
    return request;
}

}  // namespace

void ClubCheck::SetRequest(Request request) { ReplacedRequest() = std::move(request); }

ClubCheck::Outcome ClubCheck::Run(std::u16string& id, std::u16string_view password, std::u16string_view format,
                                  const Limits& limits, std::string* reply) {
    // Cleared first, so an early return leaves no old answer behind; the pointer must not be null.
    reply->clear();
    // From here on the caller's id stays lowered, even when the check ends without an answer.
    if (!ClubUrl::LowerId(id)) return Outcome::BadId;
    const Config* config = Config::Instance();
    const std::u16string host = config ? config->GetClubHost() : std::u16string(Config::kDefaultClubHost);
    std::string url;
    if (!ClubUrl::Build(format, id, password, host, 0, &url)) return Outcome::NotSent;
    platform::WebGetOptions options;
    options.connectTimeoutMs = limits.connectMs;
    options.totalTimeoutMs = limits.totalMs;
    if (config && !config->GetClubCaFile().empty()) options.caFile = platform::NativePath(config->GetClubCaFile());
    const Request& replaced = ReplacedRequest();
    const platform::WebGetOutcome got =
        replaced ? replaced(url, kReplyBytes, options, reply) : platform::HttpsGet(url, kReplyBytes, options, reply);
    ClubUrl::Wipe(url);
    // Holds a replaced request to the same limit.
    if (reply->size() > kReplyBytes) reply->resize(kReplyBytes);
    switch (got) {
    case platform::WebGetOutcome::Read: return Outcome::Answered;
    case platform::WebGetOutcome::BodyFailed: return Outcome::BodyFailed;
    case platform::WebGetOutcome::Failed: break;
    }
    return Outcome::Failed;
}
