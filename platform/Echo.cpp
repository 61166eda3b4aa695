#include "platform/Echo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int OpenIcmp(EchoForm form) {
    return socket(AF_INET, (form == EchoForm::PingSocket ? SOCK_DGRAM : SOCK_RAW) | SOCK_CLOEXEC, IPPROTO_ICMP);
}

sockaddr_in Address(uint32_t address, uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // The address word holds the first octet in its lowest byte, as the socket stores it.
    std::memcpy(&to.sin_addr.s_addr, &address, 4);
    return to;
}

// Milliseconds left before the deadline (0 when it has passed).
int Left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

uint32_t Elapsed(Clock::time_point start) {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

uint16_t Checksum(const uint8_t* data, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (n & 1) sum += static_cast<uint32_t>(data[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// An identifier of this try: unique per thread and try within the process, mixed with the
// process id so two pingers of two processes on a raw socket keep apart.
uint16_t NextIdentifier() {
    static std::atomic<uint32_t> counter{0};
    return static_cast<uint16_t>((static_cast<uint32_t>(getpid()) * 2654435761u) ^ counter.fetch_add(1));
}

bool IcmpEcho(EchoForm form, uint32_t address, const uint8_t* payload, size_t n, uint32_t limitMs, uint32_t* ms) {
    Fd fd(OpenIcmp(form));
    if (fd.get() < 0) return false;
    const uint16_t id = NextIdentifier();
    static std::atomic<uint16_t> sequences{1};
    const uint16_t sequence = sequences.fetch_add(1);
    std::vector<uint8_t> request(8 + n);
    request[0] = ICMP_ECHO;
    request[4] = static_cast<uint8_t>(id >> 8);
    request[5] = static_cast<uint8_t>(id);
    request[6] = static_cast<uint8_t>(sequence >> 8);
    request[7] = static_cast<uint8_t>(sequence);
    if (n) std::memcpy(request.data() + 8, payload, n);
    const uint16_t sum = Checksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);

    const sockaddr_in to = Address(address, 0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(limitMs);
    if (sendto(fd.get(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        return false;
    }
    // The ping socket reads the identifier it chose itself back in the reply.
    uint16_t wantId = id;
    if (form == EchoForm::PingSocket) {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length) == 0) wantId = ntohs(bound.sin_port);
    }
    std::vector<uint8_t> reply(65536);
    for (;;) {
        pollfd p{fd.get(), POLLIN, 0};
        const int left = Left(deadline);
        if (left == 0 || poll(&p, 1, left) <= 0) return false;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = recvfrom(fd.get(), reply.data(), reply.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0) continue;
        size_t at = 0;
        // A raw socket sees the IP header and every ICMP packet of the host.
        if (form == EchoForm::RawSocket) {
            if (got < 20) continue;
            at = static_cast<size_t>(reply[0] & 0x0F) * 4;
        }
        if (static_cast<size_t>(got) < at + 8) continue;
        const uint8_t* icmp = reply.data() + at;
        const uint16_t gotId = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
        const uint16_t gotSequence = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
        if (icmp[0] != ICMP_ECHOREPLY || gotSequence != sequence || from.sin_addr.s_addr != to.sin_addr.s_addr) continue;
        if (form == EchoForm::RawSocket && gotId != wantId) continue;
        if (form == EchoForm::PingSocket && gotId != wantId && gotId != id) continue;
        *ms = Elapsed(start);
        return true;
    }
}

bool TcpEcho(uint32_t address, uint16_t port, uint32_t limitMs, uint32_t* ms) {
    Fd fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return false;
    const sockaddr_in to = Address(address, port);
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(limitMs);
    if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        *ms = Elapsed(start);
        return true;
    }
    if (errno == ECONNREFUSED) {
        *ms = Elapsed(start);
        return true;
    }
    if (errno != EINPROGRESS) return false;
    pollfd p{fd.get(), POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&p, 1, Left(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    if (error != 0 && error != ECONNREFUSED) return false;
    *ms = Elapsed(start);
    return true;
}

}  // namespace

EchoForm AvailableEchoForm() {
    static const EchoForm form = [] {
        for (EchoForm f : {EchoForm::PingSocket, EchoForm::RawSocket}) {
            const int fd = OpenIcmp(f);
            if (fd >= 0) {
                close(fd);
                return f;
            }
        }
        return EchoForm::TcpConnect;
    }();
    return form;
}

bool EchoWith(EchoForm form, uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs,
              uint32_t* ms) {
    if (form == EchoForm::TcpConnect) return TcpEcho(address, port, limitMs, ms);
    return IcmpEcho(form, address, payload, n, limitMs, ms);
}

bool Echo(uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs, uint32_t* ms) {
    return EchoWith(AvailableEchoForm(), address, port, payload, n, limitMs, ms);
}

}  // namespace platform
