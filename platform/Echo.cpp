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

#include "platform/Sync.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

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

// One target's try: its socket and what its answer must carry.
struct Probe {
    int fd = -1;
    size_t index = 0;
    sockaddr_in to{};
    uint16_t id = 0;
    uint16_t wantId = 0;
    uint16_t sequence = 0;
    bool waiting = false;
};

// Sends an ICMP echo request; false when it could not be sent.
bool StartIcmp(EchoForm form, Probe& probe, const uint8_t* payload, size_t n) {
    probe.fd = OpenIcmp(form);
    if (probe.fd < 0) return false;
    // Non-blocking, so a reply that another probe's poll saw first never holds the round up.
    ::fcntl(probe.fd, F_SETFL, ::fcntl(probe.fd, F_GETFL) | O_NONBLOCK);
    probe.id = NextIdentifier();
    static std::atomic<uint16_t> sequences{1};
    probe.sequence = sequences.fetch_add(1);
    std::vector<uint8_t> request(8 + n);
    request[0] = ICMP_ECHO;
    request[4] = static_cast<uint8_t>(probe.id >> 8);
    request[5] = static_cast<uint8_t>(probe.id);
    request[6] = static_cast<uint8_t>(probe.sequence >> 8);
    request[7] = static_cast<uint8_t>(probe.sequence);
    if (n) std::memcpy(request.data() + 8, payload, n);
    const uint16_t sum = Checksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);
    if (sendto(probe.fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&probe.to),
               sizeof probe.to) < 0) {
        return false;
    }
    // The ping socket reads the identifier it chose itself back in the reply.
    probe.wantId = probe.id;
    if (form == EchoForm::PingSocket) {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(probe.fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) probe.wantId = ntohs(bound.sin_port);
    }
    return true;
}

// Reads what the probe's socket holds; true once its reply was among it.
bool ReadIcmp(EchoForm form, const Probe& probe, std::vector<uint8_t>& reply) {
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = recvfrom(probe.fd, reply.data(), reply.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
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
        if (icmp[0] != ICMP_ECHOREPLY || gotSequence != probe.sequence || from.sin_addr.s_addr != probe.to.sin_addr.s_addr)
            continue;
        if (form == EchoForm::RawSocket && gotId != probe.wantId) continue;
        if (form == EchoForm::PingSocket && gotId != probe.wantId && gotId != probe.id) continue;
        return true;
    }
}

// Starts a connect: 1 answered at once (connected or refused), 0 under way, -1 failed.
int StartTcp(Probe& probe) {
    probe.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe.fd < 0) return -1;
    if (connect(probe.fd, reinterpret_cast<const sockaddr*>(&probe.to), sizeof probe.to) == 0) return 1;
    if (errno == ECONNREFUSED) return 1;
    return errno == EINPROGRESS ? 0 : -1;
}

// A connect that became writable: a refusal answers as an echo reply would.
bool FinishTcp(const Probe& probe) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(probe.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0 || error == ECONNREFUSED;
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

bool EchoRound(EchoForm form, const EchoTarget* targets, size_t count, const uint8_t* payload, size_t n,
               uint32_t limitMs, const StopSignal* stop, uint32_t* times) {
    const bool tcp = form == EchoForm::TcpConnect;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(limitMs);
    std::vector<Probe> probes(count);
    size_t waiting = 0;
    for (size_t i = 0; i < count; ++i) {
        Probe& probe = probes[i];
        probe.index = i;
        probe.to = Address(targets[i].address, tcp ? targets[i].port : 0);
        if (tcp) {
            const int started = StartTcp(probe);
            if (started == 1) times[i] = Elapsed(start);
            probe.waiting = started == 0;
        } else {
            probe.waiting = StartIcmp(form, probe, payload, n);
        }
        waiting += probe.waiting;
    }
    std::vector<uint8_t> reply(tcp ? 0 : 65536);
    std::vector<pollfd> fds;
    bool stopped = false;
    while (waiting > 0) {
        fds.clear();
        std::vector<Probe*> polled;
        for (Probe& probe : probes) {
            if (!probe.waiting) continue;
            fds.push_back({probe.fd, static_cast<short>(tcp ? POLLOUT : POLLIN), 0});
            polled.push_back(&probe);
        }
        if (stop && stop->GetFd() >= 0) fds.push_back({stop->GetFd(), POLLIN, 0});
        const int left = Left(deadline);
        if (left == 0) break;
        const int ready = poll(fds.data(), fds.size(), left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (stop && stop->IsSet()) {
            stopped = true;
            break;
        }
        for (size_t k = 0; k < polled.size(); ++k) {
            Probe& probe = *polled[k];
            if (!fds[k].revents) continue;
            const bool answered = tcp ? FinishTcp(probe) : ReadIcmp(form, probe, reply);
            // A connect that failed otherwise is done; an ICMP socket waits on for its own reply.
            if (answered) times[probe.index] = Elapsed(start);
            if (answered || tcp || (fds[k].revents & (POLLERR | POLLHUP | POLLNVAL))) {
                probe.waiting = false;
                --waiting;
            }
        }
    }
    for (Probe& probe : probes) {
        if (probe.fd >= 0) close(probe.fd);
    }
    return !stopped;
}

bool EchoWith(EchoForm form, uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs,
              uint32_t* ms) {
    const EchoTarget target{address, port};
    uint32_t time = kNoEcho;
    EchoRound(form, &target, 1, payload, n, limitMs, nullptr, &time);
    if (time == kNoEcho) return false;
    *ms = time;
    return true;
}

bool Echo(uint32_t address, uint16_t port, const uint8_t* payload, size_t n, uint32_t limitMs, uint32_t* ms) {
    return EchoWith(AvailableEchoForm(), address, port, payload, n, limitMs, ms);
}

}  // namespace platform
