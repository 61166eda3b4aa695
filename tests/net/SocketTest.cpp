// The socket thread through the window procedure with a recording pane, against plain loopback
// peers the test drives byte by byte.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/MainWindowProc.h"
#include "net/Frame.h"
#include "net/packets/AllPackets.h"
#include "platform/Window.h"
#include "tests/net/NetRig.h"

namespace sockettest {

namespace {

using nettest::kLoopback;
using nettest::NetRig;
using Bytes = std::vector<uint8_t>;

// A loopback listener and the one connection it accepts.
class Peer {
public:
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back into
    // the same structure. kLoopback is already in network byte order and goes in unconverted,
    // while the port is kept in host order. The backlog is a parameter because one test needs a
    // full queue.
    explicit Peer(int backlog = 4) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = kLoopback;
        socklen_t length = sizeof address;
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listen_, backlog);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Peer() {
        CloseConnection();
        close(listen_);
    }
    uint16_t Port() const { return port_; }
    bool Accept() {
        // The wait is bounded, so a client that does not connect fails the test instead of hanging
        // it.
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return false;
        fd_ = accept(listen_, nullptr, nullptr);
        return fd_ >= 0;
    }
    // The whole buffer has to go in one send. MSG_NOSIGNAL turns a connection that is gone into an
    // error result where SIGPIPE would end the test process.
    void Write(const Bytes& bytes) const { ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Reads until n bytes came (or the time-out).
    Bytes Read(size_t n) const {
        Bytes out(n);
        size_t got = 0;
        while (got < n) {
            // The five seconds apply to each wait, not to the whole read. After a time-out, an
            // error or the end of the connection, the bytes so far are returned, and a caller sees
            // the shortfall in the size.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1) break;
            const ssize_t r = recv(fd_, out.data() + got, n - got, 0);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        out.resize(got);
        return out;
    }
    // Ends the connection at once (a reset instead of an orderly close when asked).
    void CloseConnection(bool reset = false) {
        // A second call does nothing, so the destructor may follow an explicit close.
        if (fd_ < 0) return;
        if (reset) {
            // Lingering switched on with zero seconds makes close drop unsent data and send a
            // reset.
            linger hard{1, 0};
            setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        close(fd_);
        fd_ = -1;
    }
    int Fd() const { return fd_; }

private:
    int listen_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
};

// Three header bytes come before the payload: a marker and the length, high byte first. Ten
// payload bytes make a frame of 13.
Bytes Frame(const Bytes& payload) {
    Bytes out(payload.size() + 3);
    FrameWriter::Write(payload.data(), payload.size(), out.data());
    return out;
}

class SocketThread : public ::testing::Test {
protected:
    // The connection counts as up only when both sides agree: the peer has accepted and the socket
    // reports it. A failed ASSERT leaves this helper but not the test that called it.
    void Connect(Peer& peer) {
        socket.Connect(kLoopback, peer.Port());
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(socket.QueryConnected());
    }

    NetRig rig;
    // Bound to the rig's socket, so the rig must stay declared before it: members are initialised
    // in the order of declaration.
    Socket& socket = rig.GetSocket();
};

TEST_F(SocketThread, RawChunksArriveAsTheyWereReadAndThePeersCloseIsOneEvent) {
    Peer peer;
    Connect(peer);
    uint32_t address = 0;
    uint16_t port = 0;
    EXPECT_TRUE(socket.GetPeer(&address, &port));
    EXPECT_EQ(address, kLoopback);
    EXPECT_EQ(port, peer.Port());
    // No test step has switched raw mode off here, so the bytes need no frame and must come
    // through unchanged.
    peer.Write({27, 'C', '\n', 'x', 'y'});
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.RawBytes().size() == 5; }));
    EXPECT_EQ(rig.RawBytes(), (Bytes{27, 'C', '\n', 'x', 'y'}));
    peer.CloseConnection();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ClosedEvents() == 1; }));
    EXPECT_FALSE(socket.QueryConnected());
    EXPECT_FALSE(socket.IsConnected());
    // Draining before the second count lets a duplicate closed event show up.
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 1);
}

TEST_F(SocketThread, TheClientsOwnCloseAndConnectPostNoClosedEvent) {
    Peer first;
    Connect(first);
    Peer second;
    Connect(second);  // ends the first connection
    // Both peers are still open at this point, so each connection was ended by the client, and a
    // closed event could only be the client's own.
    socket.Close();
    EXPECT_FALSE(socket.QueryConnected());
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 0);
}

