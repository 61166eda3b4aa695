// The club service of the test world: an HTTPS responder on a loopback port of its own that
// checks an id and a password from the query of a GET ("id=" and "pw=", percent-encoded bytes)
// against its club accounts and answers exactly "1" (accepted), "00ID" (no such id), "00PW"
// (wrong password) or "0" (no id or password in the request). On request it answers "1"
// followed by 200 bytes, never answers, answers with a redirect (302, body "1") to the
// same target, or sends a 200 status promising 16 bytes and closes the connection at once.
// Log lines hold the request with the password masked (every query value but the id).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

class ClubResponder {
public:
    enum class Mode { Normal, Long, Silent, Redirect, Cut };

    // PEM files of the server certificate (with its chain) and its key; accounts map the id's
    // bytes to the password's bytes, as the client sends them before percent-encoding; ASCII
    // capitals of the ids are taken in lower case.
    ClubResponder(std::string certificateFile, std::string keyFile, std::map<std::string, std::string> accounts);
    ~ClubResponder();
    ClubResponder(const ClubResponder&) = delete;
    ClubResponder& operator=(const ClubResponder&) = delete;

    // Listens on 127.0.0.1 (any free port); false when the certificate, the key or the port
    // cannot be had (the reason in Error()).
    bool Start();
    void Stop();
    uint16_t Port() const { return port_; }
    const std::string& Error() const { return error_; }

    void SetMode(Mode mode) { mode_ = mode; }
    // "club normal", "club long", "club silent", "club redirect", "club cut"; false for another
    // line.
    bool Control(const std::string& line);
    void SetLogSink(std::function<void(const std::string&)> sink);

    std::vector<std::string> Log() const;
    // The raw request targets received (tests compare the encoding; never logged).
    std::vector<std::string> Targets() const;
    size_t RequestCount() const;

    // The reply for a request target ("/path?id=..&pw=..") and the target with every query
    // value but the id's replaced by "***".
    std::string Answer(const std::string& target) const;
    static std::string Masked(const std::string& target);
    // Percent-decoding; false for a broken escape.
    static bool Decode(const std::string& text, std::string* out);

private:
    void Run();
    void Serve(int fd);
    void AddLog(const std::string& line);

    std::string certificateFile_;
    std::string keyFile_;
    std::map<std::string, std::string> accounts_;
    std::string error_;
    std::atomic<Mode> mode_{Mode::Normal};
    uint16_t port_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    void* context_ = nullptr;
    std::thread thread_;
    std::vector<int> held_;
    std::vector<void*> heldSessions_;

    mutable std::mutex lock_;
    std::vector<std::string> log_;
    std::vector<std::string> targets_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace testserver
