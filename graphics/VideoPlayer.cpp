#include "graphics/VideoPlayer.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "app/PaneManLink.h"
#include "graphics/PixelMode.h"
#include "graphics/SoundManager.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Video.h"

DEFINE_CLASS_RECORD(VideoPlayer, LObject)

namespace {

VideoPlayer::Clock currentClock = &platform::TickCount;
VideoPlayer::SoundRoute soundRoute = VideoPlayer::SoundRoute::Unchosen;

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

// One row of red, green and blue bytes into the pixel mode, as PixelPack does it.
template <bool kRgb555>
inline void PackRowOf(const uint8_t* __restrict rgb, uint16_t* __restrict out, int32_t count) {
    for (int32_t x = 0; x < count; ++x, rgb += 3)
        out[x] = kRgb555 ? static_cast<uint16_t>((rgb[0] & 0xF8) << 7 | (rgb[1] & 0xF8) << 2 | rgb[2] >> 3)
                         : static_cast<uint16_t>((rgb[0] & 0xF8) << 8 | (rgb[1] & 0xFC) << 3 | rgb[2] >> 3);
}

void PackRowPlain(const uint8_t* rgb, uint16_t* out, int32_t count, bool rgb555) {
    rgb555 ? PackRowOf<true>(rgb, out, count) : PackRowOf<false>(rgb, out, count);
}

// Every picture of a video is packed on the main thread, beside the decoder's threads: where the
// processor has AVX2, sixteen pixels a step. Each 128-bit half takes eight pixels (24 bytes, read
// as two overlapping 16-byte loads: pixels 0-4 from the first, 5-7 from the second), and byte
// shuffles spread each colour into 16-bit lanes. Written out: the compiler vectorises the plain
// loop only at its highest optimisation level, and the default build would pack one pixel at a
// time, a third of the picture's budget.
#if defined(__x86_64__)
template <bool kRgb555>
__attribute__((target("avx2"))) void PackRowWideOf(const uint8_t* rgb, uint16_t* out, int32_t count) {
    // Byte k of a lane's colour: -1 leaves the byte zero.
#define MORVAI_LANES(a, b, c, d, e, f, g, h)                                                       \
    _mm256_setr_epi8(a, -1, b, -1, c, -1, d, -1, e, -1, f, -1, g, -1, h, -1, a, -1, b, -1, c, -1, d, -1, e, -1, f, -1, \
                     g, -1, h, -1)
    const __m256i redFirst = MORVAI_LANES(0, 3, 6, 9, 12, -1, -1, -1);
    const __m256i redSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 7, 10, 13);
    const __m256i greenFirst = MORVAI_LANES(1, 4, 7, 10, 13, -1, -1, -1);
    const __m256i greenSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 8, 11, 14);
    const __m256i blueFirst = MORVAI_LANES(2, 5, 8, 11, 14, -1, -1, -1);
    const __m256i blueSecond = MORVAI_LANES(-1, -1, -1, -1, -1, 9, 12, 15);
#undef MORVAI_LANES
    const __m256i redKeep = _mm256_set1_epi16(0xF8);
    const __m256i greenKeep = _mm256_set1_epi16(kRgb555 ? 0xF8 : 0xFC);
    const auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    int32_t x = 0;
    for (; x + 16 <= count; x += 16, rgb += 48) {
        const __m256i first = _mm256_inserti128_si256(_mm256_castsi128_si256(load(rgb)), load(rgb + 24), 1);
        const __m256i second = _mm256_inserti128_si256(_mm256_castsi128_si256(load(rgb + 8)), load(rgb + 32), 1);
        const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(first, redFirst), _mm256_shuffle_epi8(second, redSecond));
        const __m256i green =
            _mm256_or_si256(_mm256_shuffle_epi8(first, greenFirst), _mm256_shuffle_epi8(second, greenSecond));
        const __m256i blue = _mm256_or_si256(_mm256_shuffle_epi8(first, blueFirst), _mm256_shuffle_epi8(second, blueSecond));
        const __m256i packed = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(red, redKeep), kRgb555 ? 7 : 8),
                            _mm256_slli_epi16(_mm256_and_si256(green, greenKeep), kRgb555 ? 2 : 3)),
            _mm256_srli_epi16(blue, 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    PackRowOf<kRgb555>(rgb, out + x, count - x);
}

