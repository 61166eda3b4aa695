// A server message's way to the main loop: the main thread sends a 40-byte message through the
// socket thread to an echo server on loopback and waits in the main loop's own wait, with the
// main window shown, until the message comes back as a decoded server message. The peer is a
// minimal C echo client: the same bytes written and read back on a blocking socket, from the
// same thread, to the same server. Target: the round trip within 3 times the peer's.
// The window is the video driver's of the run: run it on an X server (SDL_VIDEODRIVER=x11) for
// the path players have; the driver is printed.
#include <SDL.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/MainWindowProc.h"
#include "bench/ShortMessage.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"
#include "net/Socket.h"
#include "platform/UniAPI.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kLoopback = 0x0100007F;

// Sends back every byte it reads, on a thread for each connection, until destroyed (after its
// clients).
class EchoServer {
public:
    EchoServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = kLoopback;
        bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(listener_, 4);
        socklen_t length = sizeof at;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~EchoServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        for (std::thread& connection : connections_) connection.join();
    }
    uint16_t Port() const { return port_; }

private:
    void Serve() {
        for (;;) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connections_.emplace_back([fd] {
                char buffer[16384];
                for (;;) {
                    const ssize_t got = read(fd, buffer, sizeof buffer);
                    if (got <= 0) break;
                    if (write(fd, buffer, static_cast<size_t>(got)) != got) break;
                }
                close(fd);
            });
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::vector<std::thread> connections_;
};

intptr_t NoProcedure(platform::WindowMessage&) { return 0; }

// The client side: a shown main window, the packet factory and a connected socket thread.
class Client {
public:
    explicit Client(uint16_t port) {
        UniAPI::SetCurrentCodePage(437);
        factory_.RegisterAll();
        platform::RegisterWindowClass(NoProcedure);
        window_ = platform::MainWindow::Create(u"bench", 800, 600, false);
        if (window_) window_->Show();
        Socket::Timing timing;
        timing.pauseAfterConnectMs = 0;
        Socket::SetTiming(timing);
        socket_ = new Socket();
        socket_->Start();
        socket_->SetRawMode(false);
        socket_->Connect(kLoopback, port);
        connected_ = socket_->QueryConnected();
    }
    ~Client() {
        delete socket_;
        delete window_;
        platform::UnregisterWindowClass();
    }
    bool IsReady() const { return connected_ && window_; }

    // One message out and back; false when it did not come within a second.
    bool RoundTrip() {
        socket_->SendPacket(new ShortMessage());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            if (platform::WaitForMessage(1000, quit_) != platform::WaitResult::Message) continue;
            bool back = false;
            for (platform::WindowMessage message; platform::PeekMessage(message);) {
                if (message.message == SocketMessage::Packet) {
                    delete reinterpret_cast<SPacket*>(message.wParam);
                    message.release = nullptr;
                    back = true;
                }
                platform::ReleaseMessage(message);
            }
            if (back) return true;
        }
        return false;
    }

private:
    PacketFactory factory_;
    platform::MainWindow* window_ = nullptr;
    Socket* socket_ = nullptr;
    bool connected_ = false;
    std::atomic<bool> quit_{false};
};

// The peer: a blocking socket, the same 43 bytes (a frame of the same size) out and back.
class EchoPeer {
public:
    explicit EchoPeer(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = kLoopback;
        at.sin_port = htons(port);
        ready_ = connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~EchoPeer() { close(fd_); }
    bool IsReady() const { return ready_; }
    bool RoundTrip() {
        char out[44] = {};
        if (write(fd_, out, sizeof out) != static_cast<ssize_t>(sizeof out)) return false;
        size_t got = 0;
        char in[44];
        while (got < sizeof in) {
            const ssize_t n = read(fd_, in + got, sizeof in - got);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    bool ready_ = false;
};

void BM_SocketRoundTrip(benchmark::State& state) {
    EchoServer server;
    Client client(server.Port());
    if (!client.IsReady()) {
        state.SkipWithError("no window or no connection");
        return;
    }
    for (auto _ : state) {
        if (!client.RoundTrip()) state.SkipWithError("message lost");
    }
}

void BM_EchoPeer(benchmark::State& state) {
    EchoServer server;
    EchoPeer peer(server.Port());
    for (auto _ : state) {
        if (!peer.RoundTrip()) state.SkipWithError("echo lost");
    }
}

template <typename Trip>
double MedianMicroseconds(Trip& trip, int count) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!trip.RoundTrip()) return -1;
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + count / 2, times.end());
    return times[static_cast<size_t>(count / 2)];
}

// Medians of the two, measured in turn in one process.
void PrintRatio() {
    constexpr int kTrips = 2000;
    EchoServer server;
    Client client(server.Port());
    EchoPeer peer(server.Port());
    if (!client.IsReady() || !peer.IsReady()) {
        std::printf("socket round trip: not measured (no window or no connection)\n");
        return;
    }
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < 3; ++round) {
        ours.push_back(MedianMicroseconds(client, kTrips));
        theirs.push_back(MedianMicroseconds(peer, kTrips));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double ratio = ours[1] / theirs[1];
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf("socket round trip with a shown %s window: %.1f us median; minimal C echo %.1f us; "
                "ratio %.2f (target within 3x: %s)\n",
                driver ? driver : "(no)", ours[1], theirs[1], ratio, ratio <= 3.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("SocketRoundTrip/40B", BM_SocketRoundTrip)->UseRealTime();
    benchmark::RegisterBenchmark("EchoPeer/44B", BM_EchoPeer)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio();
    benchmark::Shutdown();
    return 0;
}
