/*
 * Synthesizes tones and landscape pictures and encodes them as WAV, MP3 or AVI bytes in memory.
 * WAV is written by hand; the other two go through Muxer, which wraps FFmpeg's container and
 * encoders. Its calls have a fixed order: add all streams, begin, encode frames, then finish,
 * which drains the encoders and returns the bytes. FFmpeg failures become std::runtime_error, and
 * destructors release what was opened by then.
 */
#include "tools/worldgen/lib/MediaWriters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace worldgen {

namespace {

// Tone samples at this rate, and the MP3 encoder and the sharing of sound among video frames count
// in it.
constexpr int kRate = 22050;

// FFmpeg reports failure as a negative number; zero and positive results pass.
void Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(std::string("media writer: ") + what);
}

// Hands the pointer back so that an allocation can be checked inside an expression.
template <typename T>
T* Checked(T* pointer, const char* what) {
    if (!pointer) throw std::runtime_error(std::string("media writer: ") + what);
    return pointer;
}

// A seekable in-memory output, so that muxers can go back and complete their headers.
struct MemoryOutput {
    std::vector<uint8_t> bytes;
    int64_t position = 0;

    static int Write(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<MemoryOutput*>(opaque);
        // Bytes are overwritten in place, and the vector grows just when the write passes its end.
        // Four bytes written at position 4 of 100 leave the size at 100 and the position at 8.
        const size_t end = static_cast<size_t>(self->position) + static_cast<size_t>(size);
        if (self->bytes.size() < end) self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->position, data, static_cast<size_t>(size));
        self->position = static_cast<int64_t>(end);
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryOutput*>(opaque);
        // This request asks for the size alone, so the position must not move.
        if (whence & AVSEEK_SIZE) return static_cast<int64_t>(self->bytes.size());
        // The mask strips extra flag bits that FFmpeg may add to the seek mode.
        const int64_t base = (whence & 3) == SEEK_CUR ? self->position
                             : (whence & 3) == SEEK_END ? static_cast<int64_t>(self->bytes.size())
                                                        : 0;
        if (base + offset < 0) return -1;
        // A position past the end is allowed; the next write fills the gap with zeros.
        self->position = base + offset;
        return self->position;
    }
};

