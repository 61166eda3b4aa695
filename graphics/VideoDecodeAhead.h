// A video's next picture decoded on a thread of its own while the game draws its frames: the
// main thread's update takes a picture that is already there instead of spending a whole decode
// (several milliseconds for a screen-sized picture) inside its frame. The thread works on one
// picture at a time and only when asked, so the stream is never touched by two threads at once.
//
// The sound the decoder reads along with a picture is held back and reaches the real sink when
// that picture is taken: sound and pictures keep the step they had when the main thread decoded
// each picture as it fell due. A picture that is due before the thread has it is waited for,
// which also keeps the order of pictures the same on any machine.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Sound.h"

namespace platform {
class VideoStream;
}

// Sound pushed by the decoding thread, kept until its picture is taken.
class HeldVideoSound final : public platform::AudioSink {
public:
    void Push(const int16_t* frames, size_t count) override;
    void Clear() override;
    // What was held goes to `to` (nothing when null) and the hold is empty again.
    void Release(platform::AudioSink* to);

private:
    std::vector<int16_t> samples_;
    bool cleared_ = false;
};

class VideoDecodeAhead {
public:
    enum class Result { Picture, End, RewindFailed };

    // Starts the thread, which decodes the stream's next picture at once. The stream (opened
    // with `held` as its sound sink, or with none) must outlive this object; pictures are
    // `pictureBytes` long.
    VideoDecodeAhead(platform::VideoStream& stream, HeldVideoSound* held, size_t pictureBytes);
    // Lets the picture in hand finish, then ends the thread.
    ~VideoDecodeAhead();

    VideoDecodeAhead(const VideoDecodeAhead&) = delete;
    VideoDecodeAhead& operator=(const VideoDecodeAhead&) = delete;

    // Waits for the picture asked for last (asking for the next one when nothing is asked) and
    // gives its result; on Result::Picture the picture is swapped into `rgb` (resized to the
    // picture's length). The sound read on the way goes to `sink`. Nothing is asked for
    // afterwards: the caller asks for the next one.
    Result Take(std::vector<uint8_t>& rgb, platform::AudioSink* sink);
    // Waits for the picture asked for last, without taking it.
    Result Wait();
    // Asks for the next picture, or with `rewind` for the first one after going back to the
    // start. Only after a Take: one picture is in hand at a time.
    void Ask(bool rewind);

private:
    void Run();
    // With the lock held: asks unless a picture is asked for already; true when it asked.
    bool AskLocked(bool rewind);

    platform::VideoStream& stream_;
    HeldVideoSound* held_;
    std::vector<uint8_t> picture_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // The job in hand: asked and not yet done; its kind; what it gave.
    bool asked_ = false;
    bool rewind_ = false;
    bool done_ = false;
    Result result_ = Result::End;
    bool stop_ = false;
    std::thread thread_;
};
