// Videos held in memory (entries of the mapped Video archive), decoded picture by picture into
// rows of red, green and blue bytes, their sound converted to the mixer's 22050 Hz 16-bit
// stereo. Only the "bink" and "avi" containers (told by their first bytes) and their codecs are
// read; the reader never opens any other file, whatever the data names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class AudioSink;

// The largest picture side played; larger videos do not open.
constexpr int32_t kMaxVideoSide = 2048;
// The most streams (the picture and its sound tracks) a video may declare; more do not open.
constexpr int32_t kMaxVideoStreams = 8;

class VideoStream {
public:
    virtual ~VideoStream() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Pictures in the container's header; 0 when it does not say.
    virtual int32_t FrameCount() const = 0;
    // Pictures per second as numerator / denominator, both above 0.
    virtual int32_t RateNumerator() const = 0;
    virtual int32_t RateDenominator() const = 0;
    // Decodes the next picture into height rows of width x 3 bytes; the sound read on the way
    // goes to the sink. False after the last picture and on damaged data.
    virtual bool NextFrame(uint8_t* rgb) = 0;
    // Back to the first picture.
    virtual bool Rewind() = 0;
    // Its sound is decoded along with the pictures (it has sound, and a sink to play it).
    virtual bool HasSound() const { return false; }
};

// Null when the data is not a video of the allowed kinds whose first picture decodes, or its
// pictures are larger than kMaxVideoSide. The data must outlive the stream; `sound` (null to
// drop the sound) must too.
std::unique_ptr<VideoStream> OpenVideo(const uint8_t* data, size_t size, AudioSink* sound);

// Threads each video decoder starts (4 unless set). For harnesses that open many small videos,
// where starting threads costs more than decoding; the client never changes it.
void SetVideoDecoderThreads(int threads);

// The largest picture side opened (kMaxVideoSide unless set, never above it). For harnesses that
// feed damaged headers, where zeroing buffers for large pictures costs more than the decoding;
// the client never changes it.
void SetVideoSideLimit(int32_t side);

// True when every container and codec the reader allows is built into the libraries.
bool VideoFormatsAvailable();

}  // namespace platform
