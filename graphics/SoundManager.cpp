/*
 * Plays effects from archive entries held in memory and streams one piece of music at a time
 * through an output device that may be absent. The voices are kept in order of use, so an effect
 * takes a finished voice or else the one at the back, and moves it to the front. Each voice owns
 * the file its sound plays from, so the device voice is reset before that file is released. Music
 * is switched on and off through its volume alone, while switching effects off stops their voices.
 */
#include "graphics/SoundManager.h"

#include <algorithm>
#include <cstdio>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "app/UserProfile.h"
#include "platform/Sound.h"

DEFINE_CLASS_RECORD(SoundManager, LObject)

namespace {

// Opens an entry when its archive is there; an empty slot plays nothing instead of throwing.
std::unique_ptr<DATFile> OpenEntry(int slot, int entry) {
    DATFilePool* pool = DATFilePool::Instance();
    DATFileContainer* archive = pool ? pool->Get(slot) : nullptr;
    // A negative entry count is treated like a missing archive, before any open is tried.
    if (!archive || archive->GetEntryCount() < 0) return nullptr;
    auto file = std::make_unique<DATFile>();
    file->OpenByIndex(slot, entry);
    if (!file->IsOpen()) return nullptr;
    return file;
}

// The music stream's bytes: its own handle on the entry, read on the mixer's thread under the
// handle's lock.
class MusicFile final : public platform::MusicSource {
public:
    explicit MusicFile(std::unique_ptr<DATFile> file) : file_(std::move(file)) {}

    // The lock covers both the position and the read, so the count still fits when the bytes are
    // fetched. With 100 bytes left, a request for 4096 reads 100; at the end, or when the read
    // fails, the result is 0.
    size_t Read(void* buffer, size_t bytes) override {
        file_->Lock();
        const int64_t left = int64_t{file_->GetSize()} - file_->Tell();
        const auto count = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(std::min<size_t>(bytes, INT32_MAX)), 0, left));
        const bool ok = count == 0 || file_->Read(buffer, count);
        file_->Unlock();
        return ok ? static_cast<size_t>(count) : 0;
    }
    // Origin 0 counts from the start, 1 from the current position and any other value from the
    // end: offset -128 from the end of 1000 bytes lands on 872. A target outside the file gives -1
    // and does not move the position.
    int64_t Seek(int64_t offset, int origin) override {
        file_->Lock();
        const int64_t size = file_->GetSize();
        const int64_t base = origin == 0 ? 0 : origin == 1 ? file_->Tell() : size;
        const int64_t target = base + offset;
        bool ok = target >= 0 && target <= size;
        // The end itself is a position too: reached from the end's side.
        if (ok) ok = target == size ? file_->Seek(0, 2) : file_->Seek(static_cast<int32_t>(target), 0);
        const int64_t position = ok ? file_->Tell() : -1;
        file_->Unlock();
        return position;
    }
    int64_t Size() override { return file_->GetSize(); }

private:
    std::unique_ptr<DATFile> file_;
};

}  // namespace

SoundManager::SoundManager() : SoundManager(platform::OpenSoundDevice()) {}

// Voices get their device numbers only when there is a device; otherwise they stay at -1, which
// the later voice calls test for.
SoundManager::SoundManager(std::unique_ptr<platform::SoundDevice> device) : device_(std::move(device)) {
    if (device_)
        for (int i = 0; i < kVoices; ++i) voices_[i].sample = i;
}

SoundManager::~SoundManager() {
    for (Voice& voice : voices_) {
        // The voice must let go of the sound data before the file holding it is freed, and the
        // device itself goes last.
        if (device_ && voice.sample >= 0) device_->ResetVoice(voice.sample);
        voice.file.reset();
    }
    if (device_) device_->CloseMusic();
    device_.reset();
}

std::string SoundManager::MusicFileName(int32_t number) {
    // Sixteen bytes hold even the longest int, 11 characters with its sign, plus the ending and
    // the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "%02d.mp3", static_cast<int>(number));
    return name;
}

std::unique_ptr<platform::MusicSource> SoundManager::OpenMusicFile(const std::string& name) {
    int number = 0;
    // Turns the name back into an entry number, so "05.mp3" opens entry 5; a name that does not
    // begin with a number gives null.
    if (std::sscanf(name.c_str(), "%02d.mp3", &number) != 1) return nullptr;
    std::unique_ptr<DATFile> file = OpenEntry(kMusicSlot, number);
    if (!file) return nullptr;
    return std::make_unique<MusicFile>(std::move(file));
}

