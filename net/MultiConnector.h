// Times every server of a list at once, one short thread per server, so the server selection can
// pick the nearest and show the times: up to three echoes of a 256-byte payload, 500 ms each.
// Times are whole milliseconds; kNoAnswer until a server answered. In language 3 nothing is sent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MultiConnector {
public:
    static constexpr uint32_t kNoAnswer = 0xFFFFFFFFu;
    static constexpr int kTries = 3;
    static constexpr uint32_t kTryMs = 500;
    static constexpr size_t kPayload = 256;

    // One echo: true with the round-trip time when the server answered within the limit.
    using EchoCall = std::function<bool(uint32_t address, uint16_t port, const uint8_t* payload, size_t n,
                                        uint32_t limitMs, uint32_t* ms)>;

    // One target per server; the threads wait until Start. Without an echo call the platform's
    // echo is used. languageIndex -1 takes the language of the run.
    MultiConnector(size_t count, const uint32_t* addresses, const uint16_t* ports, EchoCall echo = {},
                   int languageIndex = -1);
    // Sets the stop flag and waits for every thread: each ends after its current try.
    ~MultiConnector();
    MultiConnector(const MultiConnector&) = delete;
    MultiConnector& operator=(const MultiConnector&) = delete;

    void Start();
    // Waits until every thread has ended (after Start): every server answered or gave up.
    void Wait();
    bool IsStopping() const { return stopping_; }
    // The index of the lowest time (the first on a tie), storing that server's address and port;
    // -1, storing nothing, when none has answered.
    int Best(uint32_t* address, uint16_t* port) const;
    bool Answered(size_t index) const;
    // Every target's time in order (kNoAnswer for none); returns how many answered.
    size_t GetTimes(uint32_t* times) const;

private:
    struct Target {
        uint32_t address = 0;
        uint16_t port = 0;
        std::atomic<uint32_t> time{kNoAnswer};
        std::thread thread;
    };

    void Run(Target& target);

    std::vector<std::unique_ptr<Target>> targets_;
    uint8_t payload_[kPayload];
    EchoCall echo_;
    bool silent_ = false;
    std::atomic<bool> stopping_{false};
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool open_ = false;
};
