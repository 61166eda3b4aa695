#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "graphics/PixelMode.h"
#include "graphics/SoundManager.h"
#include "graphics/VideoDecodeAhead.h"
#include "graphics/VideoPlayer.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "platform/Video.h"
#include "tests/support/SilentSound.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace {

uint32_t now = 0;
uint32_t TestClock() { return now; }
// 15 pictures a second: one is due every 66.7 ms.
constexpr uint32_t kStep = 67;

worldgen::VideoSpec SmallVideo() {
    worldgen::VideoSpec spec;
    spec.width = 36;
    spec.height = 20;
    spec.frames = 4;
    spec.look = 2;
    return spec;
}

void ExpectPicture(const VideoPlayer& player, const worldgen::VideoSpec& spec, int k) {
    ASSERT_EQ(player.GetWidth(), spec.width);
    ASSERT_EQ(player.GetHeight(), spec.height);
    const std::vector<uint8_t> rgb = worldgen::VideoFrameRgb(spec, k);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * spec.width + x) * 3];
            ASSERT_EQ(player.GetPixels()[y * player.GetPitch() + x], PixelPack(p[0], p[1], p[2]))
                << "picture " << k << " at " << x << "," << y;
        }
}

class SinkCounter final : public platform::AudioSink {
public:
    size_t frames = 0;
    void Push(const int16_t*, size_t count) override { frames += count; }
    void Clear() override {}
};

// An output that only offers its video sound sink.
class SinkOnlySound final : public testsupport::SilentSound {
public:
    SinkCounter sink;
    platform::AudioSink& VideoSound() override { return sink; }
};

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoPlayer::SetClock(&TestClock);
        now = 5000;
        const std::vector<uint8_t> small = worldgen::EncodeAvi(SmallVideo());
        worldgen::VideoSpec wide;
        wide.width = 2050;
        wide.height = 8;
        wide.frames = 1;
        wide.sound = false;
        std::vector<uint8_t> garbage(3000);
        for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
        // A whole header without any picture data: nothing decodes.
        const std::string text(small.begin(), small.end());
        ASSERT_NE(text.find("movi"), std::string::npos);
        std::vector<uint8_t> cut(small.begin(), small.begin() + static_cast<long>(text.find("movi") + 4));
        dir_.WriteFile("real.avi", std::string(small.begin(), small.end()));
        const std::string real = dir_.Join("real.avi");
        worldgen::ArchiveWriter video;
        video.Add("00.avi", small);
        video.Add("01.bin", garbage);
        video.Add("02.avi", worldgen::EncodeAvi(wide));
        video.Add("03.txt", Bytes("ffconcat version 1.0\nfile '" + real + "'\n"));
        video.Add("04.m3u8", Bytes("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + real + "\n#EXT-X-ENDLIST\n"));
        video.Add("05.avi", {});
        video.Add("06.avi", cut);
        video.WriteTo(dir_.Join("Video.dat"));
        pool_ = std::make_unique<DATFilePool>();
        ASSERT_TRUE(pool_->Open(VideoPlayer::kVideoSlot, platform::FromUtf8(dir_.Join("Video.dat")), true));
    }
    void TearDown() override { VideoPlayer::SetClock(nullptr); }

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    testsupport::TempDir dir_;
    std::unique_ptr<DATFilePool> pool_;
};

TEST_F(VideoPlayerTest, PlaysEveryPictureExactlyOnceAtItsTimeInBothModes) {
    const worldgen::VideoSpec spec = SmallVideo();
    for (uint32_t mode : {PixelMode::Rgb555, PixelMode::Rgb565}) {
        SCOPED_TRACE(mode);
        PixelModeScope scope(mode);
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(0, 0, 0));
        ASSERT_EQ(player->GetWidth(), spec.width);
        ASSERT_TRUE(player->HasValidRuns());
        for (int k = 0; k < spec.frames; ++k) {
            EXPECT_EQ(player->Update(), 1u);
            EXPECT_EQ(player->GetCurrentFrame(), k + 1);
            ExpectPicture(*player, spec, k);
            // Not due yet: the same picture stays; after the last one the video has finished.
            now += kStep / 2;
            EXPECT_EQ(player->Update(), k + 1 < spec.frames ? 1u : 0u);
            EXPECT_EQ(player->GetCurrentFrame(), k + 1);
            now += kStep - kStep / 2;
        }
        EXPECT_EQ(player->Update(), 0u);
        EXPECT_EQ(player->Update(), 0u);
        ExpectPicture(*player, spec, spec.frames - 1);
    }
}

