/*
 * Counts blows per map and monster, and keeps deaths and returns in one queue ordered by due time.
 * Attack writes the blow's message at once; the killing blow also passes the monster to Vanish and
 * queues its death. Advance turns a due death into its message and a queued return, and a due
 * return into a placement through WorldOthers. now_ moves only in Advance, so delays count from
 * the last Advance call.
 */
#include "tools/testserver/lib/WorldAttacks.h"

#include <algorithm>
#include <cstdlib>

#include "tools/testserver/lib/WorldFights.h"
#include "tools/testserver/lib/WorldOthers.h"
#include "tools/testserver/lib/WorldMotion.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {


std::string AttackTile(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

bool WorldAttacks::Attack(WorldOthers& others, uint16_t map, uint32_t attacker, int x, int y, uint32_t target,
                          std::vector<ServerMessage>* out, std::string* why) {
    int tx = 0, ty = 0;
    uint8_t direction = 0;
    if (!others.MonsterOf(map, target) || !others.Where(map, target, &tx, &ty, &direction)) {
        *why = "no monster " + std::to_string(target) + " stands on map " + std::to_string(map);
        return false;
    }
    // Diagonals and the attacker's own tile count as next to it: from 5 5 a monster on 6 4 can be
    // hit, one on 7 5 cannot.
    if (std::abs(tx - x) > 1 || std::abs(ty - y) > 1) {
        *why = "monster " + std::to_string(target) + " stands on " + AttackTile(tx, ty) + ", not next to " + AttackTile(x, y);
        return false;
    }
    int& hits = hits_[{map, target}];
    ++hits;
    const bool kill = hits >= kHitsToKill;
    // The division comes first and gives 33 a blow, so the life byte runs 66, 33, 0.
    const uint8_t life = kill ? 0 : static_cast<uint8_t>(kFullLife - kFullLife / kHitsToKill * hits);
    out->push_back(DamageEffect(attacker, target, kAttackMotion, 0, kMotionSpeed, 0, true, life, Amount(hits),
                                worldgen::kHitSparkEffect, worldgen::kSparkSound));
    if (kill) {
        // hits refers into this entry and must not be read after the erase. A monster that returns
        // starts again from no blows.
        hits_.erase({map, target});
        others.Vanish(map, target);
        Timed death{now_ + WorldFights::kDeathAfterMs, map, target, false, tx, ty};
        later_.insert(std::upper_bound(later_.begin(), later_.end(), death,
                                       [](const Timed& a, const Timed& b) { return a.at < b.at; }),
                      death);
    }
    return true;
}

std::vector<WorldAttacks::Sent> WorldAttacks::Advance(uint32_t elapsedMs, WorldOthers& others,
                                                      std::vector<std::string>* log) {
    now_ += elapsedMs;
    std::vector<Sent> due;
    // A return is timed from the death's due time, not from now_, so one long step can handle
    // both: with a death due at 1000 and now_ at 4500, the return at 4000 comes out of this same
    // loop.
    while (!later_.empty() && later_.front().at <= now_) {
        const Timed t = later_.front();
        later_.pop_front();
        if (!t.returns) {
            due.push_back({t.map, Die(t.id)});
            Timed back = t;
            back.at = t.at + kReturnAfterMs;
            back.returns = true;
            later_.insert(std::upper_bound(later_.begin(), later_.end(), back,
                                           [](const Timed& a, const Timed& b) { return a.at < b.at; }),
                          back);
            continue;
        }
        // Back on the first free tile of its area other than where it fell, or where it fell.
        const worldgen::WorldMap* described = worldgen::FindTestWorldMap(t.map);
        const worldgen::WorldMonster* monster = nullptr;
        if (described)
            for (const worldgen::WorldMonster& m : described->monsters)
                if (m.id == t.id) monster = &m;
        int x = t.x, y = t.y;
        bool found = false;
        // Without a described monster the scan is skipped and the tile where it fell stays chosen.
        for (int ty = monster ? monster->areaFrom.y : 0; monster && !found && ty <= monster->areaTo.y; ++ty)
            for (int tx = monster->areaFrom.x; !found && tx <= monster->areaTo.x; ++tx)
                if ((tx != t.x || ty != t.y) && others.Free(t.map, tx, ty)) {
                    x = tx;
                    y = ty;
                    found = true;
                }
        ServerMessage record = others.Place(t.map, t.id, x, y);
        // The entry is already off the queue, so a return without a record is dropped, not tried
        // again.
        if (record.payload.empty()) continue;
        log->push_back("attacks: " + std::to_string(t.id) + " is back on " + AttackTile(x, y));
        due.push_back({t.map, std::move(record)});
    }
    return due;
}

int64_t WorldAttacks::UntilNext() const {
    if (later_.empty()) return -1;
    return later_.front().at <= now_ ? 0 : static_cast<int64_t>(later_.front().at - now_);
}

uint8_t WorldAttacks::LifePercent(uint16_t map, uint32_t id) const {
    const auto it = hits_.find({map, id});
    const int hits = it == hits_.end() ? 0 : it->second;
    // Gives 100, 66, 33 for no, one and two blows. A killed monster has no entry and reads as 100.
    return static_cast<uint8_t>(100 * (kHitsToKill - std::min(hits, kHitsToKill)) / kHitsToKill);
}

}  // namespace testserver