// One muxer writing into memory, with its streams' encoders.
class Muxer {
public:
    explicit Muxer(const char* format) {
        Check(avformat_alloc_output_context2(&context_, nullptr, format, nullptr), "muxer");
        // Keeps version strings out of the file, so that equal input gives equal bytes with the
        // same libraries.
        context_->flags |= AVFMT_FLAG_BITEXACT;
        constexpr int kBuffer = 1 << 16;
        // FFmpeg may free or replace this buffer, so it has to come from av_malloc.
        auto* buffer = static_cast<uint8_t*>(Checked(av_malloc(kBuffer), "buffer"));
        context_->pb = Checked(avio_alloc_context(buffer, kBuffer, 1, &output_, nullptr, MemoryOutput::Write,
                                                  MemoryOutput::Seek),
                               "io");
    }
    ~Muxer() {
        for (AVCodecContext*& codec : codecs_) avcodec_free_context(&codec);
        if (context_->pb) {
            // The buffer is freed through the context, as it may no longer be the one first
            // allocated. Freeing the context does not free it.
            av_freep(&context_->pb->buffer);
            avio_context_free(&context_->pb);
        }
        avformat_free_context(context_);
    }
    // The I/O context holds the address of output_, and the codecs are owned by raw pointers, so a
    // copy would write to the wrong object and free twice.
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    // Opens an encoder configured by `setup` and a stream for it; returns the stream index.
    template <typename Setup>
    int AddStream(const char* encoderName, Setup setup) {
        const AVCodec* encoder = Checked(avcodec_find_encoder_by_name(encoderName), encoderName);
        AVCodecContext* codec = Checked(avcodec_alloc_context3(encoder), "codec");
        // Stored at once, so the destructor frees it if a later step throws. Each stream adds one
        // codec, which keeps the stream index valid as an index into codecs_.
        codecs_.push_back(codec);
        codec->flags |= AV_CODEC_FLAG_BITEXACT;
        // One thread keeps the encoder's output independent of the machine's core count.
        codec->thread_count = 1;
        // Some containers store codec headers once for the file instead of in the packets; the
        // encoder must know this before it opens.
        if (context_->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        setup(*codec, &options);
        const int opened = avcodec_open2(codec, encoder, &options);
        // Freed before the result is checked, so a failed opening does not leak the options.
        av_dict_free(&options);
        Check(opened, encoderName);
        AVStream* stream = Checked(avformat_new_stream(context_, nullptr), "stream");
        // Copied after opening, because the encoder fills in its header data then.
        Check(avcodec_parameters_from_context(stream->codecpar, codec), "parameters");
        stream->time_base = codec->time_base;
        return stream->index;
    }
    AVCodecContext& Codec(int stream) { return *codecs_[static_cast<size_t>(stream)]; }

    // Needs all streams in place, and must run before the first frame. Writing the header may
    // replace the streams' time bases.
    void Begin() {
        AVDictionary* options = nullptr;
        const int written = avformat_write_header(context_, &options);
        av_dict_free(&options);
        Check(written, "header");
    }
    // Sends a frame (null flushes) and writes every packet it gives.
    void Encode(int stream, const AVFrame* frame) {
        AVCodecContext& codec = Codec(stream);
        Check(avcodec_send_frame(&codec, frame), "encode");
        AVPacket* packet = Checked(av_packet_alloc(), "packet");
        // A frame may yield no packet or several. The loop ends when the encoder wants more input
        // or, after a flush, has given its last packet.
        while (avcodec_receive_packet(&codec, packet) == 0) {
            // Times leave the encoder in its own units, while the muxer reads them in the
            // stream's, which may differ.
            av_packet_rescale_ts(packet, codec.time_base, context_->streams[stream]->time_base);
            packet->stream_index = stream;
            // The muxer takes over the packet's data and leaves it blank, so the same packet can
            // be used again.
            const int written = av_interleaved_write_frame(context_, packet);
            if (written < 0) {
                av_packet_free(&packet);
                Check(written, "write");
            }
        }
        av_packet_free(&packet);
    }
    // Call it once, as the last step: drained encoders accept no more frames. Delayed packets must
    // be out before the trailer, and the flush moves the last buffered bytes into output_.
    std::vector<uint8_t> Finish() {
        for (size_t i = 0; i < codecs_.size(); ++i) Encode(static_cast<int>(i), nullptr);
        Check(av_write_trailer(context_), "trailer");
        avio_flush(context_->pb);
        return output_.bytes;
    }

private:
    AVFormatContext* context_ = nullptr;
    MemoryOutput output_;
    std::vector<AVCodecContext*> codecs_;
};

// Owns a frame, so it is released even when an encoding step throws.
struct FramePtr {
    AVFrame* frame = Checked(av_frame_alloc(), "frame");
    ~FramePtr() { av_frame_free(&frame); }
};

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A hill line: the height above the base line at x, a rounded wave of the given period.
int HillLift(int x, int period, int shift, int amplitude) {
    // The second modulo keeps the phase from 0 to period - 1 even when x + shift is negative.
    const int phase = ((x + shift) % period + period) % period;
    const int half = period / 2;
    // Folding gives two humps per period. With a period of 400, phases 100 and 300 both give d =
    // 100 and the full amplitude, while phases 0 and 200 give 0.
    const int d = phase < half ? phase : period - phase;  // 0..half
    // A parabola over each half period: 0 at the ends, the amplitude at the middle.
    return amplitude * 4 * d * (half - d) / std::max(half * half, 1);
}

}  // namespace

std::vector<int16_t> Tone(int hertz, int milliseconds, int channels, int amplitude) {
    const int count = kRate * milliseconds / 1000;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(count) * static_cast<size_t>(channels));
    // The phase is computed in 64 bits because the product outgrows 32: sample 3000 at 300 Hz
    // times 65536 is about 59 billion.
    for (int i = 0; i < count; ++i) {
        // Phase in 1/65536 of a period.
        const int64_t phase = (int64_t{i} * hertz * 65536 / kRate) & 0xFFFF;
        // A triangle wave: phase 0 gives -32768, 16384 gives 0 and 32768 gives the peak, from
        // which it falls again.
        const int64_t triangle = phase < 32768 ? phase * 2 - 32768 : 98304 - phase * 2;  // -32768..32768
        // Fade in and out over 5 ms so tones do not click.
        const int ramp = std::min({i, count - 1 - i, kRate / 200});
        // The ramp counts up to 110 samples, so sample 55 has half its level and the first and
        // last samples are 0.
        const int64_t value = triangle * amplitude / 32768 * ramp / (kRate / 200);
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(value));
    }
    return out;
}

