// The real mixer on SDL's dummy audio driver, which plays in real time: only what holds right
// after a start is checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "graphics/SoundManager.h"
#include "platform/Sound.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace {

TEST(SoundOutputTest, PlaysAGeneratedEffectAndLoopsAGeneratedTune) {
    testsupport::TempDir dir;
    worldgen::ArchiveWriter sound, music;
    sound.Add("000.wav", worldgen::BuildWav(worldgen::Tone(440, 2000, 1), 1, 22050));
    sound.Add("001.wav", std::vector<uint8_t>(64, 0x5A));
    music.Add("00.mp3", {});
    music.Add("01.mp3", worldgen::EncodeMp3(worldgen::Tone(330, 1000, 2)));
    music.Add("02.mp3", std::vector<uint8_t>(4096, 0x33));
    sound.WriteTo(dir.Join("Sound.dat"));
    music.WriteTo(dir.Join("Music.dat"));
    DATFilePool pool;
    ASSERT_TRUE(pool.Open(6, platform::FromUtf8(dir.Join("Sound.dat")), true));
    ASSERT_TRUE(pool.Open(8, platform::FromUtf8(dir.Join("Music.dat")), true));

    // SDL takes the dummy driver only when asked.
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<platform::SoundDevice> device = platform::OpenSoundDevice();
    ASSERT_NE(device, nullptr) << "the dummy driver opens an output";
    platform::SoundDevice* output = device.get();
    SoundManager manager(std::move(device));
    manager.PlayEffect(0);
    EXPECT_FALSE(output->IsVoiceDone(manager.GetVoiceOrder()[0]));
    // Bytes that are no sound file leave the voice silent.
    manager.PlayEffect(1);
    EXPECT_TRUE(output->IsVoiceDone(manager.GetVoiceOrder()[0]));
    manager.SoundOff();
    for (int voice : manager.GetVoiceOrder()) EXPECT_TRUE(output->IsVoiceDone(voice));

    manager.PlayMusic(1);
    EXPECT_TRUE(manager.HasStream());
    manager.PlayMusic(2);
    EXPECT_FALSE(manager.HasStream());
    EXPECT_EQ(manager.GetMusicNumber(), 2);
    manager.PlayMusic(1);
    EXPECT_TRUE(manager.HasStream());
    const std::vector<int16_t> frames(2048, 100);
    output->VideoSound().Push(frames.data(), frames.size() / 2);
    output->VideoSound().Clear();
}

}  // namespace
