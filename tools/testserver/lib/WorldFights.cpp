/*
 * Builds the fight messages and produces them from control lines or as named hostile samples.
 * Nothing is sent from here: messages go to the caller's list and remarks to its log. Control
 * parses a whole line before it adds a message, so a refused line adds none. Hostile likewise
 * gathers a sample first and hands it over complete. The one delayed message is the death after a
 * killing strike, which waits in later_ until Advance reaches its time.
 */
#include "tools/testserver/lib/WorldFights.h"

#include <algorithm>

#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/testserver/lib/WorldMotion.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// Damage flags: the hit block, the damage at the effect's hit, the tile fields, the projectile
// held for the action point.
constexpr uint8_t kHitBlock = 0x01;
// Tells that the source field holds a packed tile instead of an id; the next bit does the same for
// the target.
constexpr uint8_t kDamageTileSource = 0x08;
constexpr uint8_t kDamageTileTarget = 0x10;
// Effect flags: the tile fields.
constexpr uint8_t kEffectTileSource = 0x01;
constexpr uint8_t kEffectTileTarget = 0x02;
// A blow that leaves the target standing.
constexpr uint8_t kLifeLeft = 50;
// Hostile also uses the id below it, 9997, where it needs a second one.
constexpr uint32_t kNobody = 9998;

// An id, or a tile "X,Y" packed as the messages carry it (x high, y low).
bool ParseWho(ControlLine& words, uint32_t* value, bool* tile) {
    // Wide enough to shift a column of 0xFFFF up by 16 without overflow. "3,5" becomes 3 * 65536 +
    // 5 = 196613.
    int64_t x = 0, y = 0;
    if (words.Peek().find(',') != std::string::npos) {
        if (!words.Pair(',', 0, 0xFFFF, &x, &y)) return false;
        *value = static_cast<uint32_t>(x << 16 | y);
        *tile = true;
        return true;
    }
    *tile = false;
    return words.Number(value);
}

}  // namespace

// life, amount, hitEffect and sound travel only inside the hit block; without withHit they are
// ignored.
ServerMessage DamageEffect(uint32_t source, uint32_t target, uint8_t motion, uint16_t effect, uint16_t speed,
                           uint8_t flags, bool withHit, uint8_t life, uint32_t amount, uint16_t hitEffect,
                           uint16_t sound) {
    WireOut o(19);
    o.U32(source);
    o.U32(target);
    o.U8(motion);
    o.U16(effect);
    o.U16(speed);
    // withHit alone decides this bit, whatever the caller's flags say, because the bit has to
    // agree with the fields that follow. Flags 0x09 without a hit go out as 0x08.
    o.U8(withHit ? flags | kHitBlock : flags & ~kHitBlock);
    if (withHit) {
        o.U8(0);
        o.U16(hitEffect);
        o.U16(kMotionSpeed);
        o.U16(sound);
        o.U8(life);
        o.U32(amount);
        o.U32(0);
    }
    o.U8(0);
    return Finish(o, "SDamageEffectPacket");
}

// The flags go out as given, so the caller must set the tile bits to match what source and target
// hold.
ServerMessage Effect(uint32_t source, uint32_t target, uint16_t effect, uint8_t flags) {
    WireOut o(41);
    o.U32(source);
    o.U32(target);
    o.U16(effect);
    o.U16(0);
    o.U8(flags);
    return Finish(o, "SEffectPacket");
}

ServerMessage Motion(uint32_t id, uint8_t motion, uint16_t speed, uint8_t sound) {
    WireOut o(26);
    o.U32(id);
    o.U8(motion);
    o.U16(speed);
    o.U8(sound);
    return Finish(o, "SMotionPacket");
}

ServerMessage CancelCast(uint32_t id) {
    WireOut o(72);
    o.U32(id);
    return Finish(o, "SCancelCastSpellPacket");
}

ServerMessage Die(uint32_t id) {
    WireOut o(95);
    o.U32(id);
    return Finish(o, "SDieObjectsPacket");
}

// The server picks the lines for Control with this test, and Control repeats it. A new verb has to
// be added here as well as there.
bool WorldFights::IsVerb(const std::string& verb) {
    return verb == "strike" || verb == "effect" || verb == "motion" || verb == "cancel";
}

