// Peer-to-peer voice. There is no voice transport on this platform: the capability test finds
// none and every operation of a peer fails. Nothing in the game starts voice.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

// The generic failure result that every voice operation returns.
constexpr int32_t kVoiceFailed = static_cast<int32_t>(0x80004005u);

struct VoiceCapabilities {
    // 1 when a peer network can be made.
    uint32_t peerNetwork = 0;
    // 2 full duplex, 1 half duplex, 0 none.
    uint32_t voiceMode = 0;
};

VoiceCapabilities TestVoiceCapabilities();

// A peer of a voice network; null here, since there is no transport to make one on.
class VoicePeer {
public:
    virtual ~VoicePeer() = default;
    virtual int32_t Host(uint16_t port) = 0;
    virtual int32_t Connect(std::u16string_view hostName, uint16_t port) = 0;
    virtual int32_t StartVoice(bool server) = 0;
};

std::unique_ptr<VoicePeer> CreateVoicePeer(std::u16string_view playerName);

}  // namespace platform
