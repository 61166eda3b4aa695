/*
 * Runs the pass that messages share: attach a buffer, handle the type byte, let the virtual body
 * move its fields, and take the result from Finish. Deletion after use hangs on the auto-delete
 * flag.
 */
#include "net/Packet.h"

#include <vector>

#include "net/Socket.h"

DEFINE_CLASS_RECORD(Packet, LObject)
DEFINE_CLASS_RECORD(CPacket, Packet)
DEFINE_CLASS_RECORD(SPacket, Packet)

std::string Packet::Describe() const {
    DescribeLine line;
    DescribeBody(line);
    return line.Str();
}

bool CPacket::Encode(uint8_t* buffer, uint32_t* length) {
    Attach(buffer, static_cast<int32_t>(*length));
    PutU8(GetType());
    EncodeBody();
    const bool ok = Finish(length);
    if (!ok) *length = 0;
    return ok;
}

void CPacket::Send() {
    if (Socket* socket = Socket::Instance()) {
        socket->SendPacket(this);
    } else if (IsAutoDelete()) {
        delete this;
    }
}

bool SPacket::Decode(const uint8_t* data, uint32_t length) {
    Attach(data, static_cast<int32_t>(length));
    // Read only to step over it: the receiver has already picked the class by this byte.
    GetU8();
    DecodeBody();
    return Finish();
}

void SPacket::Release(SPacket* packet) {
    if (packet && packet->IsAutoDelete()) delete packet;
}

std::u16string SPacket::ReadString8(int32_t limit) { return GetText8(limit); }

std::u16string SPacket::ReadString16(int32_t limit) { return GetText16(limit); }
