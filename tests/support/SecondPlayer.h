// A second player beside the client under test: a headless connection of its own to the test
// server, logged in as another account and standing on map 1 at its spawn. A thread of its own
// keeps every message the server sends it and sends, in order, the messages the test hands it
// (said lines, whispers, any client message), so that a screen test can make another player
// speak, whisper or trade with the one on the screen.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/Packet.h"
#include "tests/support/RawPlayer.h"

namespace testsupport {

class SecondPlayer {
public:
    SecondPlayer() = default;
    ~SecondPlayer();
    SecondPlayer(const SecondPlayer&) = delete;
    SecondPlayer& operator=(const SecondPlayer&) = delete;

    // Logs in on the test server's port and enters map 1 (its map check answered with the test
    // world's checksum); false when it did not get there. Its messages are kept from then on.
    bool Enter(uint16_t port, const std::u16string& id, const std::u16string& password);
    // Its character's id, which the other players' messages and the client's trace name.
    uint32_t Id() const { return player_.Id(); }

    void Send(std::unique_ptr<CPacket> packet);
    // A said line (kind 0) or a shout (kind 1).
    void Say(const std::u16string& text, uint8_t kind = 0);
    void Whisper(const std::u16string& to, const std::u16string& text);

    // Waits until a message heard (earlier ones count) passes the check; false after the limit.
    bool WaitHeard(const std::function<bool(const SPacket&)>& check,
                   std::chrono::milliseconds limit = std::chrono::seconds(15));
    size_t CountHeard(const std::function<bool(const SPacket&)>& check) const;
    // The same for the messages of one class.
    template <typename Message, typename Check>
    bool WaitHeard(Check check, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        return WaitHeard(Of<Message>(check), limit);
    }
    template <typename Message, typename Check>
    size_t CountHeard(Check check) const {
        return CountHeard(Of<Message>(check));
    }

    // Ends the connection; what was heard stays.
    void Stop();

private:
    template <typename Message, typename Check>
    static std::function<bool(const SPacket&)> Of(Check check) {
        return [check](const SPacket& p) {
            const auto* message = dynamic_cast<const Message*>(&p);
            return message && check(*message);
        };
    }
    void Run();

    RawPlayer player_;
    mutable std::mutex lock_;
    std::condition_variable heardMore_;
    std::vector<std::unique_ptr<SPacket>> heard_;
    std::deque<std::unique_ptr<CPacket>> outgoing_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
