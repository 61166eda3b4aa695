/*
 * Plays a video into a 16-bit image, one picture per due Update, timed against a clock read at the
 * open. Open picks the sound route, opens the stream on the archive file's data and builds the
 * player. Each Update first settles stills and finished passes, then takes the picture the decoder
 * has ready, packs it into the image's pixels, asks for the next one and schedules the next frame.
 * shown_ counts within a pass while timeline_ runs on through loops, and comparing the two tells
 * the first pass from later ones.
 */
#include "graphics/VideoPlayer.h"

#include <algorithm>
#include <cstring>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "app/PaneManLink.h"
#include "graphics/PixelMode.h"
#include "graphics/SoundManager.h"
#include "graphics/VideoDecodeAhead.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Video.h"

DEFINE_CLASS_RECORD(VideoPlayer, LObject)

namespace {

VideoPlayer::Clock currentClock = &platform::TickCount;
VideoPlayer::SoundRoute soundRoute = VideoPlayer::SoundRoute::Unchosen;

// Null for a route not yet chosen as well as for a dropped one; Open then gives the stream no sink
// at all.
platform::AudioSink* SoundSink() {
    switch (soundRoute) {
        case VideoPlayer::SoundRoute::Mixer: {
            // The route stays the mixer's for the run; while there is no output, nothing plays.
            SoundManager* sound = SoundManager::Instance();
            platform::SoundDevice* device = sound ? sound->GetDriver() : nullptr;
            return device ? &device->VideoSound() : nullptr;
        }
        case VideoPlayer::SoundRoute::OwnOutput:
            return platform::OpenOwnVideoSoundOutput();
        default:
            return nullptr;
    }
}

void ChooseSoundRoute() {
    if (soundRoute != VideoPlayer::SoundRoute::Unchosen) return;
    SoundManager* sound = SoundManager::Instance();
    if (sound && sound->GetDriver())
        soundRoute = VideoPlayer::SoundRoute::Mixer;
    else
        soundRoute = platform::OpenOwnVideoSoundOutput() ? VideoPlayer::SoundRoute::OwnOutput
                                                         : VideoPlayer::SoundRoute::Dropped;
}


}  // namespace

// Null puts the default clock back. A player already open keeps an openTime_ read from the earlier
// clock.
void VideoPlayer::SetClock(Clock clock) { currentClock = clock ? clock : &platform::TickCount; }

VideoPlayer::SoundRoute VideoPlayer::GetSoundRoute() { return soundRoute; }

void VideoPlayer::ResetSoundRouteForTest() { soundRoute = SoundRoute::Unchosen; }

VideoPlayer* VideoPlayer::Open(int32_t entry, uint32_t loop, uint32_t scale) {
    // Must come before SoundSink, which gives null while the route is unchosen.
    ChooseSoundRoute();
    DATFilePool* pool = DATFilePool::Instance();
    DATFileContainer* archive = pool ? pool->Get(kVideoSlot) : nullptr;
    auto file = std::make_unique<DATFile>();
    if (archive && archive->GetEntryCount() >= 0) file->OpenByIndex(kVideoSlot, entry);
    std::unique_ptr<platform::VideoStream> video;
    platform::AudioSink* sink = SoundSink();
    auto held = std::make_unique<HeldVideoSound>();
    if (file->IsOpen() && file->GetData())
        video = platform::OpenVideo(file->GetData(), static_cast<size_t>(file->GetSize()), sink ? held.get() : nullptr);
    if (!video) return new VideoPlayer(0, 0, nullptr, nullptr, nullptr, nullptr, loop, scale);
    // Read before the call below, whose arguments may be evaluated in any order, so the stream
    // could already have been moved from.
    const int32_t width = video->Width();
    const int32_t height = video->Height();
    return new VideoPlayer(width, height, file.release(), std::move(held), sink, std::move(video), loop, scale);
}

VideoPlayer::VideoPlayer(int32_t width, int32_t height, DATFile* file, std::unique_ptr<HeldVideoSound> held,
                         platform::AudioSink* sink, std::unique_ptr<platform::VideoStream> video, uint32_t loop,
                         uint32_t scale)
    : Image(width, height, 0),
      file_(file),
      held_(std::move(held)),
      sink_(sink),
      video_(std::move(video)),
      loop_(loop),
      scale_(scale) {
    if (!file_ || !video_) {
        video_.reset();
        return;
    }
    // Black until the first picture is copied, with one run of level 31 per row to make the whole
    // image opaque.
    std::fill_n(GetPixels(), static_cast<size_t>(GetPitch()) * static_cast<size_t>(GetHeight()), uint16_t{0});
    Image::AlphaFiller filler(width, height);
    filler.Begin();
    for (int32_t y = 0; y < height; ++y) {
        filler.AddRun(31, static_cast<uint16_t>(width));
        filler.EndRow();
    }
    filler.Finish(*this);
    frameCount_ = video_->FrameCount();
    rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Made last: its thread starts decoding at once and needs the picture length, three bytes a
    // pixel.
    ahead_ = std::make_unique<VideoDecodeAhead>(*video_, held_.get(), rgb_.size());
    openTime_ = currentClock();
    // Its first picture is due now.
    PaneManLink::RequestFrame(FrameAsker::Video);
}

