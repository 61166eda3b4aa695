// Voice chat between the players of a small peer network: one player hosts, the others join by
// host name, and each runs a voice client (the host also the voice server). The game never
// starts it, and this platform has no voice transport, so every operation reports failure.
#pragma once

#include <cstdint>
#include <memory>

#include "app/LObject.h"

namespace platform {
class VoicePeer;
}

class P2P : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint16_t kPort = 29653;

    // Runs the process-wide capability test; its results stay 0 until it has run.
    static void TestCapabilities();
    static uint32_t IsDirectPlayAvailable();

    explicit P2P(const char16_t* playerName);
    ~P2P() override;

    virtual int32_t Host();
    virtual int32_t Connect(const char16_t* hostName);

protected:
    std::unique_ptr<platform::VoicePeer> peer_;
};

class P2PVoice : public P2P {
public:
    DECLARE_CLASS_RECORD()

    // Whether the capability test found full- or half-duplex voice.
    static uint32_t IsVoiceAvailable();
    static uint32_t GetVoiceMode();

    explicit P2PVoice(const char16_t* playerName) : P2P(playerName) {}
    ~P2PVoice() override = default;

    int32_t Host() override;
    int32_t Connect(const char16_t* hostName) override;
};
