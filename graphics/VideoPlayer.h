// A video from the Video archive shown as an opaque image: the owner calls Update once per
// drawn frame and draws the image like any other. Pictures are shown at the video's own rate,
// at most one per Update, so each one is shown once; the video's sound joins the mixer's output.
// The next picture is decoded on a thread of the player's own between Updates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Image.h"
#include "graphics/Screen.h"

class DATFile;
class HeldVideoSound;
class VideoDecodeAhead;

namespace platform {
class AudioSink;
class VideoStream;
}  // namespace platform

class VideoPlayer : public Image {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kVideoSlot = 9;

    // Entry `entry` of the Video archive. An entry that does not open or decode gives an empty
    // (0 x 0) player that has finished at once. `scale` is kept and has no effect here.
    static VideoPlayer* Open(int32_t entry, uint32_t loop, uint32_t scale);

    // Takes the file and the video; without either the player is empty. The video was opened
    // with `held` as its sound sink (or with none): what it holds reaches `sink` as the pictures
    // it came with are shown.
    VideoPlayer(int32_t width, int32_t height, DATFile* file, std::unique_ptr<HeldVideoSound> held,
                platform::AudioSink* sink, std::unique_ptr<platform::VideoStream> video, uint32_t loop, uint32_t scale);
    ~VideoPlayer() override;

    // 1 while the video plays (whether or not a new picture was copied), 0 once it has finished
    // (the image keeps the last picture) or when it has no video. A looping video starts again
    // from its first picture and never reports 0. While it plays it asks for the frame at which
    // its next picture is due; the screen need not be drawn before. A looping video without
    // sound whose first pass showed one picture throughout is a still: it keeps that picture
    // and decodes nothing more.
    uint32_t Update();

    // Pictures shown since the start or the last loop; 0 before the first.
    int32_t GetCurrentFrame() const { return shown_; }
    uint32_t GetScale() const { return scale_; }

    // Milliseconds of the clock the pictures are timed by; tests put their own.
    using Clock = uint32_t (*)();
    static void SetClock(Clock clock);

    // Where video sound goes, chosen at the first video of the run: into the sound manager's
    // output, or, when it had none, to an output of its own, or nowhere when none opens.
    enum class SoundRoute { Unchosen, Mixer, OwnOutput, Dropped };
    static SoundRoute GetSoundRoute();
    static void ResetSoundRouteForTest();

private:
    void CopyPicture();
    // A looping silent video whose first pass is over and showed one picture throughout.
    bool FirstPassWasStill() const;
    // Has the decoding thread start on the picture the next due Update takes.
    void AskNextPicture();
    void StopDecoding();
    // Milliseconds after the open at which picture n of the timeline is due.
    int64_t DueTime(int64_t picture) const;

    std::unique_ptr<DATFile> file_;
    // Declared before the video that pushes into it, the decoder after: each goes after its user.
    std::unique_ptr<HeldVideoSound> held_;
    platform::AudioSink* sink_ = nullptr;
    std::unique_ptr<platform::VideoStream> video_;
    std::unique_ptr<VideoDecodeAhead> ahead_;
    uint32_t loop_;
    uint32_t scale_;
    int32_t frameCount_ = 0;
    int32_t shown_ = 0;
    bool endSeen_ = false;
    // The first pass of a silent looping video: its first picture, while every later one has
    // matched it; then whether the video is a still.
    std::vector<uint8_t> firstPicture_;
    bool still_ = false;
    // Pictures shown since the video was opened, loops included: the timeline.
    int64_t timeline_ = 0;
    uint32_t openTime_ = 0;
    std::vector<uint8_t> rgb_;
    // The drawers of a video step it as they draw.
    Screen::WholeFrames wholeFrames_;
};
