/*
 * Runs the openssl program step by step to fill a folder with a throwaway authority and two
 * certificates signed by it. The file names are settled before anything runs, so they are set in
 * the result even after a failure; the error text alone tells whether the files can be used. The
 * first step that fails ends the work and leaves behind what earlier steps wrote.
 */
#include "tests/support/TestCertificates.h"

#include <chrono>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "tests/support/ChildProcess.h"

namespace testsupport {

std::string OpensslProgram() {
    for (const char* path : {"/usr/bin/openssl", "/bin/openssl", "/usr/local/bin/openssl"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

TestCertificates MakeTestCertificates(const std::string& folder) {
    TestCertificates made;
    made.caFile = folder + "/ca.pem";
    made.serverCertificate = folder + "/server.pem";
    made.serverKey = folder + "/server.key";
    made.otherCertificate = folder + "/other.pem";
    made.otherKey = folder + "/other.key";
    const std::string openssl = OpensslProgram();
    if (openssl.empty()) {
        made.error = "openssl is not installed";
        return made;
    }
    {
        // The extension files are written in a block of their own, so that both streams are closed
        // and flushed before openssl reads them.
        std::ofstream extensions(folder + "/server.ext");
        extensions << "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                      "extendedKeyUsage=serverAuth\n";
        std::ofstream other(folder + "/other.ext");
        other << "subjectAltName=DNS:other.example\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    }
    // The order counts: the authority comes first because both signing steps need its key and
    // certificate, and each request comes before the step that signs it. With -nodes the keys are
    // stored unencrypted, so no step stops to ask for a passphrase.
    const std::vector<std::vector<std::string>> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-sha256", "-nodes", "-days", "2", "-keyout", folder + "/ca.key",
         "-out", made.caFile, "-subj", "/CN=Morvai Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"},
        {"req", "-newkey", "rsa:2048", "-sha256", "-nodes", "-keyout", made.serverKey, "-out", folder + "/server.csr",
         "-subj", "/CN=localhost"},
        {"x509", "-req", "-in", folder + "/server.csr", "-CA", made.caFile, "-CAkey", folder + "/ca.key",
         "-CAcreateserial", "-days", "2", "-sha256", "-extfile", folder + "/server.ext", "-out", made.serverCertificate},
        {"req", "-newkey", "rsa:2048", "-sha256", "-nodes", "-keyout", made.otherKey, "-out", folder + "/other.csr",
         "-subj", "/CN=other.example"},
        {"x509", "-req", "-in", folder + "/other.csr", "-CA", made.caFile, "-CAkey", folder + "/ca.key",
         "-CAcreateserial", "-days", "2", "-sha256", "-extfile", folder + "/other.ext", "-out", made.otherCertificate},
    };
    for (const auto& args : steps) {
        ChildProcess run(openssl, args, {});
        const auto code = run.Wait(std::chrono::seconds(60));
        // A step that has not ended within its 60 seconds gives no exit code, which also differs
        // from 0 and so counts as failed.
        if (!run.Started() || code != 0) {
            made.error = "openssl " + args[0] + " failed: " + run.Errors();
            return made;
        }
    }
    return made;
}

}  // namespace testsupport
