/*
 * Fills the type-code tables from the packet lists and creates received messages from them.
 */
#include "net/PacketFactory.h"

#include "net/packets/AllPackets.h"

DEFINE_CLASS_RECORD(PacketFactory, LObject)

void PacketFactory::RegisterAll() {
#define MORVAI_REGISTER_CLIENT(Class) SetClientClass(Class::kType, &Class::classRecord);
#define MORVAI_REGISTER_SERVER(Class) SetServerClass(Class::kType, &Class::classRecord);
    MORVAI_CLIENT_PACKETS(MORVAI_REGISTER_CLIENT)
    MORVAI_SERVER_PACKETS(MORVAI_REGISTER_SERVER)
#undef MORVAI_REGISTER_CLIENT
#undef MORVAI_REGISTER_SERVER
}

SPacket* PacketFactory::Create(uint8_t code) const {
    // A uint8_t cannot exceed the table's 256 entries, so no range check is needed.
    const ClassRecord* record = server_[code];
    if (!record) return nullptr;
    // The cast relies on server_ holding only records of SPacket classes.
    return static_cast<SPacket*>(ClassRecord::Create(record));
}