__attribute__((target("avx2"))) void PackRowWide(const uint8_t* rgb, uint16_t* out, int32_t count, bool rgb555) {
    rgb555 ? PackRowWideOf<true>(rgb, out, count) : PackRowWideOf<false>(rgb, out, count);
}
const auto PackRow = __builtin_cpu_supports("avx2") ? &PackRowWide : &PackRowPlain;
#else
const auto PackRow = &PackRowPlain;
#endif

}  // namespace

void VideoPlayer::SetClock(Clock clock) { currentClock = clock ? clock : &platform::TickCount; }

VideoPlayer::SoundRoute VideoPlayer::GetSoundRoute() { return soundRoute; }

void VideoPlayer::ResetSoundRouteForTest() { soundRoute = SoundRoute::Unchosen; }

VideoPlayer* VideoPlayer::Open(int32_t entry, uint32_t loop, uint32_t scale) {
    ChooseSoundRoute();
    DATFilePool* pool = DATFilePool::Instance();
    DATFileContainer* archive = pool ? pool->Get(kVideoSlot) : nullptr;
    auto file = std::make_unique<DATFile>();
    if (archive && archive->GetEntryCount() >= 0) file->OpenByIndex(kVideoSlot, entry);
    std::unique_ptr<platform::VideoStream> video;
    if (file->IsOpen() && file->GetData())
        video = platform::OpenVideo(file->GetData(), static_cast<size_t>(file->GetSize()), SoundSink());
    if (!video) return new VideoPlayer(0, 0, nullptr, nullptr, loop, scale);
    const int32_t width = video->Width();
    const int32_t height = video->Height();
    return new VideoPlayer(width, height, file.release(), std::move(video), loop, scale);
}

VideoPlayer::VideoPlayer(int32_t width, int32_t height, DATFile* file, std::unique_ptr<platform::VideoStream> video,
                         uint32_t loop, uint32_t scale)
    : Image(width, height, 0), file_(file), video_(std::move(video)), loop_(loop), scale_(scale) {
    if (!file_ || !video_) {
        video_.reset();
        return;
    }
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
    openTime_ = currentClock();
    // Its first picture is due now.
    PaneManLink::RequestFrame(FrameAsker::Video);
}

VideoPlayer::~VideoPlayer() {
    video_.reset();
    file_.reset();
}

uint32_t VideoPlayer::Update() {
    if (still_) return 1;
    if (!video_) return 0;
    if (frameCount_ > 0 && shown_ >= frameCount_ && loop_ && timeline_ == shown_ && !firstPicture_.empty()) {
        // The first pass is over and showed one picture throughout.
        still_ = true;
        firstPicture_ = {};
        video_.reset();
        return 1;
    }
    if (frameCount_ > 0 && shown_ >= frameCount_) {
        if (!loop_) {
            // The owner learns of the end in this frame and moves on: one more frame shows that.
            if (!endSeen_) PaneManLink::RequestFrame(FrameAsker::Video);
            endSeen_ = true;
            return 0;
        }
        if (!video_->Rewind()) {
            video_.reset();
            return 0;
        }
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
    if (!video_->NextFrame(rgb_.data())) {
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
            firstPicture_ = {};
        }
    }
    ++shown_;
    ++timeline_;
    const int64_t next = DueTime(timeline_);
    PaneManLink::RequestFrameAfter(next > elapsed ? static_cast<uint32_t>(next - elapsed) : 0);
    return 1;
}

int64_t VideoPlayer::DueTime(int64_t picture) const {
    return picture * 1000 * video_->RateDenominator() / video_->RateNumerator();
}

void VideoPlayer::CopyPicture() {
    const bool rgb555 = IsRgb555();
    const size_t stride = static_cast<size_t>(GetWidth()) * 3;
    for (int32_t y = 0; y < GetHeight(); ++y)
        PackRow(rgb_.data() + stride * static_cast<size_t>(y), GetPixels() + static_cast<size_t>(GetPitch()) * static_cast<size_t>(y),
                GetWidth(), rgb555);
    NoteContentChanged();
}
