/*
 * Runs a RawPlayer on a thread of its own. Enter logs in on the caller's thread and starts the
 * loop only when that worked; from then on the loop alone reads and writes the connection. Test
 * and loop meet in two lists, outgoing_ and heard_, both guarded by lock_. Stop sets a flag, which
 * the loop sees between reads, and joins the thread.
 */
#include "tests/support/SecondPlayer.h"

#include <algorithm>
#include <utility>

#include "net/packets/CSayPacket.h"
#include "net/packets/CWhisperPacket.h"
#include "tools/testserver/lib/WorldMaps.h"

namespace testsupport {

SecondPlayer::~SecondPlayer() { Stop(); }

bool SecondPlayer::Enter(uint16_t port, const std::u16string& id, const std::u16string& password) {
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    const testserver::ServerMap* town = maps.Find(1);
    if (!town || !player_.Enter(port, id, password, 1, town->checksum)) return false;
    // What came with the entry counts as heard.
    heard_ = player_.TakeAll();
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SecondPlayer::Run() {
    for (;;) {
        std::deque<std::unique_ptr<CPacket>> sending;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Taking the whole queue at once keeps the lock short: callers of Send never wait for
            // the network.
            sending.swap(outgoing_);
        }
        // The connection's cipher is this thread's alone.
        for (const auto& packet : sending) player_.Send(*packet);
        // The 20 ms bound how long a newly queued message or a Stop goes unnoticed while the
        // server is quiet.
        if (stop_ || !player_.ReadFor(20)) break;
        std::vector<std::unique_ptr<SPacket>> read = player_.TakeAll();
        if (read.empty()) continue;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (auto& packet : read) heard_.push_back(std::move(packet));
        }
        heardMore_.notify_all();
    }
    player_.Close();
}

void SecondPlayer::Send(std::unique_ptr<CPacket> packet) {
    // The queue's unique_ptr owns the message, so it must not delete itself as well once it is
    // sent.
    packet->SetAutoDelete(false);
    std::lock_guard<std::mutex> hold(lock_);
    outgoing_.push_back(std::move(packet));
}

void SecondPlayer::Say(const std::u16string& text, uint8_t kind) {
    auto say = std::make_unique<CSayPacket>();
    say->kind = kind;
    say->text = text;
    Send(std::move(say));
}

void SecondPlayer::Whisper(const std::u16string& to, const std::u16string& text) {
    auto whisper = std::make_unique<CWhisperPacket>();
    whisper->name = to;
    whisper->text = text;
    Send(std::move(whisper));
}

bool SecondPlayer::WaitHeard(const std::function<bool(const SPacket&)>& check, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    // The check runs with lock_ held, so it must not call Send, WaitHeard or CountHeard on this
    // player: the mutex is not recursive.
    return heardMore_.wait_for(hold, limit, [&] {
        return std::any_of(heard_.begin(), heard_.end(), [&](const auto& p) { return check(*p); });
    });
}

size_t SecondPlayer::CountHeard(const std::function<bool(const SPacket&)>& check) const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<size_t>(std::count_if(heard_.begin(), heard_.end(), [&](const auto& p) { return check(*p); }));
}

void SecondPlayer::Stop() {
    stop_ = true;
    // After the first join the thread is no longer joinable, so the destructor may follow a test's
    // own Stop.
    if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