// Expects interleaved samples, so the data size already covers all channels.
std::vector<uint8_t> BuildWav(const std::vector<int16_t>& samples, int channels, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows the first eight bytes: 4 for the form name, 24 for the format chunk and
    // 8 for the data chunk's head, then the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, static_cast<uint32_t>(channels), 2);
    PutLE(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per sample frame: mono at 22050 gives 44100 and 2.
    PutLE(out, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLE(out, static_cast<uint32_t>(channels * 2), 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
    return out;
}

// Takes interleaved left and right samples; an odd one at the end is dropped by the halving.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& stereo) {
    Muxer muxer("mp3");
    const int audio = muxer.AddStream("libmp3lame", [](AVCodecContext& codec, AVDictionary**) {
        codec.sample_rate = kRate;
        codec.sample_fmt = AV_SAMPLE_FMT_S16P;
        codec.bit_rate = 64000;
        av_channel_layout_default(&codec.ch_layout, 2);
        codec.time_base = AVRational{1, kRate};
    });
    muxer.Begin();
    AVCodecContext& codec = muxer.Codec(audio);
    const size_t total = stereo.size() / 2;
    FramePtr frame;
    // The encoder sets its frame size when it opens. The last frame may be shorter, so the tune
    // needs no padding.
    for (size_t start = 0; start < total; start += static_cast<size_t>(codec.frame_size)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(codec.frame_size), total - start));
        // Unreferencing also clears the fields, so format, rate, layout and count are set again
        // each time, before the buffer that depends on them is allocated.
        av_frame_unref(frame.frame);
        frame.frame->nb_samples = n;
        frame.frame->format = codec.sample_fmt;
        frame.frame->sample_rate = kRate;
        Check(av_channel_layout_copy(&frame.frame->ch_layout, &codec.ch_layout), "layout");
        Check(av_frame_get_buffer(frame.frame, 0), "samples");
        // The encoder wants one plane per channel, so the interleaved pairs are split here.
        for (int c = 0; c < 2; ++c) {
            auto* plane = reinterpret_cast<int16_t*>(frame.frame->data[c]);
            for (int i = 0; i < n; ++i) plane[i] = stereo[(start + static_cast<size_t>(i)) * 2 + static_cast<size_t>(c)];
        }
        frame.frame->pts = static_cast<int64_t>(start);
        muxer.Encode(audio, frame.frame);
    }
    return muxer.Finish();
}

std::vector<uint8_t> VideoFrameRgb(const VideoSpec& spec, int k) {
    const int w = std::max(spec.width, 1);
    const int h = std::max(spec.height, 1);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // A landscape: a sky that lightens to the horizon, a sun that crosses it from picture to
    // picture, far and near hills; the look chooses the time of day.
    const int look = std::abs(spec.look);
    // The different divisors vary the colours from look to look: look 7 gives 50, 100, 160.
    const int sky[3] = {20 + 30 * (look % 3), 40 + 20 * (look % 4), 110 + 25 * (look % 5)};
    const int far[3] = {60 + 10 * (look % 3), 80 + 12 * (look % 2), 110};
    const int near[3] = {40 + 25 * (look % 2), 100 + 15 * (look % 3), 50};
    const int frames = std::max(spec.frames, 1);
    // In a clip of 15 frames 800 wide, the sun moves from x = 88 to x = 711.
    const int sunX = w * (2 + k) / (frames + 3);
    // The sun is highest halfway through: at a height of 600 it stands at y = 230 in frame 0 and
    // at 183 in frame 7.
    const int sunY = h * 3 / 10 + h * std::abs(2 * k - frames) / (frames * 12);
    const int sunR = std::max(h / 10, 2);
    const int farBase = h * 58 / 100;
    const int nearBase = h * 74 / 100;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            int c[3];
            const int farTop = farBase - HillLift(x, std::max(w / 2, 2), look * 37, h / 7);
            const int nearTop = nearBase - HillLift(x, std::max(w / 3, 2), w / 5 + look * 53, h / 9);
            // Tested from front to back, so near hills cover far ones and both cover the sun.
            if (y >= nearTop) {
                const int shade = (y - nearTop) * 40 / std::max(h - nearTop, 1);
                for (int i = 0; i < 3; ++i) c[i] = near[i] - shade;
            } else if (y >= farTop) {
                for (int i = 0; i < 3; ++i) c[i] = far[i] - (y - farTop) * 20 / std::max(h / 4, 1);
            } else {
                const int dx = x - sunX;
                const int dy = y - sunY;
                const int d2 = dx * dx + dy * dy;
                for (int i = 0; i < 3; ++i) c[i] = sky[i] + y * 90 / h;
                // Squared distances avoid a root; the glow reaches to twice the radius, hence the
                // factor 4 below.
                if (d2 <= sunR * sunR) {
                    c[0] = 255, c[1] = 228, c[2] = 150;
                } else if (d2 <= 4 * sunR * sunR) {
                    // The glow round the sun.
                    for (int i = 0; i < 3; ++i) c[i] += 30;
                }
            }
            // The sums can leave the byte range: with look 4, blue in the glow at y = 200 of 600
            // is 210 + 30 + 30 = 270.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0, 255));
        }
    }
    return rgb;
}

