// Times every server of a list at once from one thread, every socket in one poll, so the server
// selection can pick the nearest and show the times: up to three rounds of echoes of a 256-byte
// payload, 500 ms each, each round to the servers that have not answered yet. Times are whole
// milliseconds; kNoAnswer until a server answered. In language 3 nothing is sent.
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

#include "platform/Echo.h"
#include "platform/Sync.h"

class MultiConnector {
public:
    static constexpr uint32_t kNoAnswer = 0xFFFFFFFFu;
    static constexpr int kTries = 3;
    static constexpr uint32_t kTryMs = 500;
    static constexpr size_t kPayload = 256;

    // One round: an echo to each target at once, waiting up to limitMs (less once stop is set);
    // times[i] receives target i's round-trip time and stays kNoAnswer when none came.
    using EchoCall = std::function<void(const platform::EchoTarget* targets, size_t count, const uint8_t* payload,
                                        size_t n, uint32_t limitMs, const platform::StopSignal& stop,
                                        uint32_t* times)>;

    // One target per server; the thread waits until Start. Without an echo call the platform's
    // echo is used. languageIndex -1 takes the language of the run.
    MultiConnector(size_t count, const uint32_t* addresses, const uint16_t* ports, EchoCall echo = {},
                   int languageIndex = -1);
    // Sets the stop signal, which ends the round under way at once, and waits for the thread.
    ~MultiConnector();
    MultiConnector(const MultiConnector&) = delete;
    MultiConnector& operator=(const MultiConnector&) = delete;

    void Start();
    // Waits until the thread has ended (after Start): every server answered or gave up.
    void Wait();
    bool IsStopping() const { return stop_.IsSet(); }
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
    };

    void Run();

    std::vector<std::unique_ptr<Target>> targets_;
    uint8_t payload_[kPayload];
    EchoCall echo_;
    bool silent_ = false;
    platform::StopSignal stop_;
    std::thread thread_;
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool open_ = false;
};
