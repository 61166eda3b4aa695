#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// At most this much video sound waits for the mixer; more is dropped, so a stalled output
// cannot make the queue grow without end.
constexpr size_t kMaxQueuedSamples = size_t{kSoundRate} * kSoundChannels * 2;

class MixQueue final : public AudioSink {
public:
    void Push(const int16_t* frames, size_t count) override {
        std::lock_guard<std::mutex> hold(lock_);
        const size_t samples = count * kSoundChannels;
        const size_t room = kMaxQueuedSamples - std::min(kMaxQueuedSamples, queue_.size());
        queue_.insert(queue_.end(), frames, frames + std::min(samples, room));
    }
    void Clear() override {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.clear();
    }
    // Adds what is queued to the mixed samples, saturating.
    void MixInto(int16_t* samples, size_t count) {
        std::lock_guard<std::mutex> hold(lock_);
        const size_t n = std::min(count, queue_.size());
        for (size_t i = 0; i < n; ++i) {
            const int sum = samples[i] + queue_[i];
            samples[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        }
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
    }

private:
    std::mutex lock_;
    std::deque<int16_t> queue_;
};

// Video sound waits here for the mixer. It outlives any one mixer, so a video that is still
// open when the output closes pushes into a queue that simply fills up and drops.
MixQueue& SharedMixQueue() {
    static MixQueue* queue = new MixQueue();
    return *queue;
}

MusicSource* SourceOf(SDL_RWops* rw) { return static_cast<MusicSource*>(rw->hidden.unknown.data1); }

Sint64 RwSize(SDL_RWops* rw) { return SourceOf(rw)->Size(); }

Sint64 RwSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    const int origin = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? 1 : 2;
    return SourceOf(rw)->Seek(offset, origin);
}

size_t RwRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    return SourceOf(rw)->Read(buffer, size * count) / size;
}

size_t RwWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int RwClose(SDL_RWops* rw) {
    delete SourceOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* MakeRw(std::unique_ptr<MusicSource> source) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = RwSize;
    rw->seek = RwSeek;
    rw->read = RwRead;
    rw->write = RwWrite;
    rw->close = RwClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = source.release();
    return rw;
}

class MixerDevice final : public SoundDevice {
public:
    MixerDevice() { Mix_SetPostMix(PostMix, nullptr); }
    ~MixerDevice() override {
        Mix_SetPostMix(nullptr, nullptr);
        SharedMixQueue().Clear();
        for (int voice = 0; voice < kVoices; ++voice) ResetVoice(voice);
        CloseMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void ResetVoice(int voice) override {
        if (!Valid(voice)) return;
        Mix_HaltChannel(voice);
        if (chunks_[voice]) Mix_FreeChunk(chunks_[voice]);
        chunks_[voice] = nullptr;
    }
    bool PlayEffect(int voice, const uint8_t* data, size_t size, int volume) override {
        ResetVoice(voice);
        if (!Valid(voice) || !data || size == 0 || size > INT32_MAX) return false;
        chunks_[voice] = Mix_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
        if (!chunks_[voice]) return false;
        Mix_Volume(voice, volume);
        return Mix_PlayChannel(voice, chunks_[voice], 0) == voice;
    }
    bool IsVoiceDone(int voice) override { return !Valid(voice) || !Mix_Playing(voice); }
    void SetVoiceVolume(int voice, int volume) override {
        if (Valid(voice)) Mix_Volume(voice, volume);
    }

    bool OpenMusic(std::unique_ptr<MusicSource> source, int volume) override {
        CloseMusic();
        SDL_RWops* rw = MakeRw(std::move(source));
        if (!rw) return false;
        // The mixer closes the source itself, also when it cannot load it.
        music_ = Mix_LoadMUS_RW(rw, 1);
        if (!music_) return false;
        Mix_VolumeMusic(volume);
        if (Mix_PlayMusic(music_, -1) != 0) {
            CloseMusic();
            return false;
        }
        Mix_VolumeMusic(volume);
        return true;
    }
    void CloseMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    void SetMusicVolume(int volume) override { Mix_VolumeMusic(volume); }

    AudioSink& VideoSound() override { return SharedMixQueue(); }

private:
    static bool Valid(int voice) { return voice >= 0 && voice < kVoices; }
    static void PostMix(void*, Uint8* stream, int length) {
        SharedMixQueue().MixInto(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 2);
    }

    Mix_Chunk* chunks_[kVoices] = {};
    Mix_Music* music_ = nullptr;
};

class OwnOutput final : public AudioSink {
public:
    explicit OwnOutput(SDL_AudioDeviceID device) : device_(device) { SDL_PauseAudioDevice(device_, 0); }
    void Push(const int16_t* frames, size_t count) override {
        // Keep at most two seconds waiting, as the mixer's queue does.
        if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedSamples * 2) return;
        SDL_QueueAudio(device_, frames, static_cast<Uint32>(count * kSoundChannels * 2));
    }
    void Clear() override { SDL_ClearQueuedAudio(device_); }

private:
    SDL_AudioDeviceID device_;
};

void Silent(const char*, int, const char*, int, const char*, ...) {}

// The system sound library reports every device it fails to open on standard error, a page of
// it on a machine without sound; its reports are dropped, and the program says once that sound
// is off. The library is opened here only to set its handler: the audio driver loads it by the
// same name and so shares the setting.
void QuietSoundLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!library) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&Silent);
    });
}

bool StartAudio() {
    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    ReportNoSound();
    return false;
}

}  // namespace

void ReportNoSound() {
    static std::once_flag once;
    std::call_once(once, [] { std::fputs("no sound device: sound off\n", stderr); });
}

std::unique_ptr<SoundDevice> OpenSoundDevice() {
    if (!StartAudio()) return nullptr;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kSoundRate, AUDIO_S16SYS, kSoundChannels, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ReportNoSound();
        return nullptr;
    }
    Mix_AllocateChannels(SoundDevice::kVoices);
    return std::make_unique<MixerDevice>();
}

AudioSink* OpenOwnVideoSoundOutput() {
    static OwnOutput* output = nullptr;
    if (output) return output;
    if (!StartAudio()) return nullptr;
    SDL_AudioSpec want{};
    want.freq = kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = kSoundChannels;
    want.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ReportNoSound();
        return nullptr;
    }
    output = new OwnOutput(device);
    return output;
}

}  // namespace platform
