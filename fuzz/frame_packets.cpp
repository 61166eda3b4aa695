// Server bytes in binary frames: the frame reader, the cipher and the packet factory with every
// server message's decoder behind it never read out of bounds, and each message that decodes
// describes itself.
#include <cstdint>
#include <memory>

#include "net/Cipher.h"
#include "net/Frame.h"
#include "net/Packet.h"
#include "net/PacketFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PacketFactory* factory = [] {
        auto* f = new PacketFactory();
        f->RegisterAll();
        return f;
    }();
    static FrameReader reader;
    static uint8_t deciphered[FrameReader::kBufferSize + 2];
    reader.Reset();
    Cipher cipher;
    size_t at = 0;
    while (at < size) {
        bool done = false;
        at += reader.Feed(data + at, size - at, &done);
        if (!done) continue;
        const uint8_t* payload = reader.Payload();
        size_t n = reader.Length();
        if (!Cipher::IsClearReceived(payload[0])) {
            const long length = cipher.Decipher(payload, n, deciphered);
            if (length < 1) continue;
            payload = deciphered;
            n = static_cast<size_t>(length);
        }
        std::unique_ptr<SPacket> packet(factory->Create(payload[0]));
        if (packet && packet->Decode(payload, static_cast<uint32_t>(n))) (void)packet->Describe();
    }
    return 0;
}
