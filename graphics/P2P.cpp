/*
 * Wraps a platform voice peer: the base class hosts or joins on a fixed port, and the derived
 * class starts voice only after that returned 0.
 */
#include "graphics/P2P.h"

#include <string_view>

#include "platform/Voice.h"

DEFINE_CLASS_RECORD(P2P, LObject)
DEFINE_CLASS_RECORD(P2PVoice, P2P)

namespace {

platform::VoiceCapabilities capabilities;

}  // namespace

void P2P::TestCapabilities() { capabilities = platform::TestVoiceCapabilities(); }

uint32_t P2P::IsDirectPlayAvailable() { return capabilities.peerNetwork; }

uint32_t P2PVoice::IsVoiceAvailable() { return capabilities.voiceMode != 0 ? 1 : 0; }

uint32_t P2PVoice::GetVoiceMode() { return capabilities.voiceMode; }

// A null name becomes an empty view, since a view cannot be built from a null pointer.
P2P::P2P(const char16_t* playerName)
    : peer_(platform::CreateVoicePeer(playerName ? std::u16string_view(playerName) : std::u16string_view())) {}

// Defined here because deleting the peer needs its complete type.
P2P::~P2P() = default;

int32_t P2P::Host() { return peer_ ? peer_->Host(kPort) : platform::kVoiceFailed; }

int32_t P2P::Connect(const char16_t* hostName) {
    if (!peer_ || !hostName) return platform::kVoiceFailed;
    return peer_->Connect(hostName, kPort);
}

int32_t P2PVoice::Host() {
    const int32_t hosted = P2P::Host();
    // Also keeps a missing peer from being used below, which relies on kVoiceFailed being nonzero.
    if (hosted != 0) return hosted;
    return peer_->StartVoice(true);
}

int32_t P2PVoice::Connect(const char16_t* hostName) {
    const int32_t joined = P2P::Connect(hostName);
    if (joined != 0) return joined;
    return peer_->StartVoice(false);
}
