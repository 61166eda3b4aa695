// The server pinger with a replaced echo (choice of the nearest, times, tries, stop, language 3)
// and with the platform's echo on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "net/MultiConnector.h"
#include "platform/Echo.h"
#include "platform/Sync.h"
#include "tests/net/NetRig.h"

namespace {

// Serves both ways: as the time that makes FixedEcho keep silent, and as the time GetTimes must
// report for such a server.
constexpr uint32_t kNone = MultiConnector::kNoAnswer;
using nettest::kLoopback;

// An echo that answers each address with a fixed time, or never, and counts the echoes sent
// and the threads that sent them.
struct FixedEcho {
    // Filled before the pinger starts and only read after that, so it needs no lock. An address
    // that was not entered makes at() throw.
    std::map<uint32_t, uint32_t> times;
    // Counts targets and not rounds: one round over 255 servers adds 255.
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    size_t largestRound = 0;

    // The returned function keeps a pointer to this object, so the echo must outlive the pinger.
    // The tests declare it first, which destroys it last.
    MultiConnector::EchoCall Call() {
        return [this](const platform::EchoTarget* targets, size_t count, const uint8_t* payload, size_t n,
                      uint32_t limit, const platform::StopSignal&, uint32_t* out) {
            {
                // Guards the set and the maximum only; the counter below is atomic and the times
                // are not written any more.
                std::lock_guard<std::mutex> lock(mutex);
                threads.insert(std::this_thread::get_id());
                largestRound = std::max(largestRound, count);
            }
            EXPECT_EQ(n, 256u);
            // The payload is 256 bytes long, so index 255 is its last byte.
            EXPECT_EQ(payload[255], 255);
            EXPECT_EQ(limit, 500u);
            for (size_t i = 0; i < count; ++i) {
                ++calls;
                const uint32_t time = times.at(targets[i].address);
                // A silent server's slot is left as the pinger prepared it; nothing is written to
                // say that no answer came.
                if (time != kNone) out[i] = time;
            }
        };
    }
};

// The times go in by server index, best is the index expected from Best or -1, and answered is the
// count expected from GetTimes.
struct PingRun {
    std::vector<uint32_t> times;
    int best;
    size_t answered;
};

TEST(MultiConnector, ThePingerPicksTheFirstLowestTimeOfThoseThatAnswered) {
    // In the first run servers 1 and 2 tie at 25 and the earlier one wins. In the last, 0 is a
    // real time and beats 7, so server 3 is chosen; taking 0 for no answer would give 1.
    const PingRun runs[] = {
        {{40, 25, 25, kNone}, 1, 3},
        {{kNone, kNone, kNone, kNone}, -1, 0},
        {{kNone, 7, kNone, 0}, 3, 2},
    };
    for (const PingRun& run : runs) {
        FixedEcho echo;
        std::vector<uint32_t> addresses;
        std::vector<uint16_t> ports;
        for (size_t i = 0; i < run.times.size(); ++i) {
            // Each server gets its own address, since the echo looks its time up by address alone.
            addresses.push_back(static_cast<uint32_t>(100 + i));
            ports.push_back(static_cast<uint16_t>(7000 + i));
            echo.times[addresses.back()] = run.times[i];
        }
        MultiConnector pinger(addresses.size(), addresses.data(), ports.data(), echo.Call(), 1);
        pinger.Start();
        pinger.Wait();
        // Values that no server has, as addresses start at 100 and ports at 7000. They show that
        // Best leaves its outputs alone when nobody answered.
        uint32_t address = 1;
        uint16_t port = 2;
        EXPECT_EQ(pinger.Best(&address, &port), run.best);
        if (run.best < 0) {
            EXPECT_EQ(address, 1u);
            EXPECT_EQ(port, 2);
        } else {
            EXPECT_EQ(address, addresses[run.best]);
            EXPECT_EQ(port, ports[run.best]);
        }
        // The filler would show up in the comparison if GetTimes skipped a slot, so silent servers
        // too must be written, as kNoAnswer.
        std::vector<uint32_t> times(run.times.size(), 12345);
        EXPECT_EQ(pinger.GetTimes(times.data()), run.answered);
        EXPECT_EQ(times, run.times);
        for (size_t i = 0; i < run.times.size(); ++i) EXPECT_EQ(pinger.Answered(i), run.times[i] != kNone);
        // A silent server is tried three times, an answering one once.
        int expectedCalls = 0;
        // The first run gives 1 + 1 + 1 + 3 = 6 echoes, the second 4 times 3 = 12 and the third 3
        // + 1 + 3 + 1 = 8.
        for (uint32_t t : run.times) expectedCalls += t == kNone ? 3 : 1;
        EXPECT_EQ(echo.calls, expectedCalls);
    }
}

TEST(MultiConnector, LanguageThreeAndAnUnstartedPingerSendNothing) {
    FixedEcho echo;
    // An answer lies ready, so a result of -1 means that no echo was asked for and not that the
    // server kept silent.
    echo.times[kLoopback] = 3;
    const uint32_t address = kLoopback;
    const uint16_t port = 7000;
    {
        // Language 3 turns the pinging off, yet Start and Wait may still be called and Wait
        // returns. The inner block destroys the pinger before the count is read.
        MultiConnector pinger(1, &address, &port, echo.Call(), 3);
        pinger.Start();
        pinger.Wait();
        uint32_t a = 0;
        uint16_t p = 0;
        EXPECT_EQ(pinger.Best(&a, &p), -1);
    }
    { MultiConnector unstarted(1, &address, &port, echo.Call(), 1); }
    EXPECT_EQ(echo.calls, 0);
}

TEST(MultiConnector, AFullListIsPingedByOneThreadInOneRound) {
    FixedEcho echo;
    std::vector<uint32_t> addresses;
    std::vector<uint16_t> ports;
    for (uint32_t i = 0; i < 255; ++i) {
        addresses.push_back(1000 + i);
        ports.push_back(static_cast<uint16_t>(7000 + i));
        // Servers 0, 5, 10 and so on up to 250 keep silent, 51 in all, which leaves 204 that
        // answer.
        echo.times[addresses.back()] = i % 5 == 0 ? kNone : i;
    }
    MultiConnector pinger(addresses.size(), addresses.data(), ports.data(), echo.Call(), 1);
    pinger.Start();
    pinger.Wait();
    // The retries run on the same thread as the first round, and the next check shows that it is
    // not the caller's.
    EXPECT_EQ(echo.threads.size(), 1u);
    EXPECT_EQ(echo.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(echo.largestRound, 255u);
    // The silent ones' first try is already in the 255, so only two more for each are added: 255 +
    // 102 = 357.
    EXPECT_EQ(echo.calls, 255 + 2 * 51);  // the silent fifth twice more
    std::vector<uint32_t> times(255);
    EXPECT_EQ(pinger.GetTimes(times.data()), 204u);
}

TEST(MultiConnector, DestructionEndsTheRoundUnderWayAtOnce) {
    std::atomic<int> calls{0};
    std::atomic<bool> entered{false};
    auto echo = [&](const platform::EchoTarget*, size_t, const uint8_t*, size_t, uint32_t,
                    const platform::StopSignal& stop, uint32_t*) {
        // Counted before the flag is raised, so whoever sees the flag also sees a count of at
        // least one.
        ++calls;
        entered = true;
        // The round would last a minute; the stop ends it.
        EXPECT_TRUE(stop.Wait(60000));
    };
    const uint32_t address = kLoopback;
    const uint16_t port = 7000;
    auto pinger = std::make_unique<MultiConnector>(1, &address, &port, echo, 1);
    pinger->Start();
    // The pinger may only be destroyed once the echo is running, or it could end before it had
    // sent anything. The deadline keeps a pinger that never sends from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!entered && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Destruction has to end the thread before it returns, as the echo refers to locals of this
    // test. The count stays at 1: a silent server would get two more tries, but not after a stop.
    pinger.reset();
    EXPECT_EQ(calls, 1);
}

TEST(Echo, TheTcpFormTimesAConnectAndCountsARefusalAsAnAnswer) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    // The port is left at 0, so the system picks a free one, and getsockname reads it back after
    // the bind.
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // Nothing here accepts. The system completes the connects by itself and queues them, and the
    // queue of 4 has room for the single echo and the three of the round.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof at;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const uint16_t port = ntohs(at.sin_port);
    const uint8_t payload[4] = {0, 1, 2, 3};
    // Lies above the limit, so a time that was never written fails the comparison below.
    uint32_t ms = 12345;
    EXPECT_TRUE(platform::EchoWith(platform::EchoForm::TcpConnect, kLoopback, port, payload, 4, 500, &ms));
    EXPECT_LT(ms, 500u);
    // One round over a listening port and, once it is closed, a refusing one twice.
    const platform::EchoTarget targets[3] = {{kLoopback, port}, {kLoopback, port}, {kLoopback, port}};
    uint32_t times[3] = {platform::kNoEcho, platform::kNoEcho, platform::kNoEcho};
    EXPECT_TRUE(platform::EchoRound(platform::EchoForm::TcpConnect, targets, 3, payload, 4, 500, nullptr, times));
    for (uint32_t t : times) EXPECT_LT(t, 500u);
    // From here on the system refuses connects to the port. A refusal still shows that the host is
    // up, so it is timed like an answer.
    close(listener);
    ms = 12345;
    EXPECT_TRUE(platform::EchoWith(platform::EchoForm::TcpConnect, kLoopback, port, payload, 4, 500, &ms));
    EXPECT_LT(ms, 500u);
}

TEST(Echo, TwoPingersAtOnceOnLoopbackEachGetTheirAnswers) {
    // The TCP form is what remains when no ICMP socket opens. It makes a connection for each echo,
    // so there would be no replies to tell apart.
    if (platform::AvailableEchoForm() == platform::EchoForm::TcpConnect) {
        GTEST_SKIP() << "neither ICMP socket can be opened here";
    }
    const uint32_t addresses[3] = {kLoopback, kLoopback, kLoopback};
    const uint16_t ports[3] = {7000, 7001, 7002};
    // The empty function selects the platform's own echo. All targets share one address, so
    // replies must be told apart within a round as well as between the two pingers.
    MultiConnector first(3, addresses, ports, {}, 1);
    MultiConnector second(3, addresses, ports, {}, 1);
    first.Start();
    second.Start();
    first.Wait();
    second.Wait();
    uint32_t times[3];
    EXPECT_EQ(first.GetTimes(times), 3u);
    for (uint32_t t : times) EXPECT_LT(t, 500u);
    EXPECT_EQ(second.GetTimes(times), 3u);
}

}  // namespace
