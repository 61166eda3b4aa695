// The sound output: eight effect voices, one looping music stream and the sound of videos, all
// mixed at 22050 Hz, signed 16-bit, stereo. Volumes are 0..127 on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

constexpr int kSoundRate = 22050;
constexpr int kSoundChannels = 2;

// Receives interleaved 16-bit stereo frames at 22050 Hz (a video's sound).
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Push(const int16_t* frames, size_t count) = 0;
    // Drops what has not been played yet.
    virtual void Clear() = 0;
};

// The bytes of a music stream. Called on the mixer's own thread while the stream plays.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    // Bytes read, 0 at the end or on failure.
    virtual size_t Read(void* buffer, size_t bytes) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end (offset <= 0); the
    // new position, or -1 when the target lies outside the stream.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t Size() = 0;
};

class SoundDevice {
public:
    static constexpr int kVoices = 8;

    virtual ~SoundDevice() = default;

    // Stops the voice and frees what it played.
    virtual void ResetVoice(int voice) = 0;
    // Decodes a complete sound file (WAV) from memory and starts it on the voice; false, with the
    // voice silent, when it does not decode.
    virtual bool PlayEffect(int voice, const uint8_t* data, size_t size, int volume) = 0;
    // True when the voice plays nothing (never started, finished, or stopped).
    virtual bool IsVoiceDone(int voice) = 0;
    virtual void SetVoiceVolume(int voice, int volume) = 0;

    // Replaces the music with the source (MP3 or OGG, told apart by content), looping for ever;
    // false when it cannot be played. The device owns the source until the music is closed.
    virtual bool OpenMusic(std::unique_ptr<MusicSource> source, int volume) = 0;
    virtual void CloseMusic() = 0;
    virtual void SetMusicVolume(int volume) = 0;

    // Frames pushed here are added to the mixed output, so music and effects go on. The sink
    // stays valid for the whole run, also after the device is gone.
    virtual AudioSink& VideoSound() = 0;
};

// Says once, on standard error, that the machine has no sound output and the program goes on
// without sound.
void ReportNoSound();

// The mixer on the system's sound output; null (and the report above) when no output opens.
std::unique_ptr<SoundDevice> OpenSoundDevice();

// An output of its own for video sound, when the mixer has none; null when none opens. Lives
// for the rest of the run.
AudioSink* OpenOwnVideoSoundOutput();

}  // namespace platform