TEST_F(VideoPlayerTest, LoopingStartsAgainFromTheFirstPictureAndNeverFinishes) {
    const worldgen::VideoSpec spec = SmallVideo();
    std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(0, 1, 1));
    EXPECT_EQ(player->GetScale(), 1u);
    std::vector<int> seen;
    for (int i = 0; i < 3 * spec.frames; ++i, now += kStep) {
        ASSERT_EQ(player->Update(), 1u);
        seen.push_back(player->GetCurrentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    ExpectPicture(*player, spec, spec.frames - 1);
    ASSERT_EQ(player->Update(), 1u);
    ExpectPicture(*player, spec, 0);
}

TEST_F(VideoPlayerTest, EntriesThatDoNotPlayGiveTheEmptyFinishedPlayer) {
    // 1 garbage, 2 too wide, 3 and 4 playlists naming a real video, 5 empty, 6 cut short,
    // 7 and -1 no entry.
    for (int entry : {1, 2, 3, 4, 5, 6, 7, -1}) {
        SCOPED_TRACE(entry);
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(entry, 1, 0));
        EXPECT_EQ(player->GetWidth(), 0);
        EXPECT_EQ(player->GetHeight(), 0);
        EXPECT_EQ(player->Update(), 0u);
    }
}

TEST_F(VideoPlayerTest, SoundRouteIsChosenOncePerRun) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    VideoPlayer::ResetSoundRouteForTest();
    {
        SoundManager silent(nullptr);
        std::unique_ptr<VideoPlayer>(VideoPlayer::Open(0, 0, 0));
    }
    // SDL's dummy driver opens an output of the video's own.
    EXPECT_EQ(VideoPlayer::GetSoundRoute(), VideoPlayer::SoundRoute::OwnOutput);
    {
        auto device = std::make_unique<SinkOnlySound>();
        SinkCounter& sink = device->sink;
        SoundManager sound(std::move(device));
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(0, 0, 0));
        for (int k = 0; k < 4; ++k, now += kStep) player->Update();
        EXPECT_EQ(VideoPlayer::GetSoundRoute(), VideoPlayer::SoundRoute::OwnOutput);
        EXPECT_EQ(sink.frames, 0u);
    }

    VideoPlayer::ResetSoundRouteForTest();
    {
        auto device = std::make_unique<SinkOnlySound>();
        SinkCounter& sink = device->sink;
        SoundManager sound(std::move(device));
        std::unique_ptr<VideoPlayer> player(VideoPlayer::Open(0, 0, 0));
        for (int k = 0; k < 4; ++k, now += kStep) player->Update();
        EXPECT_EQ(VideoPlayer::GetSoundRoute(), VideoPlayer::SoundRoute::Mixer);
        // The whole sound of four pictures at 15 a second, converted to 22050 Hz.
        EXPECT_GE(sink.frames, 22050u * 3 / 15);
    }
    std::unique_ptr<VideoPlayer>(VideoPlayer::Open(0, 0, 0));
    EXPECT_EQ(VideoPlayer::GetSoundRoute(), VideoPlayer::SoundRoute::Mixer);
}

// Numbering against a decoder that says it has `count` pictures but holds `real`.
class FakeVideo final : public platform::VideoStream {
public:
    FakeVideo(int32_t count, int32_t real, bool canRewind) : count_(count), real_(real), canRewind_(canRewind) {}
    int32_t Width() const override { return 2; }
    int32_t Height() const override { return 1; }
    int32_t FrameCount() const override { return count_; }
    int32_t RateNumerator() const override { return 10; }
    int32_t RateDenominator() const override { return 1; }
    bool NextFrame(uint8_t* rgb) override {
        if (next_ >= real_) return false;
        if (decoded) ++*decoded;
        ++next_;
        std::fill_n(rgb, 6, static_cast<uint8_t>(still ? 8 : 8 * next_));
        return true;
    }
    bool Rewind() override {
        next_ = 0;
        return canRewind_;
    }
    bool HasSound() const override { return sound; }

