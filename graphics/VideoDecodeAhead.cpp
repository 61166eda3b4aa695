#include "graphics/VideoDecodeAhead.h"

#include "platform/FaultSignals.h"
#include "platform/Video.h"

void HeldVideoSound::Push(const int16_t* frames, size_t count) {
    samples_.insert(samples_.end(), frames, frames + count * platform::kSoundChannels);
}

void HeldVideoSound::Clear() {
    samples_.clear();
    cleared_ = true;
}

void HeldVideoSound::Release(platform::AudioSink* to) {
    if (to) {
        if (cleared_) to->Clear();
        if (!samples_.empty()) to->Push(samples_.data(), samples_.size() / platform::kSoundChannels);
    }
    samples_.clear();
    cleared_ = false;
}

VideoDecodeAhead::VideoDecodeAhead(platform::VideoStream& stream, HeldVideoSound* held, size_t pictureBytes)
    : stream_(stream), held_(held), picture_(pictureBytes), asked_(true) {
    thread_ = std::thread([this] { Run(); });
}

VideoDecodeAhead::~VideoDecodeAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void VideoDecodeAhead::Run() {
    platform::PrepareThreadSignalStack();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || (asked_ && !done_); });
        // A picture asked for is decoded even when the end comes first: what the stream has
        // done does not depend on when its player went.
        if (!asked_ || done_) return;
        const bool rewind = rewind_;
        // The stream, the picture and the held sound are this thread's until the job is done:
        // the main thread only looks at them after it saw `done_`.
        lock.unlock();
        Result result = Result::Picture;
        if (rewind && !stream_.Rewind())
            result = Result::RewindFailed;
        else if (!stream_.NextFrame(picture_.data()))
            result = Result::End;
        lock.lock();
        result_ = result;
        done_ = true;
        changed_.notify_all();
    }
}

VideoDecodeAhead::Result VideoDecodeAhead::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !asked_ || done_; });
    return result_;
}

VideoDecodeAhead::Result VideoDecodeAhead::Take(std::vector<uint8_t>& rgb, platform::AudioSink* sink) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Nothing asked since the last Take: the next picture, as the main thread would decode it.
    if (AskLocked(false)) changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    asked_ = false;
    // The sound read on the way to the end of the data plays too, as it did when read there.
    if (held_) held_->Release(sink);
    if (result_ == Result::Picture) {
        if (rgb.size() != picture_.size()) rgb.resize(picture_.size());
        rgb.swap(picture_);
    }
    return result_;
}

void VideoDecodeAhead::Ask(bool rewind) {
    bool asked = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        asked = AskLocked(rewind);
    }
    if (asked) changed_.notify_all();
}

bool VideoDecodeAhead::AskLocked(bool rewind) {
    if (asked_) return false;
    asked_ = true;
    rewind_ = rewind;
    done_ = false;
    return true;
}
