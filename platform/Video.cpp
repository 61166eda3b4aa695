#include "platform/Video.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/Sound.h"

namespace platform {

namespace {

constexpr const char* kFormats = "bink,avi";
constexpr const char* kCodecs = "binkvideo,binkaudio_rdft,binkaudio_dct,ffv1,pcm_s16le";
constexpr int kIoBuffer = 1 << 15;
// Sound rates played; the sound of a video outside them is dropped, its pictures still play.
constexpr int kMinSoundRate = 4000;
constexpr int kMaxSoundRate = 192000;
// Sliced pictures (the test world's) decode on this many threads; others on one. Harnesses
// that open thousands of tiny videos take one.
std::atomic<int> videoThreads{4};
// The largest picture side opened; harnesses lower it (see SetVideoSideLimit).
std::atomic<int32_t> sideLimit{kMaxVideoSide};

struct MemoryInput {
    const uint8_t* data;
    int64_t size;
    int64_t position = 0;

    static int Read(void* opaque, uint8_t* buffer, int wanted) {
        auto* self = static_cast<MemoryInput*>(opaque);
        const int64_t n = std::min<int64_t>(wanted, self->size - self->position);
        if (n <= 0) return AVERROR_EOF;
        std::memcpy(buffer, self->data + self->position, static_cast<size_t>(n));
        self->position += n;
        return static_cast<int>(n);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryInput*>(opaque);
        if (whence & AVSEEK_SIZE) return self->size;
        const int64_t base = (whence & 3) == SEEK_CUR ? self->position : (whence & 3) == SEEK_END ? self->size : 0;
        const int64_t target = base + offset;
        if (target < 0 || target > self->size) return -1;
        self->position = target;
        return target;
    }
};

// The container the first bytes name: Bink 1 ("BIK" and a version letter the demuxer reads) or
// AVI ("RIFF", a size, "AVI "); null for anything else. Only these two demuxers ever look at an
// entry: no other format's prober runs over archive data, and opening skips probing every
// format the library knows.
const AVInputFormat* ContainerOf(const uint8_t* data, size_t size) {
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "AVI ", 4) == 0)
        return av_find_input_format("avi");
    constexpr std::string_view kBinkVersions = "bfghik";
    if (size >= 4 && std::memcmp(data, "BIK", 3) == 0 && kBinkVersions.find(static_cast<char>(data[3])) != std::string_view::npos)
        return av_find_input_format("bink");
    return nullptr;
}

// Whether the decoder is one of kCodecs. Checked before a decoder is made rather than handed to
// the library as an option: the option parsing cost more than the check, on every open.
bool CodecAllowed(std::string_view name) {
    std::string_view list = kCodecs;
    for (;;) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

// A damaged index may declare pictures of megabytes past the data's end, and the demuxer
// allocates each packet at its declared size before reading it. Every entry is cut to the bytes
// left after its start (one at least: reading past the end still ends the video).
void CutIndexToData(AVFormatContext* format, int64_t size) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        const int count = avformat_index_get_entries_count(stream);
        for (int k = 0; k < count; ++k) {
            // Copied: the library's pointer does not outlive the update.
            const AVIndexEntry entry = *avformat_index_get_entry(stream, k);
            const int64_t left = std::max<int64_t>(size - entry.pos, 1);
            // Same timestamp: the library updates the entry in place.
            if (entry.size > left)
                av_add_index_entry(stream, entry.pos, entry.timestamp, static_cast<int>(left), entry.min_distance, entry.flags);
        }
    }
}

// A container that names other files (playlists, references) gets nothing.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

SDL_AudioFormat SdlFormatOf(int format) {
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(format))) {
        case AV_SAMPLE_FMT_U8: return AUDIO_U8;
        case AV_SAMPLE_FMT_S16: return AUDIO_S16SYS;
        case AV_SAMPLE_FMT_S32: return AUDIO_S32SYS;
        case AV_SAMPLE_FMT_FLT: return AUDIO_F32SYS;
        default: return 0;
    }
}