TEST_F(SocketThread, FramesSplitAcrossReadsAndSendsInBetweenStayIntact) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    // A hand-over travels in clear, so the test can write it as it is.
    const Bytes payload{3, 1, 0, 0, 0x7F, 0x1B, 0x58, 2, 0xAB, 0xCD};
    const Bytes frame = Frame(payload);
    peer.Write({0x00, 0x42});  // garbage before the marker
    // The first cut falls inside the header: the marker and the length's high byte go out, the low
    // byte waits.
    peer.Write(Bytes(frame.begin(), frame.begin() + 2));
    // A message sent while the frame is half read.
    auto* version = new CVersionPacket();
    version->Set(102, 1);
    // Send takes the message over and deletes it, so it is made with new and not touched again.
    version->Send();
    // Eight bytes are the 3 of the header and the 5 of the version message. They must arrive while
    // the incoming frame is still incomplete.
    EXPECT_EQ(peer.Read(8), Frame({0, 0, 102, 'A', 'E'}));
    // The low length byte and three payload bytes; the last write brings the other 7 of the 13.
    peer.Write(Bytes(frame.begin() + 2, frame.begin() + 6));
    peer.Write(Bytes(frame.begin() + 6, frame.end()));
    auto transfer = rig.WaitPacket(STransferServerPacket::kType);
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->Describe(), "16777343 7000 2 abcd");
}

// A server message reaches the main window as the one record of its arrival: the thread that
// read it decoded it, with no turn of the main loop in between.
TEST_F(SocketThread, AServerMessageArrivesWithoutAMainLoopTurn) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    // Flushed before the peer writes, so that framed mode is in force when the first bytes are
    // read.
    socket.Flush();
    peer.Write(Frame({3, 1, 0, 0, 0x7F, 0x1B, 0x58, 2, 0xAB, 0xCD}));
    std::atomic<bool> quit{false};
    platform::WindowMessage first;
    // The queue is peeked directly and nothing is dispatched, so the first record is seen exactly
    // as the socket thread posted it. A hundred waits of 100 ms bound the loop to about ten
    // seconds.
    for (int wait = 0; wait < 100 && !platform::PeekMessage(first); ++wait) platform::WaitForMessage(100, quit);
    EXPECT_EQ(first.message, SocketMessage::Packet);
    // The record was taken off the queue by hand, so it is also dispatched and released by hand;
    // only then can the rig find the packet.
    platform::DispatchMessage(first);
    platform::ReleaseMessage(first);
    ASSERT_NE(rig.WaitPacket(STransferServerPacket::kType), nullptr);
}

// Messages the client can make nothing of are each named on their first arrival and counted
// when the connection ends: a server repeating them costs a line per type, not one per message.
TEST_F(SocketThread, UnknownAndUndecodableMessagesAreNamedOncePerTypeAndCounted) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    socket.Flush();
    // Two bad kinds: type 0xEE (238) has no class, and type 3 ends after one byte of its body.
    const Bytes unknown = Frame({0xEE, 1, 2}), shortTransfer = Frame({3, 1});
    Bytes burst;
    for (int i = 0; i < 500; ++i) {
        burst.insert(burst.end(), unknown.begin(), unknown.end());
        burst.insert(burst.end(), shortTransfer.begin(), shortTransfer.end());
    }
    // Once each: another unknown type, and an enciphered type too short to decipher.
    for (const Bytes& once : {Frame({0xED, 1}), Frame({0xEC})}) burst.insert(burst.end(), once.begin(), once.end());
    // A good message closes the burst: once it arrives, all the bad ones before it have been dealt
    // with.
    const Bytes good = Frame({3, 1, 0, 0, 0x7F, 0x1B, 0x58, 2, 0xAB, 0xCD});
    burst.insert(burst.end(), good.begin(), good.end());
    testing::internal::CaptureStderr();
    peer.Write(burst);
    EXPECT_NE(rig.WaitPacket(STransferServerPacket::kType), nullptr);
    // The close brings out the totals, and the flush waits for them before the captured text is
    // read.
    socket.Close();
    socket.Flush();
    // The totals include the first arrival, hence 500 and not 499. Types 237 and 236 came once and
    // get no total line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "socket: a server message of an unknown type (type 238) was dropped; more of it are counted\n"
              "socket: a server message that could not be decoded (type 3) was dropped; more of it are counted\n"
              "socket: a server message of an unknown type (type 237) was dropped; more of it are counted\n"
              "socket: a server message that could not be decoded (type 236) was dropped; more of it are counted\n"
              "socket: 500 server messages of an unknown type (type 238) were dropped in all\n"
              "socket: 500 server messages that could not be decoded (type 3) were dropped in all\n");
}