std::array<int, SoundManager::kVoices> SoundManager::GetVoiceOrder() const {
    std::array<int, kVoices> order;
    for (int i = 0; i < kVoices; ++i) order[i] = voices_[i].sample;
    return order;
}

void SoundManager::PlayEffect(int32_t id) {
    if (!soundOn_ || id < 0 || id >= kEffectIdLimit) return;
    // The first voice, from the most recent, that has finished; else the oldest, cut off.
    int chosen = kVoices - 1;
    for (int i = 0; i < kVoices; ++i) {
        // Without a device every sample is -1, so the device is not called here.
        if (voices_[i].sample >= 0 && device_->IsVoiceDone(voices_[i].sample)) {
            chosen = i;
            break;
        }
    }
    // Moves the chosen voice to the front and shifts the more recent ones back by one: choosing
    // index 2 of a, b, c, d gives c, a, b, d.
    std::rotate(voices_.begin(), voices_.begin() + chosen, voices_.begin() + chosen + 1);
    Voice& voice = voices_[0];
    if (device_ && voice.sample >= 0) device_->ResetVoice(voice.sample);
    voice.file.reset();
    if (!device_ || voice.sample < 0) return;
    // The thousands pick the archive and the rest the entry: 1234 is entry 234 of the slot after
    // kSoundSlot. If it does not open, the voice stays silent at the front.
    voice.file = OpenEntry(kSoundSlot + id / 1000, id % 1000);
    if (!voice.file || !voice.file->GetData()) return;
    device_->PlayEffect(voice.sample, voice.file->GetData(), static_cast<size_t>(voice.file->GetSize()),
                        effectVolume_);
}

void SoundManager::PlayMusic(int32_t number) {
    // Asking again for the music already playing lets it run on instead of restarting it. After a
    // failed open stream_ is false, so the same number is tried again.
    if (device_ && stream_ && musicOn_ && number == musicNumber_) return;
    StopMusic();
    // Set after StopMusic, which resets the number to -1. It is kept even when the number is 0 or
    // the file does not open.
    musicNumber_ = number;
    if (number == 0) return;
    if (device_) {
        std::unique_ptr<platform::MusicSource> source = OpenMusicFile(MusicFileName(number));
        // With music switched off the stream still opens, at volume 0, so MusicOn only has to
        // raise the volume.
        stream_ = source && device_->OpenMusic(std::move(source), musicOn_ ? musicVolume_ : 0);
    }
    ApplyMusicVolume();
}

void SoundManager::StopMusic() {
    if (device_ && stream_) device_->CloseMusic();
    stream_ = false;
    musicNumber_ = -1;
}

void SoundManager::ApplyMusicVolume() {
    if (device_ && stream_) device_->SetMusicVolume(musicOn_ ? musicVolume_ : 0);
}

// Stops the voices but keeps their files, which are released when the voice is next used or at
// destruction.
void SoundManager::EndAllSamples() {
    if (!device_) return;
    for (const Voice& voice : voices_)
        if (voice.sample >= 0) device_->ResetVoice(voice.sample);
}

void SoundManager::SetMusicVolume(uint8_t volume) {
    musicVolume_ = volume;
    ApplyMusicVolume();
}

void SoundManager::SetEffectVolume(uint8_t volume) {
    effectVolume_ = volume;
    // While effects are off the volume is only stored; PlayEffect passes it along with the next
    // sound.
    if (!soundOn_ || !device_) return;
    for (const Voice& voice : voices_)
        if (voice.sample >= 0) device_->SetVoiceVolume(voice.sample, volume);
}

void SoundManager::MusicOn() {
    musicOn_ = 1;
    ApplyMusicVolume();
}

void SoundManager::MusicOff() {
    musicOn_ = 0;
    ApplyMusicVolume();
}

void SoundManager::SoundOn() { soundOn_ = 1; }

void SoundManager::SoundOff() {
    soundOn_ = 0;
    EndAllSamples();
}

void SoundManager::ApplyOptions() {
    const UserProfile* profile = UserProfile::Instance();
    if (!profile) return;
    if (profile->sound)
        SoundOn();
    else
        SoundOff();
    SetEffectVolume(profile->soundVolume);
    // The switch is set directly because SetMusicVolume then applies switch and volume in a single
    // step.
    musicOn_ = profile->music ? 1 : 0;
    SetMusicVolume(profile->musicVolume);
}

void SoundManager::SaveOptions() const {
    UserProfile* profile = UserProfile::Instance();
    if (!profile) return;
    profile->sound = soundOn_;
    profile->soundVolume = effectVolume_;
    profile->music = musicOn_;
    profile->musicVolume = musicVolume_;
}