// The order is the one in which the samples run when all are asked for. Each name needs its branch
// in Hostile, which returns false for a name it does not know.
const std::vector<std::string>& WorldFights::HostileSamples() {
    static const std::vector<std::string> samples{"fight-item", "fight-nobody", "fight-effect-ids",
                                                  "fight-user-tiles"};
    return samples;
}

// True means that the line's verb belongs here, even if the line was refused; false means another
// verb, with nothing added to either list.
bool WorldFights::Control(const std::string& line, uint16_t map, std::vector<ServerMessage>* out,
                          std::vector<std::string>* log) {
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (!IsVerb(verb)) return false;
    // Returns true so that a failed check can log its reason and leave Control in one statement.
    const auto refuse = [&](const std::string& why) {
        log->push_back("control: refused " + line + ": " + why);
        return true;
    };
    if (map == 0) return refuse("no player in the world");
    if (verb == "motion" || verb == "cancel") {
        uint32_t id = 0;
        if (!words.Number(&id)) return refuse("no id");
        if (verb == "cancel") {
            out->push_back(CancelCast(id));
            return true;
        }
        uint8_t motion = 0, sound = 0;
        uint16_t speed = kMotionSpeed;
        if (!words.Number(&motion)) return refuse("no motion");
        // Speed and sound are optional but go by position, so a sound can be given only after a
        // speed. "motion 7 1" keeps the default speed and sound 0.
        if (!words.AtEnd() && !words.Number(&speed)) return refuse("bad speed");
        if (!words.AtEnd() && !words.Number(&sound)) return refuse("bad sound");
        out->push_back(Motion(id, motion, speed, sound));
        return true;
    }
    uint32_t source = 0, target = 0;
    bool sourceTile = false, targetTile = false;
    if (!ParseWho(words, &source, &sourceTile) || !ParseWho(words, &target, &targetTile))
        return refuse("no source or target");
    if (verb == "effect") {
        uint16_t effect = 0;
        uint8_t flags = 0;
        if (!words.Number(&effect)) return refuse("no effect");
        for (std::string option; words.Word(&option);)
            if (option != "flags" || !words.Number(&flags)) return refuse("bad option " + option);
        // Added after the options are read, because a flags option overwrites the whole byte and
        // would lose the tile bits.
        flags |= (sourceTile ? kEffectTileSource : 0) | (targetTile ? kEffectTileTarget : 0);
        out->push_back(Effect(source, target, effect, flags));
        return true;
    }
    if (words.AtEnd()) return refuse("no amount");
    // Peek leaves the word in place, so an amount can still be read as a number below.
    const bool withHit = words.Peek() != "miss";
    uint32_t amount = 0;
    if (!withHit) {
        // The word has to be taken off the line, or the option loop would meet "miss" and refuse
        // it.
        std::string miss;
        words.Word(&miss);
    } else if (!words.Number(&amount)) {
        return refuse("bad amount");
    }
    bool kill = false;
    uint8_t motion = 0, flags = 0;
    uint16_t effect = 0, hitEffect = 0, sound = 0;
    for (std::string option; words.Word(&option);) {
        bool ok = true;
        if (option == "kill")
            kill = true;
        else if (option == "motion")
            ok = words.Number(&motion);
        else if (option == "effect")
            ok = words.Number(&effect);
        else if (option == "hiteffect")
            ok = words.Number(&hitEffect);
        else if (option == "sound")
            ok = words.Number(&sound);
        else if (option == "flags")
            ok = words.Number(&flags);
        else
            ok = false;
        if (!ok) return refuse("bad option " + option);
    }
    // Checked only after the loop, since kill may stand anywhere among the options. A miss has no
    // hit block and so no life byte to set to 0.
    if (kill && !withHit) return refuse("a miss kills nobody");
    flags |= (sourceTile ? kDamageTileSource : 0) | (targetTile ? kDamageTileTarget : 0);
    out->push_back(DamageEffect(source, target, motion, effect, kMotionSpeed, flags, withHit, kill ? 0 : kLifeLeft, amount,
                                hitEffect, sound));
    // The death message names its object by id, which a tile does not give. A kill on a tile
    // therefore sends the blow with life 0 and no death after it.
    if (kill && !targetTile) {
        // The delay is the same for each death and now_ never goes back, so appending keeps the
        // queue in order of time.
        later_.push_back(Timed{now_ + kDeathAfterMs, Sent{map, Die(target)}});
        log->push_back("fights: " + std::to_string(target) + " dies in " + std::to_string(kDeathAfterMs) + " ms");
    }
    return true;
}