VideoPlayer::~VideoPlayer() {
    StopDecoding();
    file_.reset();
}

// The decoder goes first, because its destructor waits for the thread that is still using the
// stream.
void VideoPlayer::StopDecoding() {
    ahead_.reset();
    video_.reset();
}

// timeline_ equals shown_ only before the first loop resets shown_; firstPicture_ is left
// non-empty only if no later picture differed.
bool VideoPlayer::FirstPassWasStill() const {
    return frameCount_ > 0 && shown_ >= frameCount_ && loop_ && timeline_ == shown_ && !firstPicture_.empty();
}

void VideoPlayer::AskNextPicture() {
    if (frameCount_ > 0 && shown_ >= frameCount_) {
        // After the last picture: the start again for a loop, unless the video turns out a still.
        if (loop_ && !FirstPassWasStill()) ahead_->Ask(true);
        return;
    }
    ahead_->Ask(false);
}

uint32_t VideoPlayer::Update() {
    // Tested before video_, which a still has given up: the other order would report a still as
    // finished.
    if (still_) return 1;
    if (!video_) return 0;
    if (FirstPassWasStill()) {
        still_ = true;
        firstPicture_ = {};
        StopDecoding();
        return 1;
    }
    if (frameCount_ > 0 && shown_ >= frameCount_) {
        if (!loop_) {
            // The owner learns of the end in this frame and moves on: one more frame shows that.
            if (!endSeen_) PaneManLink::RequestFrame(FrameAsker::Video);
            endSeen_ = true;
            return 0;
        }
        // The thread went back to the start when the last picture was taken (or, where the
        // header did not count the pictures, is sent now).
        ahead_->Ask(true);
        if (ahead_->Wait() == VideoDecodeAhead::Result::RewindFailed) {
            StopDecoding();
            return 0;
        }
        // Only the pass count restarts. With three pictures at 10 per second, the second pass
        // begins at timeline 3, due at 300 ms.
        shown_ = 0;
    }
    // Picture n of the timeline is due n / rate seconds after the open.
    const uint32_t elapsed = currentClock() - openTime_;
    const int64_t due = DueTime(timeline_);
    if (elapsed < due) {
        // The screen stays as it is until then.
        PaneManLink::RequestFrameAfter(static_cast<uint32_t>(due - elapsed));
        return 1;
    }
    // Also how the end is found when the header gave no count. If it promised 100 and 98 came,
    // frameCount_ becomes 98 and the next Update takes the end-of-pass branch.
    if (ahead_->Take(rgb_, sink_) != VideoDecodeAhead::Result::Picture) {
        // The header promised more than the data holds: what was shown is the whole video.
        frameCount_ = shown_;
        PaneManLink::RequestFrame(FrameAsker::Video);
        return loop_ ? 1 : 0;
    }
    CopyPicture();
    if (loop_ && timeline_ == shown_ && !video_->HasSound()) {
        if (shown_ == 0) {
            firstPicture_ = rgb_;
        } else if (!firstPicture_.empty() && firstPicture_ != rgb_) {
            // One mismatch settles it: the picture is stored only at shown_ 0, so it stays empty
            // from here on.
            firstPicture_ = {};
        }
    }
    ++shown_;
    ++timeline_;
    AskNextPicture();
    const int64_t next = DueTime(timeline_);
    // A late player asks for a frame at once and catches up one picture per Update, skipping none.
    PaneManLink::RequestFrameAfter(next > elapsed ? static_cast<uint32_t>(next - elapsed) : 0);
    return 1;
}

// Computed from the open each time, so rounding never adds up: at 30000/1001, picture 1 is due at
// 33 ms and picture 30 at 1001 ms.
int64_t VideoPlayer::DueTime(int64_t picture) const {
    return picture * 1000 * video_->RateDenominator() / video_->RateNumerator();
}

void VideoPlayer::CopyPicture() {
    const size_t stride = static_cast<size_t>(GetWidth()) * 3;
    for (int32_t y = 0; y < GetHeight(); ++y)
        PixelPackRow(rgb_.data() + stride * static_cast<size_t>(y),
                     GetPixels() + static_cast<size_t>(GetPitch()) * static_cast<size_t>(y), GetWidth());
    NoteContentChanged();
}
