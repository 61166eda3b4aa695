// Sound effects and music. Effects are whole sound files in the Sound and Sound1 archives,
// played from memory on eight voices; music is one file of the Music archive at a time, read
// through its own archive handle on the mixer's thread and looped for ever. Switches and volumes
// come from the user profile. Without a sound output everything is kept and nothing plays.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/LObject.h"
#include "app/Singleton.h"

class DATFile;

namespace platform {
class MusicSource;
class SoundDevice;
}  // namespace platform

class SoundManager : public Singleton<SoundManager>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kVoices = 8;
    static constexpr int kSoundSlot = 6;  // Sound.dat; Sound1.dat is the next slot
    static constexpr int kMusicSlot = 8;
    // Effect ids come from the server: only these name an entry of the two sound archives.
    static constexpr int32_t kEffectIdLimit = 2000;

    // Opens the system's sound output; runs silent when there is none.
    SoundManager();
    // With the given output; null runs silent.
    explicit SoundManager(std::unique_ptr<platform::SoundDevice> device);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void ApplyOptions();
    void SaveOptions() const;

    void PlayEffect(int32_t id);
    // 0 is silence.
    void PlayMusic(int32_t number);
    void StopMusic();
    void SetMusicVolume(uint8_t volume);
    void SetEffectVolume(uint8_t volume);
    void MusicOn();
    void MusicOff();
    void SoundOn();
    void SoundOff();

    uint8_t GetMusicVolume() const { return musicVolume_; }
    uint8_t GetEffectVolume() const { return effectVolume_; }
    uint32_t IsMusicOn() const { return musicOn_; }
    uint32_t IsSoundOn() const { return soundOn_; }
    int32_t GetMusicNumber() const { return musicNumber_; }
    bool HasStream() const { return stream_; }
    // The sound output (null without one); video sound joins it.
    platform::SoundDevice* GetDriver() const { return device_.get(); }
    // The voice played most recently first; -1 for a voice without an output.
    std::array<int, kVoices> GetVoiceOrder() const;

    // The stream's file callbacks: the entry of the Music archive that the name ("%02d.mp3")
    // numbers, read under its handle's lock; null when the name or the entry does not open.
    static std::unique_ptr<platform::MusicSource> OpenMusicFile(const std::string& name);
    static std::string MusicFileName(int32_t number);

private:
    struct Voice {
        int sample = -1;
        std::unique_ptr<DATFile> file;
    };

    void EndAllSamples();
    void ApplyMusicVolume();

    std::unique_ptr<platform::SoundDevice> device_;
    uint32_t musicOn_ = 1;
    uint8_t musicVolume_ = 100;
    bool stream_ = false;
    uint32_t soundOn_ = 1;
    uint8_t effectVolume_ = 100;
    std::array<Voice, kVoices> voices_;
    int32_t musicNumber_ = -1;
};
