/*
 * Answers voice queries with zeroed capabilities and a null peer, so callers must check before
 * use.
 */
#include "platform/Voice.h"

namespace platform {

VoiceCapabilities TestVoiceCapabilities() { return {}; }

std::unique_ptr<VoicePeer> CreateVoicePeer(std::u16string_view) { return nullptr; }

}  // namespace platform