    // Every picture alike; with sound; where the pictures decoded are counted.
    bool still = false;
    bool sound = false;
    int* decoded = nullptr;

private:
    int32_t count_, real_, next_ = 0;
    bool canRewind_;
};

// A silent loop whose pictures are all alike keeps its picture and decodes nothing after its
// first pass; one with sound, or with pictures that differ, plays on (and has the picture after
// the last one shown decoded ahead).
TEST_F(VideoPlayerTest, ASilentStillLoopDecodesOnlyItsFirstPass) {
    PixelModeScope scope(PixelMode::Rgb565);
    const struct {
        bool still, sound;
        int decoded;
    } cases[] = {{true, false, 3}, {true, true, 10}, {false, false, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "still " << c.still << " sound " << c.sound);
        int decoded = 0;
        auto video = std::make_unique<FakeVideo>(3, 3, true);
        video->still = c.still;
        video->sound = c.sound;
        video->decoded = &decoded;
        {
            VideoPlayer player(2, 1, new DATFile(), nullptr, nullptr, std::move(video), 1, 0);
            for (int i = 0; i < 9; ++i, now += 100) {
                EXPECT_EQ(player.Update(), 1u);
                EXPECT_EQ(player.GetPixels()[0] >> 11, c.still ? 1 : i % 3 + 1);
            }
        }
        EXPECT_EQ(decoded, c.decoded);
    }
}

