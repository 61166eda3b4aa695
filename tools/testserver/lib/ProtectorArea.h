// The players' protectors: a companion made for a player by the control line "protector" (also
// typed in the chat as "/protector"), placed beside him and shown in his protector panel, which
// the server fills, shows and hides; the panel's orders come back and are checked and logged.
//   protector               the companion stands beside the newest player in the world; the
//                           panel's information, then its options (the panel shows)
//   protector hide          the panel hides
//   protector life L MAX    the companion's life and its maximum, sent as information
//   protector options B BITS  the behaviour and the option bits, sent as options
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class ProtectorArea {
public:
    static constexpr uint8_t kMessageType = 113;
    // Companions are numbered from here, one for each player that asks.
    static constexpr uint32_t kFirstCompanionId = 8501;
    // Every option on: the target, the behaviours, the request, the opener, both inert buttons
    // and the panel's first command.
    static constexpr uint16_t kAllOptions = 0x7F;
    static constexpr uint8_t kOptions = 0;
    static constexpr uint8_t kInformation = 1;
    static constexpr uint8_t kHide = 2;
    // The orders' sub-types.
    static constexpr uint8_t kBehaviour = 0;
    static constexpr uint8_t kRequest = 1;
    static constexpr uint8_t kClose = 2;
    static constexpr uint8_t kTarget = 3;
    static constexpr uint8_t kCommand = 4;

    struct Protector {
        uint32_t id = 0;
        uint8_t number = 1;
        std::u16string name = u"Tam";
        uint32_t life = 80;
        uint32_t maxLife = 100;
        uint8_t behaviour = 0;
        uint16_t options = kAllOptions;
    };

    static bool IsVerb(const std::string& verb) { return verb == "protector"; }

    // The player's companion, made at the first need.
    Protector& Of(uint32_t playerId);
    // Null while the player has none.
    const Protector* Find(uint32_t playerId) const;

    // Whether an order of the player's panel holds up: empty when it does, else why not.
    // targetOnMap answers whether an object stands on the player's map.
    template <typename OnMap>
    std::string Check(uint32_t playerId, const ClientMessage& m, const OnMap& targetOnMap) const;
    // The log line of a good order.
    static std::string Describe(const ClientMessage& m);

private:
    std::map<uint32_t, Protector> protectors_;
    uint32_t next_ = kFirstCompanionId;
};

ServerMessage ProtectorInformation(const ProtectorArea::Protector& p);
ServerMessage ProtectorOptions(const ProtectorArea::Protector& p);
ServerMessage ProtectorHidden();

template <typename OnMap>
std::string ProtectorArea::Check(uint32_t playerId, const ClientMessage& m, const OnMap& targetOnMap) const {
    const Protector* p = Find(playerId);
    if (!p) return "no protector";
    if (m.numbers.size() < 2) return "a short order";
    const uint32_t sub = m.numbers[0];
    if (sub > kCommand) return "sub-type " + std::to_string(sub);
    if (m.numbers[1] != p->id) return "protector " + std::to_string(m.numbers[1]) + " is not " + std::to_string(p->id);
    const bool hasValue = sub == kBehaviour || sub == kTarget || sub == kCommand;
    if (hasValue && m.numbers.size() < 3) return "a short order";
    if (sub == kBehaviour && m.numbers[2] > 2) return "behaviour " + std::to_string(m.numbers[2]);
    if (sub == kCommand && (m.numbers[2] < 1 || m.numbers[2] > 4)) return "command " + std::to_string(m.numbers[2]);
    if (sub == kTarget && (m.numbers[2] == p->id || !targetOnMap(m.numbers[2])))
        return "target " + std::to_string(m.numbers[2]) + " is not on the map";
    return {};
}

}  // namespace testserver
