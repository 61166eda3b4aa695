// Writers of the media formats the client plays: RIFF WAV effects, MP3 music and AVI videos
// (lossless FFV1 pictures with 16-bit PCM sound). Encoded in process with libavformat and
// libavcodec in their bit-exact modes on one thread, so the same call gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace worldgen {

// A triangle tone, interleaved over `channels`, at 22050 Hz; integer arithmetic only.
std::vector<int16_t> Tone(int hertz, int milliseconds, int channels, int amplitude = 8000);

// RIFF WAV, PCM signed 16-bit.
std::vector<uint8_t> BuildWav(const std::vector<int16_t>& samples, int channels, int rate);

// MP3 from the "libmp3lame" encoder at 64 kbit/s in the "mp3" muxer; stereo 22050 Hz input.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo);

struct VideoSpec {
    int width = 160;
    int height = 120;
    int frames = 15;
    int fps = 15;
    // Chooses the colours and the tone, so that videos can be told apart.
    int look = 0;
    bool sound = true;
    // Further sound tracks that the header declares but that carry no sound.
    int emptyTracks = 0;
    // The sound rate the header declares; the samples stay those made for 22050 Hz.
    int soundRate = 22050;
};

// The picture of frame k as height rows of width x 3 bytes (red, green, blue): a landscape
// whose colours the look chooses, with a sun that moves on from picture to picture.
std::vector<uint8_t> VideoFrameRgb(const VideoSpec& spec, int k);
// The video's sound: stereo 22050 Hz, as long as the pictures.
std::vector<int16_t> VideoSound(const VideoSpec& spec);
// AVI: "ffv1" pictures in bgr0 and, with sound, "pcm_s16le" stereo at 22050 Hz. Its header
// carries the frame count.
std::vector<uint8_t> EncodeAvi(const VideoSpec& spec);

}  // namespace worldgen