TEST_F(VideoPlayerTest, NumberingFollowsTheHeaderUntilTheDataEnds) {
    PixelModeScope scope(PixelMode::Rgb565);
    const struct {
        int32_t count, real;
        uint32_t loop;
        bool canRewind;
        std::vector<int> frames;  // the picture after each Update; 0 marks a report of 0
    } cases[] = {
        {3, 3, 0, true, {1, 2, 3, 0, 0}},
        {3, 3, 1, true, {1, 2, 3, 1, 2, 3, 1}},
        // A header that promises more: the data's end is the video's end.
        {5, 2, 0, true, {1, 2, 0, 0}},
        {5, 2, 1, true, {1, 2, 2, 1, 2, 1, 2}},
        // No count in the header: the data decides.
        {0, 2, 0, true, {1, 2, 0, 0}},
        // A video that cannot go back finishes instead of looping.
        {2, 2, 1, false, {1, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.real << " loop " << c.loop);
        auto file = std::make_unique<DATFile>();
        VideoPlayer player(2, 1, file.release(), nullptr, nullptr, std::make_unique<FakeVideo>(c.count, c.real, c.canRewind),
                           c.loop, 0);
        std::vector<int> seen;
        for (size_t i = 0; i < c.frames.size(); ++i, now += 100) {
            const uint32_t playing = player.Update();
            seen.push_back(playing ? player.GetPixels()[0] >> 11 : 0);
        }
        EXPECT_EQ(seen, c.frames);
    }
}

// Pictures numbered from 1, each read with 5 frames of sound, 3 in all.
class SoundingVideo final : public platform::VideoStream {
public:
    explicit SoundingVideo(platform::AudioSink* sink) : sink_(sink) {}
    int32_t Width() const override { return 2; }
    int32_t Height() const override { return 1; }
    int32_t FrameCount() const override { return 3; }
    int32_t RateNumerator() const override { return 10; }
    int32_t RateDenominator() const override { return 1; }
    bool NextFrame(uint8_t* rgb) override {
        if (next_ == 3) return false;
        const int16_t sound[10] = {};
        sink_->Push(sound, 5);
        std::fill_n(rgb, 6, static_cast<uint8_t>(++next_));
        return true;
    }
    bool Rewind() override {
        next_ = 0;
        return true;
    }

private:
    platform::AudioSink* sink_;
    uint8_t next_ = 0;
};

// The thread decodes the next picture ahead; its sound reaches the sink only with the picture,
// and going back to the start gives the first picture again.
TEST(VideoDecodeAheadTest, SoundWaitsForItsPictureAndRewindStartsOver) {
    HeldVideoSound held;
    SinkCounter sink;
    SoundingVideo video(&held);
    VideoDecodeAhead ahead(video, &held, 6);
    std::vector<uint8_t> rgb;
    for (uint8_t k = 1; k <= 3; ++k) {
        ASSERT_EQ(ahead.Take(rgb, &sink), VideoDecodeAhead::Result::Picture);
        EXPECT_EQ(rgb, std::vector<uint8_t>(6, k));
        EXPECT_EQ(sink.frames, 5u * k);
        ahead.Ask(false);
        // The next one decoded, its sound still held.
        ahead.Wait();
        EXPECT_EQ(sink.frames, 5u * k);
    }
    EXPECT_EQ(ahead.Take(rgb, &sink), VideoDecodeAhead::Result::End);
    EXPECT_EQ(rgb, std::vector<uint8_t>(6, 3));
    ahead.Ask(true);
    ASSERT_EQ(ahead.Take(rgb, &sink), VideoDecodeAhead::Result::Picture);
    EXPECT_EQ(rgb, std::vector<uint8_t>(6, 1));
    EXPECT_EQ(sink.frames, 20u);
}

TEST(VideoFormatsTest, BinkAndTheTestWorldsFormatsAreBuiltIn) { EXPECT_TRUE(platform::VideoFormatsAvailable()); }

// The stream analysis opens a decoder per declared stream: a header that declares more streams
// than a video may have is refused, one at the limit still plays.
TEST(VideoStreamsTest, MoreStreamsThanTheLimitDoNotOpen) {
    worldgen::VideoSpec spec = SmallVideo();
    // The picture and the sound are two streams.
    for (int empty : {platform::kMaxVideoStreams - 2, platform::kMaxVideoStreams - 1}) {
        spec.emptyTracks = empty;
        const std::vector<uint8_t> bytes = worldgen::EncodeAvi(spec);
        const bool opens = platform::OpenVideo(bytes.data(), bytes.size(), nullptr) != nullptr;
        EXPECT_EQ(opens, 2 + empty <= platform::kMaxVideoStreams) << empty;
    }
}

// A damaged header's rate of a few hertz would make the converter write thousands of frames per
// frame read: such sound is dropped while the pictures play; a plain rate plays.
TEST(VideoSoundRateTest, SoundAtAnImplausibleRateIsDroppedAndThePicturesStillPlay) {
    worldgen::VideoSpec spec = SmallVideo();
    for (const auto& [rate, played] : {std::pair{22050, true}, std::pair{1000, false}}) {
        spec.soundRate = rate;
        const std::vector<uint8_t> bytes = worldgen::EncodeAvi(spec);
        SinkCounter sink;
        std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(bytes.data(), bytes.size(), &sink);
        ASSERT_NE(video, nullptr) << rate;
        std::vector<uint8_t> rgb(static_cast<size_t>(video->Width()) * static_cast<size_t>(video->Height()) * 3);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(video->NextFrame(rgb.data())) << rate << " " << k;
        EXPECT_EQ(sink.frames > 0, played) << rate;
    }
}

// Harnesses lower the largest picture side; a video above it does not open, and raising the
// limit again (never above the client's) lets it open.
TEST(VideoSideLimitTest, ALoweredLimitRefusesLargerPictures) {
    const worldgen::VideoSpec spec = SmallVideo();
    const std::vector<uint8_t> bytes = worldgen::EncodeAvi(spec);
    platform::SetVideoSideLimit(spec.width - 1);
    EXPECT_EQ(platform::OpenVideo(bytes.data(), bytes.size(), nullptr), nullptr);
    platform::SetVideoSideLimit(platform::kMaxVideoSide + 1000);
    EXPECT_NE(platform::OpenVideo(bytes.data(), bytes.size(), nullptr), nullptr);
}

}  // namespace

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A Bink video of one 16 x 16 key picture made of `picture`; its header declares the file
// `declared` bytes long, which sizes the picture's index entry (the real length when 0).
std::vector<uint8_t> BinkVideo(const std::vector<uint8_t>& picture, uint32_t declared) {
    constexpr uint32_t kStart = 48;
    const uint32_t real = kStart + static_cast<uint32_t>(picture.size());
    std::vector<uint8_t> out = {'B', 'I', 'K', 'i'};
    PutLe32(out, (declared ? declared : real) - 8);
    // Pictures, the largest, a word the reader skips, width, height, rate, flags, sound tracks.
    for (uint32_t value : {1u, static_cast<uint32_t>(picture.size()), 1u, 16u, 16u, 15u, 1u, 0u, 0u}) PutLe32(out, value);
    PutLe32(out, kStart | 1);  // where the picture starts, marked a key picture
    out.insert(out.end(), picture.begin(), picture.end());
    return out;
}

