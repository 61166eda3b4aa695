// The client-side writer of a server layout the network benchmarks read back: a check answer
// (u8, str8), 40 bytes with type and code.
#pragma once

#include <string>

#include "net/Packet.h"

struct ShortMessage : CPacket {
    ShortMessage() : CPacket(2) {}
    const char* GetName() const override { return "ShortMessage"; }
    void EncodeBody() override {
        PutU8(0);
        PutString8(text.c_str());
    }
    std::u16string text = std::u16string(38, u'a');
};