// A server that never stops sending, faster than the client can decipher (large frames of a
// type no message has, so nothing reaches the main window): the send and the close queued
// meanwhile are still served.
TEST_F(SocketThread, SendsAndTheCloseAreServedDuringAFlood) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    // The flood thread and the test share these three, so they are atomic.
    std::atomic<bool> stop{false};
    std::atomic<bool> refused{false};
    std::atomic<size_t> sent{0};
    std::thread flood([&] {
        // Four frames of the largest payload are sent round and round as one block.
        Bytes payload(FrameReader::kMaxPayload, 0x42);
        payload[0] = 0xEE;
        Bytes chunk;
        for (int i = 0; i < 4; ++i) {
            const Bytes frame = Frame(payload);
            chunk.insert(chunk.end(), frame.begin(), frame.end());
        }
        size_t at = 0;
        while (!stop) {
            // The poll gives up after 100 ms so that the stop flag is noticed even when the client
            // has stopped reading.
            pollfd p{peer.Fd(), POLLOUT, 0};
            if (poll(&p, 1, 100) != 1) continue;
            // A full buffer must not block the thread, so the send takes what fits; EAGAIN just
            // means another round.
            const ssize_t n = send(peer.Fd(), chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN) {
                refused = true;
                return;
            }
            if (n > 0) {
                // A partial send resumes where it stopped and wraps at the end of the block, so
                // the stream stays a clean run of frames.
                at = (at + static_cast<size_t>(n)) % chunk.size();
                sent += static_cast<size_t>(n);
            }
        }
    });
    // The client is reading the flood once far more was sent than the kernel buffers hold.
    ASSERT_TRUE(rig.PumpUntil([&] { return sent > (16u << 20); }));
    auto* version = new CVersionPacket();
    version->Set(102, 1);
    version->Send();
    Bytes got;
    EXPECT_TRUE(rig.PumpUntil([&] {
        // Asks only for what is missing of the 8 bytes, so nothing behind the version frame is
        // swallowed.
        Bytes part(8 - got.size());
        const ssize_t n = recv(peer.Fd(), part.data(), part.size(), MSG_DONTWAIT);
        if (n > 0) got.insert(got.end(), part.begin(), part.begin() + n);
        return got.size() == 8;
    }));
    EXPECT_EQ(got, Frame({0, 0, 102, 'A', 'E'}));
    socket.Close();
    EXPECT_TRUE(rig.PumpUntil([&] {
        Bytes sink(4096);
        // The end of the connection shows in one of two ways: an orderly close makes recv return
        // 0, while a reset makes the flood's send fail and sets refused.
        return refused || recv(peer.Fd(), sink.data(), sink.size(), MSG_DONTWAIT) == 0;
    }));
    // The flag must be set before the join, or a flood thread that met no error would go on
    // looping.
    stop = true;
    flood.join();
    EXPECT_FALSE(socket.QueryConnected());
}

TEST_F(SocketThread, OversizedSendsAreRefusedAndTheConnectionGoesOn) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    // One byte above the limit. After the pop 10000 bytes are left, and those are sent.
    Bytes big(10001, 0x10);
    socket.SendBytes(big.data(), big.size());
    big.pop_back();
    socket.SendBytes(big.data(), big.size());
    // 3 + 10000 bytes. The length is 0x2710, so the header holds 0x27 and 0x10; had the larger
    // block gone out, the last would be 0x11.
    const Bytes frame = peer.Read(10003);
    ASSERT_EQ(frame.size(), 10003u);
    EXPECT_EQ(frame[1], 10000 >> 8);
    EXPECT_EQ(frame[2], 10000 & 0xFF);
    // A message that does not fit the encode area is not sent either.
    auto* crash = new CExceptionPacket();
    crash->text = std::u16string(9997, u'x');
    crash->Send();
    const uint8_t small[] = {0x10, 1};
    socket.SendBytes(small, sizeof small);
    // The small frame comes directly after the large one, which shows that the refused message
    // left no bytes in the stream.
    EXPECT_EQ(peer.Read(5), Frame({0x10, 1}));
}

// A message that tells when it is gone.
struct Counted : CPacket {
    // The counter is atomic because the message may be deleted on the socket thread while the test
    // reads it.
    explicit Counted(std::atomic<int>* deaths) : CPacket(14), deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    const char* GetName() const override { return "Counted"; }
    std::atomic<int>* deaths_;
};

TEST_F(SocketThread, SentMessagesAreDeletedAlsoWithoutAConnection) {
    std::atomic<int> deaths{0};
    (new Counted(&deaths))->Send();
    // The deletion may happen on the socket thread, so the count is read only after the flush.
    socket.Flush();
    EXPECT_EQ(deaths, 1);
}

