/*
 * Runs a non-blocking IPv4 socket whose waits are polls on two descriptors, the socket and a stop
 * signal. Connect and WriteAll wait on the calling thread through WaitFor; the watcher waits on
 * its own thread and is woken by a StopSignal of its own. Watcher's mutex guards the two flags
 * that ArmWatcher and StopWatcher use to steer that thread.
 */
#include "platform/TcpConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

constexpr int kBufferSize = 16384;

// Waits for events on fd or the stop signal; 1 ready, 0 timed out, -1 stopped or failed.
int WaitFor(int fd, short events, uint32_t timeoutMs, const StopSignal& stop) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The time left is worked out anew on each round, so interrupted polls do not lengthen the
        // wait. A time-out of 0 returns 0 without polling.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return 0;
        pollfd fds[2] = {{fd, events, 0}, {stop.GetFd(), POLLIN, 0}};
        const int n = poll(fds, 2, static_cast<int>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) return 0;
        // Stop wins when both descriptors are ready. A result of 1 also covers an error or hang-up
        // on fd, which the caller's next socket call reveals.
        if (fds[1].revents) return -1;
        return 1;
    }
}

}  // namespace

// isArmed and stopping are guarded by lock. armed wakes the thread while it waits to be armed,
// wake while it sits in poll.
struct TcpConnection::Watcher {
    std::mutex lock;
    std::condition_variable armed;
    bool isArmed = false;
    bool stopping = false;
    StopSignal wake;
    std::thread thread;
};

TcpConnection::TcpConnection(int fd) : fd_(fd) {}

TcpConnection::~TcpConnection() {
    // The watcher polls the descriptor: it ends before the descriptor is closed.
    StopWatcher();
    close(fd_);
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(uint32_t address, uint16_t port, uint32_t timeoutMs,
                                                      const StopSignal& stop) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // The connection owns the descriptor from here on, so each early return below closes it.
    std::unique_ptr<TcpConnection> connection(new TcpConnection(fd));
    const int size = kBufferSize;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return connection;
    if (errno != EINPROGRESS) return nullptr;
    if (WaitFor(fd, POLLOUT, timeoutMs, stop) != 1) return nullptr;
    // A socket also turns writable when its connect has failed; SO_ERROR tells the two apart.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return nullptr;
    return connection;
}

// n should be above 0, because a result of 0 is read as the end of the stream.
long TcpConnection::Read(uint8_t* buffer, size_t n) {
    const ssize_t got = recv(fd_, buffer, n, 0);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return kNothingNow;
    return kFailed;
}

// The time-out starts afresh at each wait, so the whole call may take longer. After false, part of
// the data may already have been sent.
bool TcpConnection::WriteAll(const uint8_t* data, size_t n, uint32_t blockTimeoutMs, const StopSignal& stop) {
    size_t done = 0;
    while (done < n) {
        const ssize_t sent = send(fd_, data + done, n - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitFor(fd_, POLLOUT, blockTimeoutMs, stop) != 1) return false;
            continue;
        }
        return false;
    }
    return true;
}

// onReadable must not destroy the connection or start another watcher: StopWatcher would then join
// the thread from within itself.
void TcpConnection::StartWatcher(std::function<void()> onReadable) {
    StopWatcher();
    watcher_ = std::make_unique<Watcher>();
    Watcher* w = watcher_.get();
    w->thread = std::thread([w, fd = fd_, onReadable = std::move(onReadable)] {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(w->lock);
                w->armed.wait(hold, [w] { return w->isArmed || w->stopping; });
                if (w->stopping) return;
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {w->wake.GetFd(), POLLIN, 0}};
            const int n = poll(fds, 2, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || fds[1].revents) {
                std::lock_guard<std::mutex> hold(w->lock);
                if (w->stopping) return;
                continue;
            }
            {
                std::lock_guard<std::mutex> hold(w->lock);
                if (w->stopping) return;
                // Disarmed before the callback, so an ArmWatcher call made inside onReadable is
                // kept for the next round. The lock is released first, as ArmWatcher takes it.
                w->isArmed = false;
            }
            onReadable();
        }
    });
}

// watcher_ itself is read without a lock, so this must not overlap StartWatcher or the destructor
// on another thread.
void TcpConnection::ArmWatcher() {
    if (!watcher_) return;
    std::lock_guard<std::mutex> hold(watcher_->lock);
    watcher_->isArmed = true;
    watcher_->armed.notify_one();
}

void TcpConnection::StopWatcher() {
    if (!watcher_) return;
    {
        std::lock_guard<std::mutex> hold(watcher_->lock);
        watcher_->stopping = true;
        watcher_->armed.notify_one();
    }
    // Both wake-ups are needed, as the thread may be in either wait. stopping is set first, so the
    // thread finds it true when wake ends the poll.
    watcher_->wake.Set();
    if (watcher_->thread.joinable()) watcher_->thread.join();
    watcher_.reset();
}

}  // namespace platform
