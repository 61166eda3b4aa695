#include "net/MultiConnector.h"

#include "app/LanguageMan.h"
#include "platform/Echo.h"

MultiConnector::MultiConnector(size_t count, const uint32_t* addresses, const uint16_t* ports, EchoCall echo,
                               int languageIndex)
    : echo_(echo ? std::move(echo) : EchoCall(platform::Echo)) {
    if (languageIndex < 0 && LanguageMan::Instance()) languageIndex = LanguageMan::Instance()->GetLanguage();
    silent_ = languageIndex == 3;
    for (size_t i = 0; i < kPayload; ++i) payload_[i] = static_cast<uint8_t>(i);
    targets_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto target = std::make_unique<Target>();
        target->address = addresses[i];
        target->port = ports[i];
        targets_.push_back(std::move(target));
    }
    for (auto& target : targets_) target->thread = std::thread([this, t = target.get()] { Run(*t); });
}

MultiConnector::~MultiConnector() {
    stopping_ = true;
    {
        // Threads never started are let through to see the stop flag.
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = true;
    }
    gate_.notify_all();
    Wait();
}

void MultiConnector::Wait() {
    for (auto& target : targets_) {
        if (target->thread.joinable()) target->thread.join();
    }
}

void MultiConnector::Start() {
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = true;
    }
    gate_.notify_all();
}

void MultiConnector::Run(Target& target) {
    {
        std::unique_lock<std::mutex> lock(gateMutex_);
        gate_.wait(lock, [this] { return open_; });
    }
    if (silent_) return;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (stopping_) return;
        uint32_t ms = 0;
        if (echo_(target.address, target.port, payload_, kPayload, kTryMs, &ms)) {
            // A time of all bits set would read as no answer.
            target.time = ms == kNoAnswer ? kNoAnswer - 1 : ms;
            return;
        }
    }
}

int MultiConnector::Best(uint32_t* address, uint16_t* port) const {
    int best = -1;
    uint32_t lowest = kNoAnswer;
    for (size_t i = 0; i < targets_.size(); ++i) {
        const uint32_t time = targets_[i]->time;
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
