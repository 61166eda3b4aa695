// The fights of the test world, made by control lines: strikes (damage with or without its hit
// block; a killing blow is followed by the death a second later), effects between objects and
// tiles, motions and cancelled casts; and the hostile combat samples, messages of fights that
// name the wrong class of object, nobody, or effects outside the descriptions' range.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class WorldFights {
public:
    // The death message follows a killing blow after this long.
    static constexpr uint64_t kDeathAfterMs = 1000;

    static bool IsVerb(const std::string& verb);
    static const std::vector<std::string>& HostileSamples();

    // Runs a control line for the players on `map` (0: none in the world): the messages to send
    // now, in order, and the lines to log. False for a verb that is not one of these.
    //   strike SOURCE TARGET AMOUNT|miss [kill] [motion M] [effect E] [hiteffect E] [sound S] [flags F]
    //   effect SOURCE TARGET EFFECT [flags F]
    //   motion ID MOTION [SPEED [SOUND]]
    //   cancel ID
    // SOURCE and TARGET are ids, or tiles written X,Y (the message's tile flag set for them).
    bool Control(const std::string& line, uint16_t map, std::vector<ServerMessage>* out, std::vector<std::string>* log);
    // One hostile sample on the map, or false when there is no such sample or the map lacks
    // its object. `good` is the good message that follows each.
    bool Hostile(const std::string& name, uint16_t map, const ServerMessage& good, std::vector<ServerMessage>* out) const;

    struct Sent {
        uint16_t map = 0;
        ServerMessage message;
    };
    // Moves the clock on and returns the messages that fell due.
    std::vector<Sent> Advance(uint32_t elapsedMs);
    // Milliseconds until the next message is due; -1 for none.
    int64_t UntilNext() const;

private:
    struct Timed {
        uint64_t at = 0;
        Sent sent;
    };
    uint64_t now_ = 0;
    std::deque<Timed> later_;
};

// The messages, also for tests.
ServerMessage DamageEffect(uint32_t source, uint32_t target, uint8_t motion, uint16_t effect, uint16_t speed,
                           uint8_t flags, bool withHit, uint8_t life, uint32_t amount, uint16_t hitEffect,
                           uint16_t sound);
ServerMessage Effect(uint32_t source, uint32_t target, uint16_t effect, uint8_t flags);
ServerMessage Motion(uint32_t id, uint8_t motion, uint16_t speed, uint8_t sound);
ServerMessage CancelCast(uint32_t id);
ServerMessage Die(uint32_t id);

}  // namespace testserver