TEST_F(SocketThread, WritingToAPeerThatResetDoesNotRaiseSigpipe) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    peer.CloseConnection(true);
    // Several writes are needed, since the first ones may still be accepted before the reset is
    // noticed. An unhandled SIGPIPE would end the whole test program, not just this test.
    const Bytes chunk(4000, 0x10);
    for (int i = 0; i < 20; ++i) socket.SendBytes(chunk.data(), chunk.size());
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ClosedEvents() >= 1; }));
    EXPECT_FALSE(socket.QueryConnected());
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 1);
}

TEST_F(SocketThread, ALargeSendToASlowReaderArrivesWhole) {
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    constexpr int kFrames = 120;
    std::atomic<int> frames{0};
    std::atomic<bool> inOrder{true};
    std::thread reader([&] {
        FrameReader in;
        // A small buffer and a pause after each read keep the reader slow: 120 frames of 10003
        // bytes take at least 2345 reads, close to half a second of pauses, so the sender has to
        // cope with a full connection.
        uint8_t buffer[512];
        while (frames < kFrames) {
            pollfd p{peer.Fd(), POLLIN, 0};
            if (poll(&p, 1, 5000) != 1) return;
            const ssize_t r = recv(peer.Fd(), buffer, sizeof buffer, 0);
            if (r <= 0) return;
            size_t at = 0;
            while (at < size_t(r)) {
                bool done = false;
                // Feed stops at the end of a frame and returns how much it used, so one read
                // holding the end of a frame and the start of the next is handled in two rounds.
                at += in.Feed(buffer + at, size_t(r) - at, &done);
                if (done) {
                    // The second payload byte carries the frame's number, which stays below 120
                    // and so fits a byte; a lost or swapped frame breaks the match.
                    if (in.Length() != 10000 || in.Payload()[1] != uint8_t(frames.load())) inOrder = false;
                    ++frames;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    Bytes chunk(10000, 0x10);
    for (int i = 0; i < kFrames; ++i) {
        chunk[1] = static_cast<uint8_t>(i);
        socket.SendBytes(chunk.data(), chunk.size());
    }
    // The reader gives up after five seconds without data, so the join returns even if frames are
    // missing.
    reader.join();
    EXPECT_EQ(frames, kFrames);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(socket.QueryConnected());
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 0);
}

TEST_F(SocketThread, APeerThatNeverReadsEndsInOneClosedEvent) {
    // The timing is static and shared by all sockets. It is read first so that just one value
    // changes, and set before the connection is made.
    Socket::Timing timing = Socket::GetTiming();
    timing.sendBlockMs = 200;
    Socket::SetTiming(timing);
    Peer peer;
    Connect(peer);
    socket.SetRawMode(false);
    const Bytes chunk(10000, 0x10);
    // 400 frames are 4,001,200 bytes. With nobody reading, the kernel's buffers fill up and a send
    // stalls past the 200 ms allowed.
    for (int i = 0; i < 400; ++i) socket.SendBytes(chunk.data(), chunk.size());
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.ClosedEvents() >= 1; }, 30000));
    EXPECT_FALSE(socket.QueryConnected());
    rig.Drain();
    EXPECT_EQ(rig.ClosedEvents(), 1);
}

TEST_F(SocketThread, AConnectThatIsNeverAcceptedTimesOut) {
    Socket::Timing timing = Socket::GetTiming();
    timing.connectMs = 300;
    Socket::SetTiming(timing);
    // A listener whose backlog is full: further handshakes are not answered.
    Peer peer(0);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        // The leading colons are needed because the fixture's member named socket hides the system
        // function. The fillers are non-blocking, as a connect that gets no answer would otherwise
        // hold up the test.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(peer.Port());
        address.sin_addr.s_addr = kLoopback;
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    socket.Connect(kLoopback, peer.Port());
    EXPECT_FALSE(socket.QueryConnected());
    // Far above the 300 ms set here, but well below the time the kernel itself would keep trying.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (const int fd : fillers) close(fd);
}

TEST_F(SocketThread, ACommandThatWaitsEndsWhenTheSocketIsDeleted) {
    Socket::Timing timing = Socket::GetTiming();
    // A delete that sat out this pause would take a minute and break the five-second bound below.
    timing.pauseAfterConnectMs = 60000;
    Socket::SetTiming(timing);
    Peer peer;
    // A socket of the test's own, since the rig's must not be deleted here.
    auto* own = new Socket();
    own->Start();
    own->Connect(kLoopback, peer.Port());
    ASSERT_TRUE(peer.Accept());
    const auto start = std::chrono::steady_clock::now();
    delete own;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace

}  // namespace sockettest
