/*
 * Sets up both ends of a club check for a test: a responder serving with the shared certificate,
 * and settings that make the client accept it. Start must succeed before Format is used, since the
 * address contains the responder's port. Settings can be called again to change whether the
 * authority is trusted.
 */
#include "tests/frontend/ClubRig.h"

#include <string>
#include <utility>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"

namespace clubtest {

const testsupport::TestCertificates& Certificates() {
    // One set for the whole program: openssl takes a moment per set.
    static const testsupport::TempDir folder;
    // Declared after the folder and so destroyed before it.
    static const testsupport::TestCertificates made = testsupport::MakeTestCertificates(folder.Path());
    return made;
}

ClubRig::ClubRig(std::map<std::string, std::string> accounts)
    : responder_(std::make_unique<testserver::ClubResponder>(Certificates().serverCertificate,
                                                             Certificates().serverKey, std::move(accounts))) {}

ClubRig::~ClubRig() { responder_->Stop(); }

bool ClubRig::Start() {
    if (!Certificates().Made()) {
        error_ = Certificates().error;
        return false;
    }
    if (!responder_->Start()) {
        error_ = responder_->Error();
        return false;
    }
    return true;
}

bool ClubRig::Settings(bool withCa) {
    auto key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                           platform::RegistryKey::Access::ReadWrite, true);
    if (!key) return false;
    key->SetString(u"ClubHost", u"localhost");
    const std::string& ca = Certificates().caFile;
    // The value stays in the store between calls, so leaving the authority out means deleting it.
    if (withCa)
        key->SetString(u"ClubCAFile", std::u16string(ca.begin(), ca.end()));
    else
        key->DeleteValue(u"ClubCAFile");
    // Releases the old settings first; a plain assignment would build the new object while the old
    // one still exists.
    config_.reset();
    config_ = std::make_unique<RegistryConfig>(u"Zemko", u"Morvai");
    return config_->LoadStore();
}

std::u16string ClubRig::Format() const {
    const std::string port = std::to_string(responder_->Port());
    return u"https://localhost:" + std::u16string(port.begin(), port.end()) + u"/check?id=%s&pw=%s";
}

}  // namespace clubtest
