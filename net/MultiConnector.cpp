/*
 * Measures the round-trip times of a server list on a thread of its own. The constructor fills the
 * targets and starts the thread, which waits at a gate until Start or the destructor opens it. Run
 * then sends its rounds and stores each answer in the target's atomic time, so Best, Answered and
 * GetTimes may be called while rounds are still under way.
 */
#include "net/MultiConnector.h"

#include "app/LanguageMan.h"

namespace {

void PlatformRound(const platform::EchoTarget* targets, size_t count, const uint8_t* payload, size_t n,
                   uint32_t limitMs, const platform::StopSignal& stop, uint32_t* times) {
    platform::EchoRound(platform::AvailableEchoForm(), targets, count, payload, n, limitMs, &stop, times);
}

}  // namespace

MultiConnector::MultiConnector(size_t count, const uint32_t* addresses, const uint16_t* ports, EchoCall echo,
                               int languageIndex)
    : echo_(echo ? std::move(echo) : EchoCall(PlatformRound)) {
    // With no LanguageMan the index stays negative, and the echoes are sent.
    if (languageIndex < 0 && LanguageMan::Instance()) languageIndex = LanguageMan::Instance()->GetLanguage();
    silent_ = languageIndex == 3;
    for (size_t i = 0; i < kPayload; ++i) payload_[i] = static_cast<uint8_t>(i);
    targets_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Each target is allocated by itself because its atomic cannot be moved, which a vector of
        // plain targets would need when it grows.
        auto target = std::make_unique<Target>();
        target->address = addresses[i];
        target->port = ports[i];
        targets_.push_back(std::move(target));
    }
    // Started in the body, not the initialiser list: gateMutex_, gate_ and open_ are declared
    // after thread_ and must exist before Run uses them.
    thread_ = std::thread([this] { Run(); });
}

MultiConnector::~MultiConnector() {
    // Set before the gate opens, so that a thread released only now finds the stop and sends
    // nothing.
    stop_.Set();
    {
        // A thread never started is let through to see the stop.
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = true;
    }
    gate_.notify_all();
    Wait();
}

void MultiConnector::Wait() {
    if (thread_.joinable()) thread_.join();
}

void MultiConnector::Start() {
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = true;
    }
    gate_.notify_all();
}

void MultiConnector::Run() {
    {
        std::unique_lock<std::mutex> lock(gateMutex_);
        // The predicate covers a Start that came before this wait: open_ is already true and the
        // thread goes straight on.
        gate_.wait(lock, [this] { return open_; });
    }
    if (silent_) return;
    std::vector<platform::EchoTarget> round;
    std::vector<size_t> indices;
    std::vector<uint32_t> times;
    for (int attempt = 0; attempt < kTries && !stop_.IsSet(); ++attempt) {
        round.clear();
        indices.clear();
        for (size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i]->time != kNoAnswer) continue;
            round.push_back({targets_[i]->address, targets_[i]->port});
            // Maps the round's positions back to the targets: if servers 0 and 2 of three have
            // answered, the next round holds only server 1, and times[0] belongs to targets_[1].
            indices.push_back(i);
        }
        if (round.empty()) return;
        times.assign(round.size(), kNoAnswer);
        echo_(round.data(), round.size(), payload_, kPayload, kTryMs, stop_, times.data());
        for (size_t k = 0; k < indices.size(); ++k) {
            if (times[k] != kNoAnswer) targets_[indices[k]]->time = times[k];
        }
    }
}

int MultiConnector::Best(uint32_t* address, uint16_t* port) const {
    int best = -1;
    uint32_t lowest = kNoAnswer;
    for (size_t i = 0; i < targets_.size(); ++i) {
        const uint32_t time = targets_[i]->time;
        // kNoAnswer is the largest uint32_t, so a server without an answer can never be below
        // lowest.
        if (time < lowest) {
            lowest = time;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0) {
        *address = targets_[best]->address;
        *port = targets_[best]->port;
    }
    return best;
}

bool MultiConnector::Answered(size_t index) const {
    return index < targets_.size() && targets_[index]->time != kNoAnswer;
}

size_t MultiConnector::GetTimes(uint32_t* times) const {
    size_t answered = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        times[i] = targets_[i]->time;
        if (times[i] != kNoAnswer) ++answered;
    }
    return answered;
}