class FfmpegVideo final : public VideoStream {
public:
    ~FfmpegVideo() override {
        if (audioStream_) SDL_FreeAudioStream(audioStream_);
        sws_freeContext(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }

    bool Open(const uint8_t* data, size_t size, AudioSink* sound) {
        const AVInputFormat* container = ContainerOf(data, size);
        if (!container) return false;
        input_ = MemoryInput{data, static_cast<int64_t>(size)};
        sound_ = sound;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
        if (!buffer) return false;
        io_ = avio_alloc_context(buffer, kIoBuffer, 0, &input_, MemoryInput::Read, nullptr, MemoryInput::Seek);
        if (!io_) {
            av_free(buffer);
            return false;
        }
        format_ = avformat_alloc_context();
        if (!format_) return false;
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->format_whitelist = av_strdup(kFormats);
        format_->codec_whitelist = av_strdup(kCodecs);
        format_->protocol_whitelist = av_strdup("none");
        format_->io_open = RefuseOpen;
        if (!format_->format_whitelist || !format_->codec_whitelist || !format_->protocol_whitelist) return false;
        // On failure the library frees the context (not our reader).
        if (avformat_open_input(&format_, nullptr, container, nullptr) < 0) return false;
        // The stream analysis opens a decoder for every stream the header declares; a damaged
        // header may declare hundreds of sound tracks.
        if (format_->nb_streams == 0 || format_->nb_streams > static_cast<unsigned>(kMaxVideoStreams))
            return false;
        CutIndexToData(format_, input_.size);
        // The header's picture size is refused before the analysis opens decoders, which size
        // their buffers by it.
        const int32_t limit = sideLimit.load();
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            const AVCodecParameters* declared = format_->streams[i]->codecpar;
            if (declared->codec_type == AVMEDIA_TYPE_VIDEO && (declared->width > limit || declared->height > limit))
                return false;
        }
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0) return false;
        const AVStream* stream = format_->streams[videoIndex_];
        video_ = OpenDecoder(stream->codecpar, videoThreads.load());
        if (!video_) return false;
        width_ = video_->width;
        height_ = video_->height;
        if (width_ <= 0 || height_ <= 0 || width_ > limit || height_ > limit) return false;
        AVRational rate = stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0 || rate.num / rate.den > 1000) return false;
        rate_ = rate;
        frameCount_ = stream->nb_frames > 0 && stream->nb_frames <= INT32_MAX ? static_cast<int32_t>(stream->nb_frames) : 0;
        audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
        if (audioIndex_ >= 0 && sound_) audio_ = OpenDecoder(format_->streams[audioIndex_]->codecpar, 1);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return false;
        // The first picture must decode; it is kept for the first NextFrame.
        first_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
        if (!Decode(first_.data())) return false;
        haveFirst_ = true;
        return true;
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t FrameCount() const override { return frameCount_; }
    bool HasSound() const override { return audio_ != nullptr; }
    int32_t RateNumerator() const override { return rate_.num; }
    int32_t RateDenominator() const override { return rate_.den; }

    bool NextFrame(uint8_t* rgb) override {
        if (haveFirst_) {
            haveFirst_ = false;
            std::memcpy(rgb, first_.data(), first_.size());
            return true;
        }
        return Decode(rgb);
    }

    bool Rewind() override {
        haveFirst_ = false;
        ended_ = false;
        if (av_seek_frame(format_, videoIndex_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(video_);
        if (audio_) avcodec_flush_buffers(audio_);
        if (audioStream_) SDL_AudioStreamClear(audioStream_);
        return true;
    }

private:
    AVCodecContext* OpenDecoder(const AVCodecParameters* parameters, int threads) {
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec || !CodecAllowed(codec->name)) return nullptr;
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (!context) return nullptr;
        context->thread_count = threads;
        context->thread_type = FF_THREAD_SLICE;
        const bool ok = avcodec_parameters_to_context(context, parameters) >= 0 &&
                        avcodec_open2(context, codec, nullptr) >= 0;
        if (!ok) avcodec_free_context(&context);
        return context;
    }

    // Reads packets until the video decoder gives a picture; audio on the way goes to the sink.
    bool Decode(uint8_t* rgb) {
        for (;;) {
            const int received = avcodec_receive_frame(video_, frame_);
            if (received == 0) {
                const bool ok = Convert(rgb);
                av_frame_unref(frame_);
                return ok;
            }
            if (received != AVERROR(EAGAIN) || ended_) return false;
            if (av_read_frame(format_, packet_) < 0) {
                ended_ = true;
                if (avcodec_send_packet(video_, nullptr) < 0) return false;
                continue;
            }
            int sent = 0;
            if (packet_->stream_index == videoIndex_)
                sent = avcodec_send_packet(video_, packet_);
            else if (audio_ && packet_->stream_index == audioIndex_)
                DecodeAudio();
            av_packet_unref(packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
        }
    }

    bool Convert(uint8_t* rgb) {
        if (frame_->width != width_ || frame_->height != height_ || frame_->format < 0) return false;
        scaler_ = sws_getCachedContext(scaler_, width_, height_, static_cast<AVPixelFormat>(frame_->format), width_,
                                       height_, AV_PIX_FMT_RGB24, SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND,
                                       nullptr, nullptr, nullptr);
        if (!scaler_) return false;
        uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
        int strides[4] = {width_ * 3, 0, 0, 0};
        return sws_scale(scaler_, frame_->data, frame_->linesize, 0, height_, planes, strides) == height_;
    }

    void DecodeAudio() {
        if (avcodec_send_packet(audio_, packet_) < 0) return;
        AVFrame* samples = av_frame_alloc();
        if (!samples) return;
        while (avcodec_receive_frame(audio_, samples) == 0) {
            PushSound(*samples);
            av_frame_unref(samples);
        }
        av_frame_free(&samples);
    }

    void PushSound(const AVFrame& samples) {
        const int channels = samples.ch_layout.nb_channels;
        const SDL_AudioFormat format = SdlFormatOf(samples.format);
        // A damaged header's rate of a few hertz would make the converter write thousands of
        // output frames per input frame (gigabytes for one packet); such sound is dropped.
        if (format == 0 || channels < 1 || channels > 8 || samples.nb_samples <= 0 ||
            samples.sample_rate < kMinSoundRate || samples.sample_rate > kMaxSoundRate)
            return;
        if (!audioStream_ || channels != audioChannels_ || format != audioFormat_ || samples.sample_rate != audioRate_) {
            if (audioStream_) SDL_FreeAudioStream(audioStream_);
            audioStream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), samples.sample_rate, AUDIO_S16SYS,
                                              kSoundChannels, kSoundRate);
            audioChannels_ = channels;
            audioFormat_ = format;
            audioRate_ = samples.sample_rate;
            if (!audioStream_) return;
        }
        const int width = av_get_bytes_per_sample(static_cast<AVSampleFormat>(samples.format));
        const size_t bytes = static_cast<size_t>(samples.nb_samples) * static_cast<size_t>(channels) * static_cast<size_t>(width);
        const uint8_t* packed = samples.extended_data[0];
        if (av_sample_fmt_is_planar(static_cast<AVSampleFormat>(samples.format))) {
            // The converter takes interleaved samples only.
            interleaved_.resize(bytes);
            switch (format) {
                case AUDIO_U8: Interleave<uint8_t>(samples, channels); break;
                case AUDIO_S16SYS: Interleave<int16_t>(samples, channels); break;
                case AUDIO_S32SYS: Interleave<int32_t>(samples, channels); break;
                default: Interleave<float>(samples, channels); break;
            }
            packed = interleaved_.data();
        }
        if (SDL_AudioStreamPut(audioStream_, packed, static_cast<int>(bytes)) != 0) return;
        const int available = SDL_AudioStreamAvailable(audioStream_);
        if (available <= 0) return;
        converted_.resize(static_cast<size_t>(available) / 2);
        const int got = SDL_AudioStreamGet(audioStream_, converted_.data(), available);
        if (got > 0) sound_->Push(converted_.data(), static_cast<size_t>(got) / (2 * kSoundChannels));
    }

    // Planes into interleaved_ (sized already), a sample at a time in the sample's own type: a
    // copy call per sample cost as much as the conversion after it.
    template <typename Sample>
    void Interleave(const AVFrame& samples, int channels) {
        auto* out = reinterpret_cast<Sample*>(interleaved_.data());
        const size_t count = static_cast<size_t>(samples.nb_samples);
        const size_t stride = static_cast<size_t>(channels);
        for (size_t c = 0; c < stride; ++c) {
            const auto* in = reinterpret_cast<const Sample*>(samples.extended_data[c]);
            Sample* to = out + c;
            for (size_t i = 0; i < count; ++i, to += stride) *to = in[i];
        }
    }

    MemoryInput input_{nullptr, 0};
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frameCount_ = 0;
    AVRational rate_{0, 1};
    bool ended_ = false;
    std::vector<uint8_t> first_;
    bool haveFirst_ = false;
    AudioSink* sound_ = nullptr;
    SDL_AudioStream* audioStream_ = nullptr;
    int audioChannels_ = 0;
    SDL_AudioFormat audioFormat_ = 0;
    int audioRate_ = 0;
    std::vector<uint8_t> interleaved_;
    std::vector<int16_t> converted_;
};

}  // namespace

std::unique_ptr<VideoStream> OpenVideo(const uint8_t* data, size_t size, AudioSink* sound) {
    if (!data || size == 0 || size > INT32_MAX) return nullptr;
    auto video = std::make_unique<FfmpegVideo>();
    if (!video->Open(data, size, sound)) return nullptr;
    return video;
}

void SetVideoDecoderThreads(int threads) { videoThreads.store(std::max(threads, 1)); }

void SetVideoSideLimit(int32_t side) { sideLimit.store(std::clamp<int32_t>(side, 1, kMaxVideoSide)); }

bool VideoFormatsAvailable() {
    for (const char* format : {"bink", "avi"})
        if (!av_find_input_format(format)) return false;
    for (const char* codec : {"binkvideo", "binkaudio_rdft", "binkaudio_dct", "ffv1", "pcm_s16le"})
        if (!avcodec_find_decoder_by_name(codec)) return false;
    return true;
}

}  // namespace platform