// The library's largest single allocation, restored on the way out.
class AllocationCap {
public:
    explicit AllocationCap(size_t bytes) { av_max_alloc(bytes); }
    ~AllocationCap() { av_max_alloc(INT_MAX); }
};

}  // namespace

// The demuxer allocates a packet at its index size before reading it: an index that declares
// megabytes over a few bytes of data must cost the few bytes. Under a 1 MB allocation cap, a
// picture declared 4 MB long opens and decodes like the same picture declared at its size.
TEST(VideoIndexTest, APictureDeclaredPastTheDataCostsOnlyTheBytesThere) {
    // Blank picture data decodes (to the blank picture).
    const std::vector<uint8_t> picture(64, 0);
    const std::vector<uint8_t> plain = BinkVideo(picture, 0);
    std::unique_ptr<platform::VideoStream> reference = platform::OpenVideo(plain.data(), plain.size(), nullptr);
    ASSERT_NE(reference, nullptr);
    std::vector<uint8_t> expected(16 * 16 * 3);
    ASSERT_TRUE(reference->NextFrame(expected.data()));
    const AllocationCap cap(1 << 20);
    for (uint32_t declared : {0u, 4u << 20, 1u << 29}) {
        const std::vector<uint8_t> bytes = BinkVideo(picture, declared);
        std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(bytes.data(), bytes.size(), nullptr);
        ASSERT_NE(video, nullptr) << declared;
        std::vector<uint8_t> rgb(expected.size());
        EXPECT_TRUE(video->NextFrame(rgb.data())) << declared;
        EXPECT_EQ(rgb, expected) << declared;
        EXPECT_FALSE(video->NextFrame(rgb.data())) << declared;
    }
}

// Only the allowed decoders ever read an entry: a picture stream of another codec does not open,
// and a sound track of another codec is left out while the pictures play.
TEST(VideoCodecsTest, OnlyTheAllowedDecodersRun) {
    const std::vector<uint8_t> plain = worldgen::EncodeAvi(SmallVideo());
    const std::string text(plain.begin(), plain.end());
    // The picture codec's four letters stand in the stream header and the picture format.
    std::vector<uint8_t> otherPictures = plain;
    size_t found = 0;
    for (size_t at = text.find("FFV1"); at != std::string::npos; at = text.find("FFV1", at + 4), ++found)
        std::memcpy(&otherPictures[at], "MJPG", 4);
    ASSERT_EQ(found, 2u);
    // The sound format's tag opens the sound stream's format chunk: 1 (PCM) becomes 0x55 (MP3).
    std::vector<uint8_t> otherSound = plain;
    const size_t format = text.find("strf", text.find("auds"));
    ASSERT_NE(format, std::string::npos);
    ASSERT_EQ(otherSound[format + 8], 1);
    otherSound[format + 8] = 0x55;
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        bool opens, sound;
    } cases[] = {{"allowed", plain, true, true}, {"other pictures", otherPictures, false, false}, {"other sound", otherSound, true, false}};
    for (const auto& c : cases) {
        SinkCounter sink;
        std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(c.bytes.data(), c.bytes.size(), &sink);
        ASSERT_EQ(video != nullptr, c.opens) << c.name;
        if (video) {
            EXPECT_EQ(video->HasSound(), c.sound) << c.name;
        }
    }
}
