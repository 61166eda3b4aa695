// A certificate authority made for one test with the openssl program: a CA key and certificate
// (RSA 2048, SHA-256, CA:TRUE), a server certificate it signed for DNS:localhost and
// IP:127.0.0.1 and one it signed for DNS:other.example only, all as PEM files in a folder of
// the test.
#pragma once

#include <string>

namespace testsupport {

struct TestCertificates {
    std::string caFile;
    std::string serverCertificate;
    std::string serverKey;
    // Signed by the same authority for another host name.
    std::string otherCertificate;
    std::string otherKey;
    // Why making them failed (empty when they were made).
    std::string error;

    bool Made() const { return error.empty(); }
};

// The openssl program's absolute path, or empty when it is not installed.
std::string OpensslProgram();
// Makes the files in folder (which must exist).
TestCertificates MakeTestCertificates(const std::string& folder);

}  // namespace testsupport
