/*
 * Fills an event's fixed text field and frees what an event owns after routing, handing packets
 * back through the network link.
 */
#include "app/Event.h"

#include "app/SocketLink.h"

DEFINE_CLASS_RECORD(Event, LObject)

void Event::SetText(const char16_t* source) {
    int count = 0;
    if (source) {
        while (count < kMaxTextLength && source[count] != 0) {
            text[count] = source[count];
            ++count;
        }
    }
    // At most index 255, the array's last unit; a null source gives an empty text.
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

void Event::ReleasePacket(SPacket* packet) {
    NetLink::Get().ReleasePacket(packet);
}
