// Players' attacks on the test world's monsters: a monster next to the attacker takes a blow
// with its hit block (the attack motion, a hit spark, its sound, the amount and the life left);
// the third blow kills, the death message follows a second later, and some seconds after that the
// monster comes back on another free tile of its area. Runs on a clock of its own, which does
// not stop while the world's movers are paused.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class WorldOthers;

class WorldAttacks {
public:
    static constexpr int kHitsToKill = 3;
    // The monster is back this long after its death message.
    static constexpr uint64_t kReturnAfterMs = 3000;
    // The strike (the characters' and monsters' striking actions, whose hit lands at their action
    // point, where the client shows the blow).
    static constexpr uint8_t kAttackMotion = 4;
    // The life byte after each blow: a third of it each time, 0 at the killing blow.
    static constexpr uint8_t kFullLife = 99;

    // The blow of `attacker`, standing on (x, y) of the map, on `target`: the messages for the
    // map's players, or false with the reason (no such monster, dead, not next to the attacker).
    bool Attack(WorldOthers& others, uint16_t map, uint32_t attacker, int x, int y, uint32_t target,
                std::vector<ServerMessage>* out, std::string* why);

    struct Sent {
        uint16_t map = 0;
        ServerMessage message;
    };
    // Moves the clock on: the deaths and returns that fell due, their messages in order; a
    // monster that returns stands in the world again.
    std::vector<Sent> Advance(uint32_t elapsedMs, WorldOthers& others, std::vector<std::string>* log);
    // What is left of the monster's life, in percent of its full life.
    uint8_t LifePercent(uint16_t map, uint32_t id) const;
    // Milliseconds until the next death or return; -1 for none.
    int64_t UntilNext() const;

    // The blow's amount: a little more each time.
    static uint32_t Amount(int hit) { return 6u + static_cast<uint32_t>(hit); }

private:
    struct Timed {
        uint64_t at = 0;
        uint16_t map = 0;
        uint32_t id = 0;
        bool returns = false;
        // The tile it died on, which it does not come back to.
        int x = 0;
        int y = 0;
    };
    uint64_t now_ = 0;
    std::map<std::pair<uint16_t, uint32_t>, int> hits_;
    std::deque<Timed> later_;
};

}  // namespace testserver