std::vector<int16_t> VideoSound(const VideoSpec& spec) {
    // 15 frames at 15 a second give 1000 ms. The pitch rises by 110 Hz with each look.
    const int milliseconds = spec.frames * 1000 / std::max(spec.fps, 1);
    return Tone(330 + 110 * spec.look, milliseconds, 2, 6000);
}

std::vector<uint8_t> EncodeAvi(const VideoSpec& spec) {
    Muxer muxer("avi");
    const int video = muxer.AddStream("ffv1", [&](AVCodecContext& codec, AVDictionary** options) {
        codec.width = spec.width;
        codec.height = spec.height;
        codec.pix_fmt = AV_PIX_FMT_BGR0;
        codec.time_base = AVRational{1, spec.fps};
        codec.framerate = AVRational{spec.fps, 1};
        // Makes each frame a key frame, so decoding can start at whichever one is wanted.
        codec.gop_size = 1;
        // Slices let the player decode a frame on several threads.
        av_dict_set(options, "level", "3", 0);
        // FFV1 has slices from version 3 on, so this depends on the level set above.
        av_dict_set(options, "slices", "4", 0);
    });
    const auto pcm = [&spec](AVCodecContext& codec, AVDictionary**) {
        codec.sample_rate = spec.soundRate;
        codec.sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&codec.ch_layout, 2);
        codec.time_base = AVRational{1, spec.soundRate};
    };
    int audio = -1;
    if (spec.sound) audio = muxer.AddStream("pcm_s16le", pcm);
    // These tracks are declared in the file but get no frames.
    for (int i = 0; i < spec.emptyTracks; ++i) muxer.AddStream("pcm_s16le", pcm);
    muxer.Begin();
    const std::vector<int16_t> sound = spec.sound ? VideoSound(spec) : std::vector<int16_t>{};
    const size_t soundFrames = sound.size() / 2;
    // Counts the sample pairs already sent. Each picture's end is computed from the start of the
    // clip, so rounding does not add up: at 15 frames a second it is 1470, 2940 and so on, up to
    // the sound's length.
    size_t soundDone = 0;
    FramePtr picture;
    FramePtr samples;
    for (int k = 0; k < spec.frames; ++k) {
        av_frame_unref(picture.frame);
        picture.frame->width = spec.width;
        picture.frame->height = spec.height;
        picture.frame->format = AV_PIX_FMT_BGR0;
        Check(av_frame_get_buffer(picture.frame, 0), "picture");
        const std::vector<uint8_t> rgb = VideoFrameRgb(spec, k);
        for (int y = 0; y < spec.height; ++y) {
            // Rows may be padded for alignment, so the step is the frame's line size and not width
            // x 4.
            uint8_t* row = picture.frame->data[0] + static_cast<ptrdiff_t>(y) * picture.frame->linesize[0];
            for (int x = 0; x < spec.width; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(spec.width) + static_cast<size_t>(x)) * 3];
                // The picture buffer is red-green-blue, but the encoder's format stores blue first
                // and an unused fourth byte.
                row[x * 4] = p[2];
                row[x * 4 + 1] = p[1];
                row[x * 4 + 2] = p[0];
                row[x * 4 + 3] = 0;
            }
        }
        picture.frame->pts = k;
        muxer.Encode(video, picture.frame);
        if (audio >= 0) {
            // The sound that belongs to this picture.
            const size_t end = std::min(soundFrames, static_cast<size_t>(k + 1) * kRate / static_cast<size_t>(spec.fps));
            if (end > soundDone) {
                av_frame_unref(samples.frame);
                samples.frame->nb_samples = static_cast<int>(end - soundDone);
                samples.frame->format = AV_SAMPLE_FMT_S16;
                samples.frame->sample_rate = spec.soundRate;
                av_channel_layout_default(&samples.frame->ch_layout, 2);
                Check(av_frame_get_buffer(samples.frame, 0), "samples");
                // The offset counts 16-bit values, two per pair, while the length counts bytes,
                // four per pair.
                std::memcpy(samples.frame->data[0], sound.data() + soundDone * 2, (end - soundDone) * 4);
                // The time is the number of the first pair, since the sound's time base is one
                // sample.
                samples.frame->pts = static_cast<int64_t>(soundDone);
                muxer.Encode(audio, samples.frame);
                soundDone = end;
            }
        }
    }
    return muxer.Finish();
}

}  // namespace worldgen
