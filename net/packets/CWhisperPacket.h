// A whisper to a named player.
#pragma once

#include <cstdint>
#include <string>

#include "net/Packet.h"

// Holds a kind byte and two UTF-16 texts, plain fields that the sender fills in before the body is
// encoded.
class CWhisperPacket : public CPacket {
public:
    DECLARE_PACKET(CWhisperPacket, 25)

    CWhisperPacket() : CPacket(kType) {}
    void EncodeBody() override;
    void DescribeBody(DescribeLine& line) const override;

    uint8_t kind = 0;
    std::u16string name;
    std::u16string text;
};
