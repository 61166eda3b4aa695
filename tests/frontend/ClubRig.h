// The club service of a test: a certificate authority made once per test program, the test
// server's HTTPS responder with its accounts on a loopback port, and the client's settings that
// name "localhost" as the club host and trust that authority.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/RegistryConfig.h"
#include "tests/support/TestCertificates.h"
#include "tools/testserver/lib/ClubResponder.h"

namespace clubtest {

// Made in a folder of their own on the first call; Made() is false when openssl is missing.
const testsupport::TestCertificates& Certificates();

class ClubRig {
public:
    // Accounts map the id's bytes to the password's bytes (see ClubResponder).
    explicit ClubRig(std::map<std::string, std::string> accounts);
    ~ClubRig();
    ClubRig(const ClubRig&) = delete;
    ClubRig& operator=(const ClubRig&) = delete;

    // Starts the responder; false with the reason in Error().
    bool Start();
    const std::string& Error() const { return error_; }
    testserver::ClubResponder& Responder() { return *responder_; }

    // Writes the settings into the user's store and loads them as the client's settings:
    // "localhost" as the club host and, when withCa, the authority's file as the one trust
    // anchor. False when the store cannot be written or read.
    bool Settings(bool withCa);
    // The check's address format on the responder: "https://localhost:<port>/check?id=%s&pw=%s".
    std::u16string Format() const;

private:
    std::unique_ptr<testserver::ClubResponder> responder_;
    std::unique_ptr<RegistryConfig> config_;
    std::string error_;
};

}  // namespace clubtest
