// The switches each character keeps on the server: the options' toggle codes flip them, and the
// player's own information carries them (bit 0 also allows the group list).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class SwitchBook {
public:
    // Bits 0 and 5 to 10 at first.
    static constexpr uint32_t kStarting = 1u | (0x3Fu << 5);

    // The bit a toggle code flips; -1 for a code the server does not know.
    static int BitOfCode(uint32_t code);

    uint32_t Of(uint32_t character) const;
    // Flips the codes' bits in their order (a code twice flips back); with an unknown code
    // nothing changes and the reason is set.
    bool Toggle(uint32_t character, const std::vector<uint32_t>& codes, std::string* why);

private:
    std::map<uint32_t, uint32_t> bits_;
};

// The full information reply with the name block alone: the name, two bytes and the switches.
ServerMessage OwnSwitchesReply(uint32_t id, const std::u16string& name, uint32_t switches);

}  // namespace testserver
