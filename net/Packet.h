// The protocol messages: Packet holds what every message has (its one-byte type and the
// auto-delete flag); a client message (CPacket) writes itself through its Encoder part, a server
// message (SPacket) reads itself through its Decoder part.
//
// Every message class repeats one pattern (see net/packets/CLoginPacket.h):
//   class CLoginPacket : public CPacket {
//   public:
//       DECLARE_PACKET(CLoginPacket, 3)
//       void EncodeBody() override;                  // or DecodeBody for a server message
//       void DescribeBody(DescribeLine& line) const override;
//   };
//   DEFINE_PACKET(CLoginPacket, CPacket)             // in its source file
// and one line in net/packets/AllPackets.h, which registers it with the factory.
#pragma once

#include <cstdint>
#include <string>

#include "app/LObject.h"
#include "coder/Decoder.h"
#include "coder/Encoder.h"
#include "net/DescribeLine.h"

class Packet : public LObject {
public:
    DECLARE_CLASS_RECORD()

    explicit Packet(uint8_t type) : type_(type) {}

    // While set, whoever finishes with the message deletes it; a handler that keeps a server
    // message clears it and owns the message from then on.
    void SetAutoDelete(bool flag) { autoDelete_ = flag; }
    bool IsAutoDelete() const { return autoDelete_; }
    uint8_t GetType() const { return type_; }

    virtual const char* GetName() const = 0;
    // The body's wire fields in order on one line (DescribeLine's form); passwords as ***.
    std::string Describe() const;
    virtual void DescribeBody(DescribeLine& line) const { (void)line; }

private:
    bool autoDelete_ = true;
    uint8_t type_;
};

class CPacket : public Packet, public Encoder {
public:
    DECLARE_CLASS_RECORD()

    explicit CPacket(uint8_t type) : Packet(type) {}

    // Writes the type byte and the body into buffer (capacity *length); stores the bytes
    // written in *length, 0 when the pass failed. Returns whether it succeeded.
    bool Encode(uint8_t* buffer, uint32_t* length);
    // Hands the message to the socket thread, which sends and then deletes it; the caller must
    // not touch it again. With no socket an auto-delete message is deleted at once.
    void Send();
};

class SPacket : public Packet, public Decoder {
public:
    DECLARE_CLASS_RECORD()

    explicit SPacket(uint8_t type) : Packet(type) {}

    // Reads the type byte (not compared with the class's) and the body; false when any field
    // failed, when the message is to be dropped.
    bool Decode(const uint8_t* data, uint32_t length);

    // The packet releaser of the event handling: deletes a message whose auto-delete flag is set.
    static void Release(SPacket* packet);

protected:
    // Code-page texts with a u8 or a u16 byte length; empty when the read failed.
    std::u16string ReadString8(int32_t limit = 255);
    std::u16string ReadString16(int32_t limit = 65535);
};

// The members every message class repeats: its class record, name and type code.
#define DECLARE_PACKET(Class, Type)                                   \
    DECLARE_CLASS_RECORD()                                            \
    static constexpr uint8_t kType = Type;                            \
    const char* GetName() const override { return #Class; }

#define DEFINE_PACKET(Class, Base) DEFINE_CREATABLE_CLASS_RECORD(Class, Base)
