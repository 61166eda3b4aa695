#include "app/Event.h"

#include <atomic>

DEFINE_CLASS_RECORD(Event, LObject)

namespace {

// Installed once at start-up, read on the main thread and by record releases at shutdown.
std::atomic<Event::PacketReleaser> g_packetReleaser{nullptr};

}  // namespace

void Event::SetText(const char16_t* source) {
    int count = 0;
    if (source) {
        while (count < kMaxTextLength && source[count] != 0) {
            text[count] = source[count];
            ++count;
        }
    }
    text[count] = 0;
    textLength = static_cast<uint8_t>(count);
}

void Event::ReleaseOwned() {
    if (kind == EventKind::NetworkData) {
        bytes.reset();
        length = 0;
        packet.reset();
    } else if (kind == EventKind::ImeCandidates) {
        candidates.reset();
    }
}

void Event::SetPacketReleaser(PacketReleaser releaser) { g_packetReleaser.store(releaser); }

void Event::ReleasePacket(SPacket* packet) {
    if (PacketReleaser releaser = g_packetReleaser.load()) releaser(packet);
}
