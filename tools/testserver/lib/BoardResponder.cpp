/*
 * Serves one fixed page over HTTP from a thread of its own. Start opens the loopback socket and a
 * wake pipe and launches Run, which accepts connections and passes them to Serve one at a time.
 * Serve reads the request head, sends what Answer makes of it and logs the result. Stop writes to
 * the pipe, joins the thread and then closes the descriptors. The log sink is shared between
 * threads and guarded by lock_.
 */
#include "tools/testserver/lib/BoardResponder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace testserver {

namespace {

// Tested before each read of up to 1024 bytes, so a head can reach 8191 + 1024 = 9215 bytes.
constexpr size_t kLongestHead = 8192;
// The wait applies to one read, not to the whole request.
constexpr int kReadWaitMs = 2000;
constexpr const char* kPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Notice board</title></head>\n"
    "<body><h1>Notice board</h1><p>The market opens at dawn.</p></body></html>\n";

std::string Reply(const char* status, const std::string& body) {
    return std::string("HTTP/1.0 ") + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

BoardResponder::~BoardResponder() { Stop(); }

bool BoardResponder::Start() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname below then writes the chosen port into
    // address.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        // Closes whatever was opened before the failing step; no thread runs yet, so there is
        // nothing to join.
        Stop();
        return false;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void BoardResponder::Stop() {
    if (thread_.joinable()) {
        const char one = 1;
        // The byte makes the wake end readable, which ends the endless poll in Run. A request
        // being served is finished first.
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &one, 1);
        thread_.join();
    }
    // Closed after the join, since Run uses these descriptors. Setting them to -1 makes a second
    // Stop, such as the destructor's, harmless.
    for (int* fd : {&listen_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void BoardResponder::SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(lock_);
    sink_ = std::move(sink);
}

std::string BoardResponder::Answer(const std::string& requestHead) {
    const size_t lineEnd = requestHead.find("\r\n");
    const std::string line = requestHead.substr(0, lineEnd);
    // The closing space makes the path match as a whole: a longer path or one with a query gets
    // the 404.
    const std::string get = std::string("GET ") + kPagePath + " ";
    if (line.rfind(get, 0) == 0) return Reply("200 OK", kPage);
    return Reply("404 Not Found", "<!DOCTYPE html>\n<html><body><p>No such page.</p></body></html>\n");
}

void BoardResponder::Run() {
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listening socket, so a stop wins over a waiting connection.
        if (fds[1].revents) return;
        if (!fds[0].revents) continue;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Serve(fd);
        ::close(fd);
    }
}

void BoardResponder::Serve(int fd) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, kReadWaitMs) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<size_t>(got));
    }
    const std::string reply = Answer(head);
    for (size_t sent = 0; sent < reply.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE. A send may
        // take part of the reply, hence the loop.
        const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // Without a line end find gives npos, and the minimum keeps 200 characters.
    std::string line = head.substr(0, std::min(head.find("\r\n"), size_t{200}));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    // "HTTP/1.0 " is 9 characters long, so the three digits of the status start at 9.
    const std::string status = reply.substr(9, 3);
    std::function<void(const std::string&)> sink;
    {
        // The sink is copied under the lock and called after it is released, so a slow sink does
        // not block SetLogSink.
        std::lock_guard<std::mutex> hold(lock_);
        sink = sink_;
    }
    // Cutting at the last space drops the HTTP version from the request line; a line without a
    // space is logged whole.
    if (sink) sink("board " + line.substr(0, line.rfind(' ') == std::string::npos ? line.size() : line.rfind(' ')) + " " + status);
}

}  // namespace testserver
