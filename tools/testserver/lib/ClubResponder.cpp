/*
 * Runs a small HTTPS server on a loopback port and answers a GET carrying an id and a password
 * with a short verdict from a fixed account table. Start opens the port and a thread; that thread
 * accepts one client at a time, reads its request, records the target and replies. Control
 * switches the reply to a deliberately odd one (overlong, silent, redirected or cut short) for the
 * requests that follow. The log and the recorded targets are shared with other threads under one
 * mutex. Stop wakes and joins the thread before it releases anything the thread uses.
 */
#include "tools/testserver/lib/ClubResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <utility>

namespace testserver {

namespace {

constexpr size_t kMaxRequest = 8192;

// The value of key in the query of target ("" when absent), still encoded.
bool QueryValue(const std::string& target, const std::string& key, std::string* value) {
    // For "/a?id=bob&pw=x" and key "id", the pair starts at 3 and ends at 9, so the value is the 3
    // characters from 6, "bob". The first matching pair wins.
    const size_t question = target.find('?');
    if (question == std::string::npos) return false;
    size_t at = question + 1;
    while (at <= target.size()) {
        size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        // The size test keeps the index of '=' inside the string, and the '=' test stops key "id"
        // from matching "idx=5".
        if (at + key.size() < target.size() && target.compare(at, key.size(), key) == 0 && target[at + key.size()] == '=') {
            *value = target.substr(at + key.size() + 1, end - at - key.size() - 1);
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

// Only A to Z are folded. Ids that differ only in case collapse into one entry, and the last in
// the map's order keeps its password.
ClubResponder::ClubResponder(std::string certificateFile, std::string keyFile, std::map<std::string, std::string> accounts)
    : certificateFile_(std::move(certificateFile)), keyFile_(std::move(keyFile)) {
    // Club ids are kept in lower case, as the client sends them.
    for (auto& [id, password] : accounts) {
        std::string lowered = id;
        for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        accounts_[lowered] = password;
    }
}

ClubResponder::~ClubResponder() { Stop(); }

// Turns %XX into bytes, so "%41" gives 4 * 16 + 1 = 65, 'A'; a '+' stays a plus. On false, out
// holds the part decoded so far. out must not be the string passed as text, since it is cleared
// first.
bool ClubResponder::Decode(const std::string& text, std::string* out) {
    out->clear();
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->push_back(text[i]);
            continue;
        }
        // Both digits must be present: "%4" at the end of the text is refused.
        if (i + 2 >= text.size()) return false;
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// Makes a target fit for the log: "/a?id=bob&pw=x&y" becomes "/a?id=bob&pw=***&***". A piece
// without '=' is hidden whole, as it may be a value itself.
std::string ClubResponder::Masked(const std::string& target) {
    const size_t question = target.find('?');
    if (question == std::string::npos) return target;
    std::string out = target.substr(0, question + 1);
    size_t at = question + 1;
    while (at <= target.size()) {
        size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(at, end - at);
        const size_t equals = pair.find('=');
        // Only the id is shown: the password may sit under any name the format gives it.
        out += pair.compare(0, 3, "id=") == 0 ? pair : pair.substr(0, equals == std::string::npos ? 0 : equals + 1) + "***";
        if (end < target.size()) out += '&';
        at = end + 1;
    }
    return out;
}

// "0" means a missing or badly encoded field or an empty id, "00ID" an unknown id, "00PW" a wrong
// password, "1" a match. The id is compared as sent, without folding its case.
std::string ClubResponder::Answer(const std::string& target) const {
    std::string id;
    std::string password;
    std::string rawId;
    std::string rawPassword;
    if (!QueryValue(target, "id", &rawId) || !QueryValue(target, "pw", &rawPassword) || !Decode(rawId, &id) ||
        !Decode(rawPassword, &password) || id.empty())
        return "0";
    const auto found = accounts_.find(id);
    if (found == accounts_.end()) return "00ID";
    return found->second == password ? "1" : "00PW";
}

// An unknown line returns false and leaves the mode and the log untouched.
bool ClubResponder::Control(const std::string& line) {
    if (line == "club normal")
        mode_ = Mode::Normal;
    else if (line == "club long")
        mode_ = Mode::Long;
    else if (line == "club silent")
        mode_ = Mode::Silent;
    else if (line == "club redirect")
        mode_ = Mode::Redirect;
    else if (line == "club cut")
        mode_ = Mode::Cut;
    else
        return false;
    AddLog("club mode " + line.substr(5));
    return true;
}

void ClubResponder::SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(lock_);
    sink_ = std::move(sink);
}

std::vector<std::string> ClubResponder::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

std::vector<std::string> ClubResponder::Targets() const {
    std::lock_guard<std::mutex> hold(lock_);
    return targets_;
}

size_t ClubResponder::RequestCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return targets_.size();
}

// The sink is called with lock_ held, so it must not call back into Log, Targets, RequestCount or
// SetLogSink: the mutex is not recursive.
void ClubResponder::AddLog(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    log_.push_back(line);
    if (sink_) sink_(line);
}

bool ClubResponder::Start() {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        error_ = "no TLS context";
        return false;
    }
    // Stored before the files are loaded, so that Stop frees it even when Start fails below.
    context_ = context;
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile_.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1) {
        error_ = "certificate or key not usable";
        return false;
    }
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so bind lets the system pick a free one, and getsockname
    // writes the choice back for port_.
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listen_, 8) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(wake_, O_CLOEXEC) != 0) {
        error_ = "no port";
        return false;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

// A second call finds the handles reset and the lists empty, so the destructor may follow an
// explicit Stop.
void ClubResponder::Stop() {
    if (thread_.joinable()) {
        [[maybe_unused]] const ssize_t n = write(wake_[1], "x", 1);
        // Joining comes first because the thread polls these descriptors and appends to the held
        // lists without a lock.
        thread_.join();
    }
    for (void* s : heldSessions_) SSL_free(static_cast<SSL*>(s));
    heldSessions_.clear();
    // SSL_free does not close a descriptor given through SSL_set_fd, so each one is closed here.
    for (const int fd : held_) close(fd);
    held_.clear();
    for (int& fd : wake_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    if (context_) SSL_CTX_free(static_cast<SSL_CTX*>(context_));
    context_ = nullptr;
}

void ClubResponder::Run() {
    // A client that hangs up before the reply is written (one that does not follow a redirect)
    // must not end the process: writes on this thread fail with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake pipe is looked at before the listener, so a stop wins over a waiting client.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) Serve(fd);
    }
}

void ClubResponder::Serve(int fd) {
    // A client that stops talking cannot hold the responder for long.
    timeval limit{3, 0};
    // Set before the handshake so that it is covered too. The three seconds count for each socket
    // read or write, not for the whole exchange.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        AddLog("club handshake refused");
        SSL_free(ssl);
        close(fd);
        return;
    }
    std::string request;
    char buffer[1024];
    // The blank line ends the headers. Size is tested before each read, so a request can pass the
    // limit by up to 1023 bytes. A timeout or hang-up ends the loop and what has arrived is still
    // answered.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    const size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    std::string target;
    if (line.compare(0, 4, "GET ") == 0) {
        const size_t space = line.find(' ', 4);
        // In "GET /a?id=x HTTP/1.1" the next space is at 11, so the target is the 7 characters
        // from 4. Any other method leaves it empty.
        target = line.substr(4, space == std::string::npos ? std::string::npos : space - 4);
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Recorded before the mode is looked at, so silent requests and those without a target
        // count too; failed handshakes do not.
        targets_.push_back(target);
    }
    // Read once, so a Control call midway cannot mix two kinds of reply.
    const Mode mode = mode_;
    if (mode == Mode::Silent) {
        AddLog("club GET " + Masked(target) + " -> (no answer)");
        // The connection stays open until Stop, so the client waits instead of seeing a hang-up.
        held_.push_back(fd);
        heldSessions_.push_back(ssl);
        return;
    }
    std::string body = target.empty() ? "0" : Answer(target);
    // Long and redirect override the verdict, whatever the account.
    if (mode == Mode::Long) body = "1" + std::string(200, 'x');
    if (mode == Mode::Redirect) body = "1";
    const char* told = mode == Mode::Long       ? "1 and 200 bytes"
                       : mode == Mode::Redirect ? "redirect"
                       : mode == Mode::Cut      ? "cut"
                                                : nullptr;
    AddLog("club GET " + Masked(target) + " -> " + (told ? std::string(told) : body));
    // The redirect leads back to the same target, so a client that follows it arrives here again.
    const std::string status = mode == Mode::Redirect ? "302 Found\r\nLocation: " + target : "200 OK";
    // Cut: the header promises a body that never comes.
    const std::string length = mode == Mode::Cut ? "16" : std::to_string(body.size());
    if (mode == Mode::Cut) body.clear();
    const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + length +
                              "\r\nConnection: close\r\n\r\n" + body;
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl);
    SSL_free(ssl);
    close(fd);
}

}  // namespace testserver
