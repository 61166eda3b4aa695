// A sound output for tests that plays nothing: every voice is done, no effect or music opens and
// video sound goes nowhere. Tests override what they want to watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Sound.h"

namespace testsupport {

class SilentSound : public platform::SoundDevice {
public:
    void ResetVoice(int) override {}
    bool PlayEffect(int, const uint8_t*, size_t, int) override { return false; }
    bool IsVoiceDone(int) override { return true; }
    void SetVoiceVolume(int, int) override {}
    bool OpenMusic(std::unique_ptr<platform::MusicSource>, int) override { return false; }
    void CloseMusic() override {}
    void SetMusicVolume(int) override {}
    platform::AudioSink& VideoSound() override { return sink_; }

private:
    struct NullSink final : platform::AudioSink {
        void Push(const int16_t*, size_t) override {}
        void Clear() override {}
    } sink_;
};

}  // namespace testsupport