// False means an unknown name, an undescribed map or one that lacks the needed object, and leaves
// out untouched. On success the good message, unless empty, follows the sample's own.
bool WorldFights::Hostile(const std::string& name, uint16_t map, const ServerMessage& good,
                          std::vector<ServerMessage>* out) const {
    const worldgen::WorldMap* described = worldgen::FindTestWorldMap(map);
    if (!described) return false;
    // 0 stands for a map without items or monsters, which the branches below test for.
    const uint32_t item = described->items.empty() ? 0 : described->items.front().id;
    const uint32_t monster = described->monsters.empty() ? 0 : described->monsters.front().id;
    std::vector<ServerMessage> sample;
    if (name == "fight-item") {
        // An item where a living object belongs: source, target, mover and caster.
        if (!item || !monster) return false;
        sample.push_back(DamageEffect(item, monster, 1, 0, kMotionSpeed, 0, true, kLifeLeft, 5, 0, 0));
        sample.push_back(DamageEffect(monster, item, 1, 0, kMotionSpeed, 0, true, 0, 5, 0, 0));
        sample.push_back(Effect(item, monster, worldgen::kSparkEffect, 0));
        // With the tile bit set, source 0 means the tile 0,0 and not an object.
        sample.push_back(Effect(0, item, worldgen::kSparkEffect, kEffectTileSource));
        sample.push_back(Motion(item, 1, kMotionSpeed, 0));
        sample.push_back(CancelCast(item));
    } else if (name == "fight-nobody") {
        // Ids nobody has: asked for, never acted on.
        sample.push_back(DamageEffect(kNobody, kNobody - 1, 1, 0, kMotionSpeed, 0, true, 0, 5, 0, 0));
        sample.push_back(Effect(kNobody, 0, worldgen::kSparkEffect, 0));
        sample.push_back(Motion(kNobody, 1, kMotionSpeed, 0));
        sample.push_back(CancelCast(kNobody));
        sample.push_back(Die(kNobody));
    } else if (name == "fight-effect-ids") {
        // Effects past the descriptions and past the ids' range start nothing that lasts.
        if (!monster) return false;
        // The values in the braces must share one type for the loop to accept them, hence the cast
        // of the sum.
        for (uint16_t effect : {static_cast<uint16_t>(worldgen::kTestEffectCount + 10), uint16_t{2999},
                                uint16_t{3000}, uint16_t{0xFFFF}}) {
            // Each id is tried in three places: an effect message, a blow's own effect and its hit
            // effect. Four ids make twelve messages.
            sample.push_back(Effect(0, monster, effect, kEffectTileSource));
            sample.push_back(DamageEffect(0, monster, 0, effect, kMotionSpeed, 0, false, 0, 0, 0, 0));
            sample.push_back(DamageEffect(0, monster, 0, 0, kMotionSpeed, 0, true, kLifeLeft, 1, effect, 0));
        }
    } else if (name == "fight-user-tiles") {
        // Tiles at the ends of the range, as source and target.
        sample.push_back(DamageEffect(0xFFFFFFFFu, 0, 0, worldgen::kProjectileEffect, kMotionSpeed,
                                      kDamageTileSource | kDamageTileTarget, false, 0, 0, 0, 0));
        // With both tile bits set, 0xFFFFFFFF is the tile 65535,65535 and 0 the tile 0,0, as in
        // the blow before.
        sample.push_back(Effect(0xFFFFFFFFu, 0, worldgen::kProjectileEffect, kEffectTileSource | kEffectTileTarget));
    } else {
        return false;
    }
    for (ServerMessage& m : sample) out->push_back(std::move(m));
    if (!good.payload.empty()) out->push_back(good);
    return true;
}

std::vector<WorldFights::Sent> WorldFights::Advance(uint32_t elapsedMs) {
    now_ += elapsedMs;
    std::vector<Sent> due;
    // A step that passes several due times yields their deaths oldest first.
    while (!later_.empty() && later_.front().at <= now_) {
        due.push_back(std::move(later_.front().sent));
        later_.pop_front();
    }
    return due;
}

int64_t WorldFights::UntilNext() const {
    if (later_.empty()) return -1;
    // An overdue entry gives 0. The comparison comes first because the times are unsigned and the
    // difference would wrap round: due at 5000 with now_ at 4200 gives 800.
    return later_.front().at <= now_ ? 0 : static_cast<int64_t>(later_.front().at - now_);
}

}  // namespace testserver
