/*
 * Drives SoundManager against a fake output device and three small archives written to a temporary
 * directory. The fixture opens the archives in pool slots 6, 7 and 8, then gives the fake to the
 * manager and keeps a raw pointer for inspection. A test calls the manager and reads back from the
 * fake which voice started, at what volume, and whether music is open. Effects are recognised by
 * their byte length, and a started voice stays playing until a test clears its flag or the manager
 * resets it. The last test uses a manager with no device.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "app/UserProfile.h"
#include "graphics/SoundManager.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace {

// Records what the manager asks of the output; whether a voice is done is up to the test.
class FakeSound final : public platform::SoundDevice {
public:
    struct Voice {
        bool playing = false;
        // -1 marks a voice that was never given a volume, which a test can tell apart from a real
        // 0.
        int volume = -1;
        size_t bytes = 0;
        int starts = 0;
    };
    Voice voices[kVoices];
    bool musicOpen = false;
    int musicOpens = 0;
    int musicVolume = -1;
    std::unique_ptr<platform::MusicSource> music;

    // Volume and byte count stay as they were, so a lookup by size has to check the playing flag
    // too.
    void ResetVoice(int voice) override { voices[voice].playing = false; }
    bool PlayEffect(int voice, const uint8_t*, size_t size, int volume) override {
        // The whole record is replaced, so the start count is carried over from the old one.
        voices[voice] = Voice{true, volume, size, voices[voice].starts + 1};
        return true;
    }
    bool IsVoiceDone(int voice) override { return !voices[voice].playing; }
    void SetVoiceVolume(int voice, int volume) override { voices[voice].volume = volume; }
    bool OpenMusic(std::unique_ptr<platform::MusicSource> source, int volume) override {
        // Taking ownership here also destroys the source of the tune that was open before.
        music = std::move(source);
        musicOpen = true;
        // Counting the opens shows a restart, which the open flag alone cannot.
        ++musicOpens;
        musicVolume = volume;
        return true;
    }
    void CloseMusic() override {
        music.reset();
        musicOpen = false;
    }
    void SetMusicVolume(int volume) override { musicVolume = volume; }
    platform::AudioSink& VideoSound() override { return sink; }

    struct NullSink : platform::AudioSink {
        void Push(const int16_t*, size_t) override {}
        void Clear() override {}
    } sink;
};

// Effects of distinct lengths, so the bytes a voice got tell which entry it played.
std::vector<uint8_t> Effect(int i) { return worldgen::BuildWav(worldgen::Tone(400, 10 + i, 1), 1, 22050); }

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        worldgen::ArchiveWriter sound, sound1, music;
        // Twelve entries make ids 0 to 11 playable and 12 the first id with nothing behind it.
        for (int i = 0; i < 12; ++i) sound.Add("e" + std::to_string(100 + i) + ".wav", Effect(i));
        // 40 gives a length that none of the twelve effects above has, so a hit proves the second
        // archive was read.
        sound1.Add("e100.wav", Effect(40));
        music.Add("00.mp3", {});
        music.Add("01.mp3", std::vector<uint8_t>(5000, 0x11));
        // Eight known, distinct bytes let the stream test check positions by value.
        music.Add("02.mp3", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
        sound.WriteTo(dir_.Join("Sound.dat"));
        sound1.WriteTo(dir_.Join("Sound1.dat"));
        music.WriteTo(dir_.Join("Music.dat"));
        pool_ = std::make_unique<DATFilePool>();
        ASSERT_TRUE(pool_->Open(6, platform::FromUtf8(dir_.Join("Sound.dat")), true));
        ASSERT_TRUE(pool_->Open(7, platform::FromUtf8(dir_.Join("Sound1.dat")), true));
        ASSERT_TRUE(pool_->Open(8, platform::FromUtf8(dir_.Join("Music.dat")), true));
        auto device = std::make_unique<FakeSound>();
        // The pointer is taken before the move, since the local device is null afterwards. It
        // stays valid as long as the manager keeps the device.
        fake_ = device.get();
        manager_ = std::make_unique<SoundManager>(std::move(device));
    }

    // Which voice played the effect whose bytes are `size` long; -1 when none.
    int VoiceWith(size_t size) const {
        // Returns the lowest matching voice, so a test that plays the same effect twice would see
        // just one of them.
        for (int v = 0; v < platform::SoundDevice::kVoices; ++v)
            if (fake_->voices[v].playing && fake_->voices[v].bytes == size) return v;
        return -1;
    }

    // Members are destroyed in reverse order: the manager goes first, then the pool with its
    // archives, and the directory holding the files last.
    testsupport::TempDir dir_;
    std::unique_ptr<DATFilePool> pool_;
    FakeSound* fake_ = nullptr;
    std::unique_ptr<SoundManager> manager_;
};

TEST_F(SoundManagerTest, NinthEffectCutsTheOldestAndFinishedVoicesComeFirst) {
    // Eight effects fill all the voices. The order lists the newest first, so index 7 is the voice
    // that took effect 0.
    for (int i = 0; i < 8; ++i) manager_->PlayEffect(i);
    std::array<int, 8> order = manager_->GetVoiceOrder();
    const int oldest = order[7];
    EXPECT_EQ(VoiceWith(Effect(0).size()), oldest);
    manager_->PlayEffect(8);
    // The voice that was cut moves to the front of the order, because it is now the newest.
    EXPECT_EQ(manager_->GetVoiceOrder()[0], oldest);
    EXPECT_EQ(VoiceWith(Effect(8).size()), oldest);
    EXPECT_EQ(VoiceWith(Effect(0).size()), -1);

    // A voice that finished earlier is reused before the oldest one still playing.
    const int finished = manager_->GetVoiceOrder()[4];
    // Index 4 is neither the newest nor the oldest, so picking this voice can be explained by its
    // being finished and not by its age.
    fake_->voices[finished].playing = false;
    manager_->PlayEffect(9);
    EXPECT_EQ(manager_->GetVoiceOrder()[0], finished);
    EXPECT_EQ(fake_->voices[finished].bytes, Effect(9).size());
    // No test step set a volume, so 100 is what the manager starts with.
    EXPECT_EQ(fake_->voices[finished].volume, 100);
}

TEST_F(SoundManagerTest, EffectIdsNameTheTwoSoundArchivesOnly) {
    // Id 1000 is entry 0 of the second archive, whose sound was built with Effect(40).
    manager_->PlayEffect(1000);
    EXPECT_EQ(VoiceWith(Effect(40).size()), manager_->GetVoiceOrder()[0]);
    // Outside 0..1999, and entries that do not exist, play nothing and start no voice.
    for (int32_t id : {-1, -1000, 2000, 3005, 9000, 100000, 12, 999, 1001}) {
        SCOPED_TRACE(id);
        int starts = 0;
        manager_->PlayEffect(id);
        // The voice started by id 1000 is still playing, so the count stays at 1 as long as none
        // of these ids starts another.
        for (const auto& voice : fake_->voices) starts += voice.playing;
        EXPECT_EQ(starts, 1);
    }
}

TEST_F(SoundManagerTest, SwitchesAndVolumes) {
    manager_->PlayEffect(0);
    manager_->PlayEffect(1);
    manager_->SetEffectVolume(60);
    // Two effects were played, so voices still holding the initial -1 are accepted as well.
    for (const auto& voice : fake_->voices) EXPECT_EQ(voice.volume == 60 || voice.volume == -1, true);
    EXPECT_EQ(fake_->voices[manager_->GetVoiceOrder()[0]].volume, 60);

    manager_->SoundOff();
    EXPECT_EQ(VoiceWith(Effect(0).size()), -1);
    EXPECT_EQ(VoiceWith(Effect(1).size()), -1);
    // An effect asked for while sound is off is dropped.
    manager_->PlayEffect(2);
    EXPECT_EQ(VoiceWith(Effect(2).size()), -1);
    // Volume changes while off are kept but not applied.
    manager_->SetEffectVolume(20);
    EXPECT_EQ(manager_->GetEffectVolume(), 20);
    manager_->SoundOn();
    manager_->PlayEffect(2);
    // The 20 set while sound was off reaches the first voice started after it is on again.
    EXPECT_EQ(fake_->voices[VoiceWith(Effect(2).size())].volume, 20);
}

TEST_F(SoundManagerTest, MusicPlaysOnceRestartsSilentlyWhenOffAndZeroIsSilence) {
    manager_->PlayMusic(1);
    EXPECT_TRUE(fake_->musicOpen);
    EXPECT_EQ(fake_->musicVolume, 100);
    EXPECT_EQ(manager_->GetMusicNumber(), 1);
    // Asking for the tune that is already playing leaves it running, so the open count stays at 1.
    manager_->PlayMusic(1);
    EXPECT_EQ(fake_->musicOpens, 1);

    // Switching music off mutes the stream and keeps it open, which lets MusicOn bring it back by
    // volume alone.
    manager_->MusicOff();
    EXPECT_EQ(fake_->musicVolume, 0);
    EXPECT_TRUE(fake_->musicOpen);
    // While music is off the same number does open the tune again, still at volume 0.
    manager_->PlayMusic(1);
    EXPECT_EQ(fake_->musicOpens, 2);
    EXPECT_EQ(fake_->musicVolume, 0);
    manager_->SetMusicVolume(70);
    EXPECT_EQ(fake_->musicVolume, 0);
    manager_->MusicOn();
    EXPECT_EQ(fake_->musicVolume, 70);

    // Number 0 closes the stream and is remembered as 0, whereas StopMusic leaves -1.
    manager_->PlayMusic(0);
    EXPECT_FALSE(fake_->musicOpen);
    EXPECT_EQ(manager_->GetMusicNumber(), 0);
    manager_->PlayMusic(2);
    manager_->StopMusic();
    EXPECT_FALSE(fake_->musicOpen);
    EXPECT_EQ(manager_->GetMusicNumber(), -1);

    // A number without an entry opens nothing but is remembered; another number tries again.
    manager_->PlayMusic(7);
    EXPECT_FALSE(fake_->musicOpen);
    EXPECT_EQ(manager_->GetMusicNumber(), 7);
    manager_->PlayMusic(2);
    EXPECT_TRUE(fake_->musicOpen);
}

TEST_F(SoundManagerTest, MusicStreamReadsAndSeeksItsOwnEntry) {
    // Numbers are padded to two digits, and longer ones are kept whole.
    EXPECT_EQ(SoundManager::MusicFileName(7), "07.mp3");
    EXPECT_EQ(SoundManager::MusicFileName(123), "123.mp3");
    EXPECT_EQ(SoundManager::OpenMusicFile("09.mp3"), nullptr);
    EXPECT_EQ(SoundManager::OpenMusicFile("x.mp3"), nullptr);
    auto source = SoundManager::OpenMusicFile("02.mp3");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Size(), 8);
    uint8_t buffer[16] = {};
    EXPECT_EQ(source->Read(buffer, 3), 3u);
    EXPECT_EQ(buffer[2], 3);
    // Three of the eight bytes are gone, so a request for 16 returns the remaining five, 4 to 8,
    // and the last lands in buffer[4].
    EXPECT_EQ(source->Read(buffer, 16), 5u);
    EXPECT_EQ(buffer[4], 8);
    EXPECT_EQ(source->Read(buffer, 16), 0u);
    // Origins 0, 1 and 2 count from the start, the current position and the end. The rows depend
    // on their order: -3 from the end gives 5, the refused -9 leaves it there, +1 gives 6 and -6
    // gives 0.
    const struct {
        int64_t offset;
        int origin;
        int64_t position;
    } seeks[] = {{2, 0, 2}, {8, 0, 8}, {9, 0, -1}, {-1, 0, -1}, {0, 2, 8}, {-3, 2, 5}, {-9, 2, -1}, {1, 1, 6}, {-6, 1, 0}};
    for (const auto& s : seeks) {
        SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
        EXPECT_EQ(source->Seek(s.offset, s.origin), s.position);
    }
    EXPECT_EQ(source->Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 1);
}

TEST_F(SoundManagerTest, OptionsComeFromAndGoBackToTheProfile) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // The profile below lives with the temporary directory as working directory. Its block ends
    // before the old directory is restored.
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    {
        UserProfile profile(u"Ann");
        profile.sound = 0;
        profile.soundVolume = 33;
        profile.music = 0;
        profile.musicVolume = 44;
        manager_->PlayMusic(1);
        manager_->PlayEffect(3);
        // No profile is passed in: the manager finds the live one. Switching off also affects what
        // is already playing, cutting the effect and muting the tune.
        manager_->ApplyOptions();
        EXPECT_FALSE(manager_->IsSoundOn());
        EXPECT_EQ(VoiceWith(Effect(3).size()), -1);
        EXPECT_EQ(manager_->GetEffectVolume(), 33);
        EXPECT_FALSE(manager_->IsMusicOn());
        EXPECT_EQ(manager_->GetMusicVolume(), 44);
        EXPECT_EQ(fake_->musicVolume, 0);

        manager_->SoundOn();
        manager_->MusicOn();
        // The 44 was stored while music was off and reaches the device now.
        EXPECT_EQ(fake_->musicVolume, 44);
        manager_->SetEffectVolume(127);
        manager_->SaveOptions();
        EXPECT_EQ(profile.sound, 1u);
        EXPECT_EQ(profile.soundVolume, 127);
        EXPECT_EQ(profile.music, 1u);
        EXPECT_EQ(profile.musicVolume, 44);
    }
    std::filesystem::current_path(previous);
}

TEST(SoundManagerSilentTest, WithoutAnOutputNothingPlaysAndSettingsAreKept) {
    SoundManager manager(nullptr);
    manager.PlayEffect(1);
    manager.PlayMusic(3);
    // The number is remembered even though no stream could be opened.
    EXPECT_EQ(manager.GetMusicNumber(), 3);
    EXPECT_FALSE(manager.HasStream());
    manager.SetMusicVolume(9);
    manager.MusicOff();
    EXPECT_EQ(manager.GetMusicVolume(), 9);
    EXPECT_FALSE(manager.IsMusicOn());
    EXPECT_EQ(manager.GetDriver(), nullptr);
    // With no device there are no voices to order, so each place holds -1.
    for (int voice : manager.GetVoiceOrder()) EXPECT_EQ(voice, -1);
}

}  // namespace
