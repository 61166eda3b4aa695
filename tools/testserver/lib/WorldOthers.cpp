/*
 * Keeps the characters, monsters and items of the test maps and builds the messages that show,
 * move and remove them. The constructor fills one list from the world generator's description;
 * Arrival and Record turn its present objects into messages, and Advance runs the movers that fall
 * due on a shared clock. Control changes the same list by control lines, and Hostile makes samples
 * with odd values without changing it. A stored position is updated together with the message that
 * announces it, so messages must be sent in the order they are returned.
 */
#include "tools/testserver/lib/WorldOthers.h"

#include <algorithm>

#include "platform/Text.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/testserver/lib/WorldMotion.h"

namespace testserver {

namespace {

using worldgen::WorldRole;
using worldgen::WorldRun;

// 0 N, 1 E, 2 S, 3 W, 4 NE, 5 SE, 6 SW, 7 NW; y grows downwards.

// The movers' pace on the world's clock. A guard's step is reckoned longer than the client's walk
// takes, so that an acknowledgement sent "late" comes after the guard has reached its turn.
constexpr uint64_t kGuardStepMs = 700;
// Added to the time the guard reaches a turn, to make a late acknowledgement.
constexpr uint64_t kGuardHoldMs = 1500;
// Also the wait Restart gives a mover after something else has moved it.
constexpr uint64_t kGuardRestMs = 800;
constexpr uint64_t kMonsterStepMs = 1400;
// The random part of a monster's wait, taken modulo this: 1400 to 2199 ms between steps.
constexpr uint32_t kMonsterStepSpread = 800;
constexpr uint64_t kCrierMs = 4000;
// LookOf sets this for shopkeepers; PutHuman writes a shop title only when it is set.
constexpr uint32_t kShopFlag = 0x2000;
constexpr uint32_t kMonsterFormFlag = 0x800;
constexpr uint32_t kHiddenFlag = 0x02;
// Visibility of a hidden monster: pulsing, neither fully transparent nor revealed.
constexpr uint8_t kPulsing = 0x04;
// Item pictures count from here: picture 5 goes out as number 32773.
constexpr uint16_t kItemNumbers = 32768;
// Control refuses a longer path; the "path-long" sample sends one run more than this.
constexpr size_t kMostRuns = 11;
// Base for the ids of objects the samples make. Each sample adds its own hundred, so their ids do
// not meet.
constexpr uint32_t kHostileIds = 9000;

// Direction in the high four bits, count in the low four: direction 1 for 2 tiles is 0x12. A count
// above 15 would lose its upper bits.
uint8_t PackRun(const WorldRun& run) { return static_cast<uint8_t>((run.direction & 0xF) << 4 | (run.count & 0xF)); }

// The tile is the one the object steps from, so callers build this before they store the new
// position.
ServerMessage MoveObject(uint32_t id, int x, int y, uint8_t direction, uint8_t kind) {
    WireOut o(12);
    o.U32(id);
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    o.U8(direction);
    o.U8(kind);
    return Finish(o, "SMoveObjectPacket");
}


void RecordHead(WireOut& o, int x, int y, uint8_t kind, uint32_t id, uint16_t number) {
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    o.U8(kind);
    o.U32(id);
    o.U16(number);
}

// A monster record of kind 1, 2 or 4. The facing goes into both bytes before the speed.
void MonsterRecord(WireOut& o, int x, int y, uint8_t kind, uint32_t id, uint16_t code, const uint8_t colour[3],
                   uint8_t direction, bool hiddenPulsing, const std::u16string& name) {
    RecordHead(o, x, y, kind, id, code);
    for (int i = 0; i < 3; ++i) o.U8(colour[i]);
    o.U8(direction);
    o.U8(direction);
    o.U16(kMotionSpeed);
    o.U32(hiddenPulsing ? kHiddenFlag : 0);
    // This byte exists only under the hidden flag; written without it, or left out with it,
    // everything after would be read one byte off.
    if (hiddenPulsing) o.U8(kPulsing);
    o.Str8(name);
}

// A ground item (kind 3): its colour index and whether it applies, then three spare bytes.
void ItemRecord(WireOut& o, int x, int y, uint32_t id, uint16_t number, uint8_t colourIndex, bool coloured,
                const std::u16string& name) {
    RecordHead(o, x, y, 3, id, number);
    o.U8(colourIndex);
    o.U8(coloured ? 1 : 0);
    for (int i = 0; i < 3; ++i) o.U8(0);
    o.Str8(name);
}

// The body of the record of any kind, as the readers expect it.
void AnyRecord(WireOut& o, int x, int y, uint8_t kind, uint32_t id, uint16_t number) {
    static const uint8_t kGrey[3] = {128, 128, 128};
    if (kind == 1 || kind == 2 || kind == 4) {
        MonsterRecord(o, x, y, kind, id, number, kGrey, 2, false, u"Odd One");
    } else if (kind == 3) {
        ItemRecord(o, x, y, id, number, 1, true, u"Odd Thing");
    } else {
        // Other kinds are the head alone, except that 13 adds five bytes and a name and 14 adds
        // one byte. Each length matters, since the next record in a list follows directly.
        RecordHead(o, x, y, kind, id, number);
        if (kind == 13) {
            for (int i = 0; i < 5; ++i) o.U8(i < 3 ? 128 : 0);
            o.Str8(u"Odd Mark");
        } else if (kind == 14) {
            o.U8(1);
        }
    }
}

std::u16string Wide(const std::string& text) { return platform::FromUtf8(text); }

}  // namespace

ServerMessage Say(uint8_t kind, uint32_t id, const std::u16string& text) {
    WireOut o(13);
    o.U8(kind);
    o.U32(id);
    o.Str8(text);
    return Finish(o, "SSayPacket");
}

ServerMessage PutHuman(int x, int y, uint8_t direction, uint32_t id, const LookBlock& look, const std::u16string& name,
                       const std::u16string& shopTitle) {
    WireOut o(51);
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    o.U8(direction);
    o.U32(id);
    WriteLook(o, look);
    o.U8(0);  // posture
    o.Str8(name);
    // Without the flag the title is left out altogether, not sent empty, and a title passed in is
    // dropped.
    if (look.flags & kShopFlag) o.Str8(shopTitle);
    o.U8(0);
    o.U8(0);
    o.U16(kMotionSpeed);
    o.U8(0);
    return Finish(o, "SPutHumanObjectPacket", look.flags & kShopFlag ? 1 : 0);
}

// A path from (x, y) along the runs; the end tile and both facings are given.
ServerMessage MovePath(uint32_t id, int x, int y, uint8_t first, const std::vector<uint8_t>& runs, int endX, int endY,
                       uint8_t second) {
    // Nothing here compares the end tile with the sum of the runs, which is what lets Hostile send
    // paths that contradict themselves.
    WireOut o(100);
    o.U32(id);
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    o.U8(first);
    // The number of runs goes out as one byte ahead of them, so a path can hold at most 255.
    o.U8(static_cast<uint32_t>(runs.size()));
    for (uint8_t run : runs) o.U8(run);
    o.U16(static_cast<uint32_t>(endX));
    o.U16(static_cast<uint32_t>(endY));
    o.U8(second);
    return Finish(o, "SMovePathPacket", static_cast<int>(runs.size()));
}

ServerMessage MoveHumanAck(uint32_t id, int x, int y) {
    WireOut o(6);
    o.U32(id);
    o.U16(static_cast<uint32_t>(x));
    o.U16(static_cast<uint32_t>(y));
    return Finish(o, "SMoveHumanAckPacket");
}

ServerMessage ChangeDirection(uint32_t id, uint8_t direction) {
    WireOut o(17);
    o.U32(id);
    o.U8(direction);
    return Finish(o, "SChangeDirectionPacket");
}

ServerMessage RemoveObject(uint32_t id) {
    WireOut o(14);
    o.U32(id);
    return Finish(o, "SRemoveObjectsPacket");
}

// The order of these writes is the layout on the wire, with the body colour after the flags and
// apart from the body number.
void WriteLook(WireOut& out, const LookBlock& look) {
    out.U8(look.sex);
    out.U8(look.job);
    out.U8(look.state);
    out.U16(look.body);
    out.U8(look.hair);
    for (uint8_t c : look.hairColour) out.U8(c);
    out.U8(look.weapon);
    for (uint8_t c : look.weaponColour) out.U8(c);
    out.U8(look.shield);
    for (uint8_t c : look.shieldColour) out.U8(c);
    out.U32(look.flags);
    for (uint8_t c : look.bodyColour) out.U8(c);
}

// The entries keep pointers into the world generator's description, which therefore has to outlive
// this object.
WorldOthers::WorldOthers(const WorldMaps& maps) : maps_(maps) {
    uint64_t start = 1000;
    for (const worldgen::WorldMap& map : worldgen::TestWorldMaps()) {
        // The returned reference is used in the same statement, to set the one pointer that fits
        // the kind, before another entry is added.
        const auto add = [&](Kind kind, uint32_t id, const worldgen::WorldTilePos& tile, uint8_t direction) -> Other& {
            Other& o = others_.emplace_back();
            o.kind = kind;
            o.map = map.number;
            o.id = id;
            o.x = tile.x;
            o.y = tile.y;
            o.direction = direction;
            // Seeded from the id alone, so a monster draws the same random sequence in each run.
            o.random = id * 2654435761u;
            return o;
        };
        for (const worldgen::WorldCharacter& c : map.characters) add(Kind::kCharacter, c.id, c.tile, c.direction).character = &c;
        for (const worldgen::WorldMonster& m : map.monsters) add(Kind::kMonster, m.id, m.tile, m.direction).monster = &m;
        for (const worldgen::WorldItem& i : map.items) add(Kind::kItem, i.id, i.tile, 0).item = &i;
    }
    // The movers start one after the other, a little after the first arrival.
    for (Other& o : others_)
        if (IsMover(o)) {
            // First turns fall at 1000, 1300, 1600 ms and so on, in list order across all maps.
            o.due = start;
            start += 300;
        }
}

bool WorldOthers::IsVerb(const std::string& verb) {
    // A verb added here needs its own branch in Control, where whatever is left at the end is
    // handled as "walk".
    static const char* kVerbs[] = {"place", "move", "walk", "ack", "turn", "say",
                                   "remove", "unknown", "pause", "resume", "hostile"};
    return std::any_of(std::begin(kVerbs), std::end(kVerbs), [&](const char* v) { return verb == v; });
}

const std::vector<std::string>& WorldOthers::HostileSamples() {
    // A bare "hostile" line runs the samples in this order, and each name needs its branch in
    // Hostile.
    static const std::vector<std::string> samples{
        "unknown-id",   "item-ack",    "item-path",      "item-turn",      "item-step",  "monster-ack",
        "monster-path", "monster-codes", "monster-form", "looks",          "say-kinds",  "record-kinds",
        "kind14-over-item", "path-start-end", "path-no-runs", "path-long",  "directions"};
    return samples;
}

// Also finds objects that were removed, so callers for whom that matters must test present
// themselves. Place depends on finding them.
WorldOthers::Other* WorldOthers::Find(uint16_t map, uint32_t id) {
    for (Other& o : others_)
        if (o.map == map && o.id == id) return &o;
    return nullptr;
}

const WorldOthers::Other* WorldOthers::Find(uint16_t map, uint32_t id) const {
    // The other Find only reads, so the cast serves to share its loop.
    return const_cast<WorldOthers*>(this)->Find(map, id);
}

bool WorldOthers::Occupied(uint16_t map, int x, int y) const {
    // Items never occupy a tile, nor do objects that were removed.
    return std::any_of(others_.begin(), others_.end(), [&](const Other& o) {
        return o.map == map && o.present && o.kind != Kind::kItem && o.x == x && o.y == y;
    });
}

bool WorldOthers::Free(uint16_t map, int x, int y) const {
    const ServerMap* served = maps_.Find(map);
    // On a map that is not loaded no tile counts as free.
    return served && !served->Blocked(x, y) && !Occupied(map, x, y);
}

bool WorldOthers::Where(uint16_t map, uint32_t id, int* x, int* y, uint8_t* direction) const {
    const Other* o = Find(map, id);
    // On false the three outputs are left as they were.
    if (!o || !o->present) return false;
    *x = o->x;
    *y = o->y;
    *direction = o->direction;
    return true;
}

const worldgen::WorldMonster* WorldOthers::MonsterOf(uint16_t map, uint32_t id) const {
    const Other* o = Find(map, id);
    // Only the pointer for an object's own kind is ever set, so for a character or an item this
    // relies on the unset pointer being null.
    return o && o->present ? o->monster : nullptr;
}

const worldgen::WorldItem* WorldOthers::ItemOf(uint16_t map, uint32_t id) const {
    const Other* o = Find(map, id);
    return o && o->present ? o->item : nullptr;
}

const worldgen::WorldCharacter* WorldOthers::CharacterOf(uint16_t map, uint32_t id) const {
    const Other* o = Find(map, id);
    return o && o->present ? o->character : nullptr;
}

uint32_t WorldOthers::CharacterNamed(uint16_t map, const std::u16string& name) const {
    for (const Other& o : others_)
        if (o.map == map && o.present && o.character && o.character->name == name) return o.id;
    // 0 means nobody here, so no character may have it as its id.
    return 0;
}

void WorldOthers::Vanish(uint16_t map, uint32_t id) {
    if (Other* o = Find(map, id)) {
        // The entry stays in the list, so that Place can bring the object back. Until then Advance
        // and UntilNext pass over it.
        o->present = false;
        Restart(*o);
    }
}

ServerMessage WorldOthers::Lay(uint16_t map, const worldgen::WorldItem& item, int x, int y, uint32_t* id) {
    // The copy takes the new id and tile while the caller's item stays unchanged. The entry below
    // points at this copy, so laid_ must keep its elements at fixed addresses.
    worldgen::WorldItem& kept = laid_.emplace_back(item);
    kept.id = nextLaidId_++;
    kept.tile.x = x;
    kept.tile.y = y;
    Other& o = others_.emplace_back();
    o.kind = Kind::kItem;
    o.map = map;
    o.id = kept.id;
    o.item = &kept;
    o.x = x;
    o.y = y;
    *id = kept.id;
    // The entry has to be complete by now, because Record looks it up again by its id.
    return Record(map, kept.id);
}

ServerMessage WorldOthers::Place(uint16_t map, uint32_t id, int x, int y) {
    Other* o = Find(map, id);
    // An empty message tells the caller that the map has no such object.
    if (!o) return ServerMessage{};
    o->x = x;
    o->y = y;
    // Set before Record is called, which answers with an empty message for an absent object. The
    // tile is taken as given; Control checks it beforehand.
    o->present = true;
    Restart(*o);
    return Record(map, id);
}

bool WorldOthers::IsMover(const Other& o) const {
    if (o.kind == Kind::kMonster) return true;
    if (o.kind != Kind::kCharacter) return false;
    // A guard without a patrol or a crier without lines never gets a turn. RunMover and PlanLeg
    // depend on this, since they take a remainder by the size of those lists.
    return (o.character->role == WorldRole::kGuard && !o.character->patrol.empty()) ||
           (o.character->role == WorldRole::kCrier && !o.character->lines.empty());
}

// For characters only, as it reads the character pointer unchecked. Parts not copied here keep the
// defaults of LookBlock.
LookBlock WorldOthers::LookOf(const Other& o) const {
    const worldgen::WorldLooks& w = o.character->looks;
    LookBlock look;
    look.sex = w.sex;
    look.body = w.body;
    look.hair = w.hair;
    std::copy(std::begin(w.hairColour), std::end(w.hairColour), look.hairColour);
    look.weapon = w.weapon;
    if (o.character->role == WorldRole::kShopkeeper) look.flags |= kShopFlag;
    return look;
}

ServerMessage WorldOthers::Put(const Other& o) const {
    return PutHuman(o.x, o.y, o.direction, o.id, LookOf(o), o.character->name, o.character->shopTitle);
}

void WorldOthers::AddRecord(const Other& o, WireOut& list) const {
    if (o.kind == Kind::kMonster) {
        const worldgen::WorldMonster& m = *o.monster;
        MonsterRecord(list, o.x, o.y, m.kind, o.id, m.code, m.colour, o.direction, m.hiddenPulsing, m.name);
    } else {
        // Whatever is not a monster is read as an item, so callers must send characters to Put
        // instead.
        const worldgen::WorldItem& i = *o.item;
        ItemRecord(list, o.x, o.y, o.id, static_cast<uint16_t>(kItemNumbers + i.picture), i.colourIndex, i.coloured, i.name);
    }
}

// Each character gets a message of its own, and these come first; monsters and items share a
// single list message after them.
std::vector<ServerMessage> WorldOthers::Arrival(uint16_t map) const {
    std::vector<ServerMessage> out;
    WireOut list(7);
    std::vector<const Other*> records;
    for (const Other& o : others_) {
        if (o.map != map || !o.present) continue;
        if (o.kind == Kind::kCharacter)
            out.push_back(Put(o));
        else
            records.push_back(&o);
    }
    // A map without monsters or items gets no list message at all, rather than one with a count of
    // 0.
    if (records.empty()) return out;
    // The count stands ahead of the records, which is why they are gathered before anything is
    // written.
    list.U16(static_cast<uint32_t>(records.size()));
    for (const Other* o : records) AddRecord(*o, list);
    out.push_back(Finish(list, "SDrawObjectsPacket", 1));
    return out;
}

ServerMessage WorldOthers::Record(uint16_t map, uint32_t id) const {
    const Other* o = Find(map, id);
    if (!o || !o->present) return ServerMessage{};
    if (o->kind == Kind::kCharacter) return Put(*o);
    WireOut list(7);
    list.U16(1);
    AddRecord(*o, list);
    return Finish(list, "SDrawObjectsPacket", 1);
}

std::vector<WorldOthers::Sent> WorldOthers::Advance(uint32_t elapsedMs) {
    std::vector<Sent> out;
    // Time that passes during a pause is not counted: the clock stands still, and after it the
    // movers wait out what they had left.
    if (paused_) return out;
    const uint64_t until = now_ + elapsedMs;
    // Movers fall due in time order, so that two of them due in one pass keep their order.
    for (;;) {
        Other* next = nullptr;
        for (Other& o : others_)
            if (IsMover(o) && o.present && o.due <= until && (!next || o.due < next->due)) next = &o;
        // The loop ends only because each turn finally moves the mover's due time past the end of
        // the pass; a turn that left it unchanged would repeat forever.
        if (!next) break;
        // The clock stops at each due time, so that the next turn is reckoned from there and not
        // from the end of the pass. A crier due at 1000 in a pass from 0 to 9500 speaks at 1000,
        // 5000 and 9000. The maximum keeps an overdue mover from turning the clock back.
        now_ = std::max(now_, next->due);
        RunMover(*next, &out);
    }
    now_ = until;
    return out;
}

int64_t WorldOthers::UntilNext() const {
    if (paused_) return -1;
    int64_t best = -1;
    for (const Other& o : others_) {
        if (!IsMover(o) || !o.present) continue;
        // Subtracted only when the due time lies ahead, since the unsigned difference would wrap
        // otherwise; an overdue mover gives 0.
        const int64_t wait = o.due > now_ ? static_cast<int64_t>(o.due - now_) : 0;
        if (best < 0 || wait < best) best = wait;
    }
    // Still -1 when no present object moves, the same answer as during a pause.
    return best;
}

void WorldOthers::RunMover(Other& o, std::vector<Sent>* out) {
    if (o.kind == Kind::kMonster) {
        WanderStep(o, out);
        return;
    }
    if (o.character->role == WorldRole::kCrier) {
        const std::vector<std::u16string>& lines = o.character->lines;
        // Now and then a line of the second kind.
        const uint8_t kind = o.counter % 3 == 2 ? 1 : 0;
        // The one counter picks both line and kind: with two lines, its value 2 says the first
        // line again, now as kind 1.
        out->push_back({o.map, Say(kind, o.id, lines[o.counter % lines.size()])});
        ++o.counter;
        o.due = now_ + kCrierMs;
        return;
    }
    if (o.plan.empty()) PlanLeg(o);
    // Only the front is looked at, so the plan must be in time order. Entries due at the same
    // moment go out together, in the order they were planned.
    while (!o.plan.empty() && o.plan.front().at <= now_) {
        if (!o.plan.front().message.payload.empty()) out->push_back({o.map, o.plan.front().message});
        o.plan.pop_front();
    }
    // An emptied plan leaves the guard due at once, so Advance runs it again in the same pass and
    // the next leg is planned without a gap.
    o.due = o.plan.empty() ? now_ : o.plan.front().at;
}

// One leg of the patrol as one path. Each run's end is a turn the guard waits at until it is
// acknowledged: in turn, an acknowledgement goes out before the guard gets there, or a while after
// it should have reached the turn (it stands and waits). The next leg starts after a rest at the
// end.
void WorldOthers::PlanLeg(Other& guard) {
    const auto& patrol = guard.character->patrol;
    // Each leg must have at least one run, because its first and last are read below without a
    // test.
    const std::vector<WorldRun>& runs = patrol[guard.counter % patrol.size()];
    // Flips with each leg. In a patrol with an odd number of legs each leg comes round with both
    // variants; with an even number it keeps the same one.
    const uint32_t variant = guard.counter % 2;
    ++guard.counter;
    std::vector<uint8_t> packed;
    int x = guard.x, y = guard.y;
    std::vector<std::pair<int, int>> turns;
    for (const WorldRun& run : runs) {
        packed.push_back(PackRun(run));
        // A count of 0 is reckoned as one tile, here and in the timing below. The mask keeps the
        // direction inside the step tables.
        x += kStepX[run.direction & 7] * std::max<int>(run.count, 1);
        y += kStepY[run.direction & 7] * std::max<int>(run.count, 1);
        turns.emplace_back(x, y);
    }
    const uint8_t first = runs.front().direction, last = runs.back().direction;
    // Due now, so the loop in RunMover sends it in the same turn, ahead of the acknowledgements.
    guard.plan.push_back({now_, MovePath(guard.id, guard.x, guard.y, first, packed, x, y, last)});
    // An acknowledgement of a later tile confirms the turns before it too: an early one goes out
    // with the latest acknowledgement before it, never ahead of it.
    uint64_t cursor = now_, sent = now_;
    // Runs of 2, 3 and 1 tiles from time 0 with variant 0: the first turn is reached at 1400 and
    // acknowledged at 0; the second is reached at 3500 and acknowledged at 5000, after the hold;
    // the third is reached at 5700 and acknowledged at 5000 too. The rest then ends at 6500.
    for (size_t k = 0; k < runs.size(); ++k) {
        cursor += kGuardStepMs * std::max<uint64_t>(runs[k].count, 1);
        if ((k + variant) % 2 == 1) {
            cursor += kGuardHoldMs;
            sent = cursor;
        }
        guard.plan.push_back({sent, MoveHumanAck(guard.id, turns[k].first, turns[k].second)});
    }
    // The rest at the end: a plan entry with no message.
    guard.plan.push_back({cursor + kGuardRestMs, ServerMessage{}});
    // From here on the guard counts as standing at the end of the leg, so Where, Occupied and
    // Arrival give that tile while the path is still being walked.
    guard.x = x;
    guard.y = y;
    guard.direction = last;
}

void WorldOthers::WanderStep(Other& monster, std::vector<Sent>* out) {
    const worldgen::WorldMonster& m = *monster.monster;
    const ServerMap* map = maps_.Find(monster.map);
    monster.random = monster.random * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after a few draws.
    const uint32_t r = monster.random >> 16;
    // Set before the search, so that a monster with nowhere to go still waits its turn instead of
    // coming due again at once.
    monster.due = now_ + kMonsterStepMs + r % kMonsterStepSpread;
    for (uint32_t i = 0; i < 8; ++i) {
        // Steps of 3 round 8 directions try each exactly once: from 0 the order is 0, 3, 6, 1, 4,
        // 7, 2, 5.
        const uint8_t d = static_cast<uint8_t>((r + i * 3) % 8);
        const int x = monster.x + kStepX[d], y = monster.y + kStepY[d];
        if (x < m.areaFrom.x || x > m.areaTo.x || y < m.areaFrom.y || y > m.areaTo.y) continue;
        // On a map that is not loaded only the monster's own area limits it.
        if (map && map->Blocked(x, y)) continue;
        // The step kind goes round 0..5, whose rest states differ.
        const uint8_t kind = static_cast<uint8_t>(monster.counter++ % 6);
        out->push_back({monster.map, MoveObject(monster.id, monster.x, monster.y, d, kind)});
        monster.x = x;
        monster.y = y;
        monster.direction = d;
        return;
    }
}

void WorldOthers::Restart(Other& o) {
    // The planned acknowledgements name turns of a path that no longer holds. The leg counter is
    // kept, so a guard goes on with the following leg, starting from its new tile.
    o.plan.clear();
    if (IsMover(o)) o.due = now_ + kGuardRestMs;
}

// Makes an ordinary message to follow a sample. A crier is preferred as the speaker, then the
// first present character; the message is empty if nothing is present on the map.
ServerMessage WorldOthers::Good(uint16_t map, const std::string& after) const {
    const Other* speaker = nullptr;
    for (const Other& o : others_)
        if (o.map == map && o.present && o.kind == Kind::kCharacter &&
            (!speaker || (o.character->role == WorldRole::kCrier && speaker->character->role != WorldRole::kCrier)))
            speaker = &o;
    if (speaker) return Say(0, speaker->id, u"good: " + Wide(after));
    // Without anyone to speak: the record of something the map has, which changes nothing.
    for (const Other& o : others_)
        if (o.map == map && o.present) return Record(map, o.id);
    return ServerMessage{};
}

bool WorldOthers::Control(const std::string& line, uint16_t map, std::vector<ServerMessage>* out,
                          std::vector<std::string>* log) {
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (!IsVerb(verb)) return false;
    // Returns true because a refused line has still been dealt with; false from Control means only
    // that the verb belongs elsewhere.
    const auto refuse = [&](const std::string& why) {
        log->push_back("control: refused " + line + ": " + why);
        return true;
    };
    // Handled before the test for a player, so the movers can be stopped while nobody is in the
    // world. It holds for all maps at once.
    if (verb == "pause" || verb == "resume") {
        paused_ = verb == "pause";
        log->push_back(paused_ ? "others: paused" : "others: resumed");
        return true;
    }
    if (map == 0) {
        refuse("no player in the world");
        return true;
    }
    const ServerMap* served = maps_.Find(map);
    // False for every tile when the map is not loaded, so "place", "move" and "walk" are refused
    // there.
    const auto inside = [&](int64_t x, int64_t y) { return served && x >= 0 && y >= 0 && x < served->width && y < served->height; };
    if (verb == "hostile") {
        std::string name;
        if (words.Word(&name)) {
            // The refusal is logged only when Hostile returns false, and either way the line
            // counts as handled.
            return Hostile(name, map, out) || refuse("no such sample or the map lacks its object");
        }
        for (const std::string& each : HostileSamples())
            if (!Hostile(each, map, out)) log->push_back("others: hostile " + each + " skipped: the map lacks its object");
        return true;
    }
    if (verb == "unknown") {
        uint32_t nobody = kNobody;
        if (!words.AtEnd() && !words.Number(&nobody, 1)) return refuse("bad id");
        // Removed objects count as well, since Find still knows them.
        if (Find(map, nobody)) return refuse("an id the map has");
        // Three messages about it, well within the client's five seconds between requests.
        out->push_back(MoveObject(nobody, 1, 1, 2, 1));
        out->push_back(ChangeDirection(nobody, 2));
        out->push_back(MoveHumanAck(nobody, 1, 1));
        return true;
    }
    uint32_t id = 0;
    if (!words.Number(&id)) return refuse("no id");
    // Comes before the lookup, so a line can be said in the name of an id the map does not have.
    if (verb == "say") {
        uint8_t kind = 0;
        if (!words.Number(&kind)) return refuse("no kind");
        out->push_back(Say(kind, id, Wide(words.Rest())));
        return true;
    }
    Other* o = Find(map, id);
    if (!o) return refuse("the map has no object " + std::to_string(id));
    const bool living = o->kind != Kind::kItem;
    // Comes before the test for removed objects, because placing is how one of them returns.
    if (verb == "place") {
        uint16_t x = 0, y = 0;
        uint8_t direction = o->direction;
        if (!words.Number(&x) || !words.Number(&y) || !inside(x, y)) return refuse("a tile outside the map");
        if (!words.AtEnd() && !words.Number(&direction, 0, 7)) return refuse("a direction outside 0..7");
        // Has to be stored before Place, which builds the object's record from it.
        o->direction = direction;
        out->push_back(Place(map, id, x, y));
        return true;
    }
    if (!o->present) return refuse("object " + std::to_string(id) + " was removed");
    if (verb == "remove") {
        Vanish(map, id);
        out->push_back(RemoveObject(id));
        return true;
    }
    // Accepted for items too, and it leaves the stored position alone, so the tile named may
    // differ from where the object is.
    if (verb == "ack") {
        uint16_t x = 0, y = 0;
        if (!words.Number(&x) || !words.Number(&y)) return refuse("no tile");
        out->push_back(MoveHumanAck(id, x, y));
        return true;
    }
    if (!living) return refuse("object " + std::to_string(id) + " is an item");
    if (verb == "turn") {
        uint8_t direction = 0;
        if (!words.Number(&direction, 0, 7)) return refuse("a direction outside 0..7");
        // Does not restart the mover: a guard that is turned carries on with its plan.
        o->direction = direction;
        out->push_back(ChangeDirection(id, o->direction));
        return true;
    }
    if (verb == "move") {
        uint8_t direction = 0, kind = 1;
        if (!words.Number(&direction, 0, 7)) return refuse("a direction outside 0..7");
        if (!words.AtEnd() && !words.Number(&kind)) return refuse("a step kind outside 0..255");
        // Only the edge of the map stops a step; a blocked tile does not.
        const int x = o->x + kStepX[direction], y = o->y + kStepY[direction];
        if (!inside(x, y)) return refuse("a step off the map");
        out->push_back(MoveObject(id, o->x, o->y, direction, kind));
        o->x = x;
        o->y = y;
        o->direction = direction;
        // Without this a guard would go on to acknowledge turns of the path it was taken from.
        Restart(*o);
        return true;
    }
    // walk ID [DIR:COUNT]...: a path from the object's tile; without runs its start is its end.
    if (o->kind != Kind::kCharacter) return refuse("object " + std::to_string(id) + " is not a character");
    std::vector<uint8_t> packed;
    int x = o->x, y = o->y;
    uint8_t first = o->direction, last = o->direction;
    while (!words.AtEnd()) {
        int64_t direction = -1, count = 0;
        // The number of runs is tested before the new one is added, so the twelfth is refused.
        // Counts stop at 15, the most that fits beside the direction in the packed byte.
        if (!words.Pair(':', 0, 15, &direction, &count) || direction > 7 || count < 1 || packed.size() == kMostRuns)
            return refuse("a run is DIR:COUNT, 0..7 and 1..15, at most 11 of them");
        if (packed.empty()) first = static_cast<uint8_t>(direction);
        last = static_cast<uint8_t>(direction);
        packed.push_back(PackRun({static_cast<uint8_t>(direction), static_cast<uint8_t>(count)}));
        // From (10, 10) the runs 1:3 2:2 are packed as 0x13 and 0x22 and end at (13, 12), with
        // first facing 1 and last facing 2.
        x += kStepX[direction] * count;
        y += kStepY[direction] * count;
    }
    if (!inside(x, y)) return refuse("a path off the map");
    out->push_back(MovePath(id, o->x, o->y, first, packed, x, y, last));
    o->x = x;
    o->y = y;
    o->direction = last;
    Restart(*o);
    return true;
}

bool WorldOthers::Hostile(const std::string& name, uint16_t map, std::vector<ServerMessage>* out) {
    const worldgen::WorldMap* described = worldgen::FindTestWorldMap(map);
    if (!described) return false;
    const Other *item = nullptr, *monster = nullptr, *guard = nullptr, *speaker = nullptr;
    for (const Other& o : others_) {
        if (o.map != map || !o.present) continue;
        if (o.kind == Kind::kItem && !item) item = &o;
        if (o.kind == Kind::kMonster && !monster) monster = &o;
        // The first character serves until a guard is found, and a later guard replaces an earlier
        // one, so the last guard in the list is used. The speaker is chosen the same way among
        // criers.
        if (o.kind == Kind::kCharacter && (!guard || o.character->role == WorldRole::kGuard)) guard = &o;
        if (o.kind == Kind::kCharacter && (!speaker || o.character->role == WorldRole::kCrier)) speaker = &o;
    }
    // Objects the samples make stand near the spawn, inside the first view.
    const int nearX = described->spawn.x + 3, nearY = described->spawn.y - 3;
    // Gathered apart from the output, so that a false return leaves the caller's list untouched.
    std::vector<ServerMessage> sample;
    // Ids run on from firstId in record order; a sample that uses this has to put the same ids
    // into made, or its objects stay behind.
    const auto list = [&](const std::vector<std::pair<uint8_t, uint16_t>>& records, uint32_t firstId) {
        WireOut o(7);
        o.U16(static_cast<uint32_t>(records.size()));
        uint32_t id = firstId;
        for (const auto& [kind, number] : records) AnyRecord(o, nearX, nearY, kind, id++, number);
        return Finish(o, "SDrawObjectsPacket", 1);
    };
    std::vector<uint32_t> made;
    if (name == "unknown-id") {
        // One below the default id of the "unknown" verb, so the two do not ask about the same
        // object.
        sample.push_back(MoveObject(kNobody - 1, 1, 1, 2, 1));
        sample.push_back(RemoveObject(kNobody - 1));
    } else if (name == "item-ack" || name == "item-path" || name == "item-turn" || name == "item-step" ||
               name == "monster-ack" || name == "monster-path") {
        // The first letter tells the item names from the monster names; the part after the hyphen
        // then picks the message.
        const Other* target = name[0] == 'i' ? item : monster;
        if (!target) return false;
        const std::string what = name.substr(name.find('-') + 1);
        if (what == "ack") sample.push_back(MoveHumanAck(target->id, target->x, target->y));
        // The path itself is consistent, two tiles in direction 1 ending at x + 2; only the class
        // of the object is wrong for it.
        if (what == "path") sample.push_back(MovePath(target->id, target->x, target->y, 1, {0x12}, target->x + 2, target->y, 1));
        if (what == "turn") sample.push_back(ChangeDirection(target->id, 3));
        if (what == "step") sample.push_back(MoveObject(target->id, target->x, target->y, 1, 1));
    } else if (name == "monster-codes") {
        // Both sides of the monster images' range, and the ends of the number.
        sample.push_back(list({{1, 16383}, {2, 16644}, {4, 0}, {1, 65535}}, kHostileIds + 100));
        for (uint32_t i = 0; i < 4; ++i) made.push_back(kHostileIds + 100 + i);
    } else if (name == "monster-form" || name == "looks") {
        LookBlock look;
        if (name == "monster-form") {
            // Monster form with bodies outside the monster range: not made.
            look.flags = kMonsterFormFlag;
            look.body = 16383;
            sample.push_back(PutHuman(nearX, nearY, 2, kHostileIds + 200, look, u"Odd Form", u""));
            look.body = 32768;
            sample.push_back(PutHuman(nearX, nearY, 2, kHostileIds + 201, look, u"Odd Form", u""));
            made = {kHostileIds + 200, kHostileIds + 201};
        } else {
            // Every part's number far outside what the world has.
            look.sex = 9;
            look.job = 255;
            look.state = 255;
            look.body = 250;
            look.hair = 250;
            look.weapon = 250;
            look.shield = 250;
            sample.push_back(PutHuman(nearX, nearY, 2, kHostileIds + 202, look, u"Odd Looks", u""));
            made = {kHostileIds + 202};
        }
    } else if (name == "say-kinds") {
        // On a map without characters the lines come from id 0.
        const uint32_t who = speaker ? speaker->id : 0;
        sample.push_back(Say(4, who, u"A line of kind four."));
        sample.push_back(Say(255, who, u"A line of kind 255."));
    } else if (name == "record-kinds") {
        // Every kind from 0 to 16 and 255; the kinds without a form of their own make an item with
        // an item's number (every other one) and nothing with another number.
        std::vector<std::pair<uint8_t, uint16_t>> records;
        // The last round, 17, stands for kind 255, which makes 18 records with ids 9300 to 9317.
        // Kind 3 gets number 32769, kind 6 gets 32770, and kinds 7 and 255 get 100.
        for (uint32_t kind = 0; kind <= 17; ++kind) {
            const uint8_t k = static_cast<uint8_t>(kind == 17 ? 255 : kind);
            const uint16_t number = k == 1 || k == 2 || k == 4 ? 16385
                                    : k == 3                   ? kItemNumbers + 1
                                    : k == 14                  ? 0
                                    : kind % 2 == 0            ? kItemNumbers + 2
                                                               : 100;
            records.emplace_back(k, number);
            made.push_back(kHostileIds + 300 + kind);
        }
        sample.push_back(list(records, kHostileIds + 300));
    } else if (name == "kind14-over-item") {
        // A multi-state record for an id that is an item: the item gives way to it.
        sample.push_back(list({{3, kItemNumbers}}, kHostileIds + 400));
        sample.push_back(list({{14, 0}}, kHostileIds + 400));
        // Both records carry the same id, so one removal is enough.
        made = {kHostileIds + 400};
    } else if (name == "path-start-end" || name == "path-no-runs" || name == "path-long") {
        if (!guard) return false;
        const uint32_t id = guard->id;
        const int x = guard->x, y = guard->y;
        if (name == "path-start-end") {
            // The run covers two tiles, yet the end given is the start.
            sample.push_back(MovePath(id, x, y, 3, {0x12}, x, y, 1));
        } else if (name == "path-no-runs") {
            // Start and end differ with no run between; then back to where it stands.
            sample.push_back(MovePath(id, x, y, 3, {}, x + 1, y, 1));
            sample.push_back(MovePath(id, x, y, guard->direction, {}, x, y, guard->direction));
        } else {
            // Twelve runs of one tile each in direction 1. The 12 in the end tile has to follow
            // kMostRuns + 1, so that the length is the only thing wrong with the path.
            sample.push_back(MovePath(id, x, y, 1, std::vector<uint8_t>(kMostRuns + 1, 0x11), x + 12, y, 1));
        }
    } else if (name == "directions") {
        // Needs both objects, as the sample turns the guard and steps the monster.
        if (!guard || !monster) return false;
        sample.push_back(ChangeDirection(guard->id, 8));
        sample.push_back(ChangeDirection(guard->id, 255));
        // A step with no direction leaves the monster where it stands.
        sample.push_back(MoveObject(monster->id, monster->x, monster->y, 200, 1));
        // The stored facings were never changed, so sending them again leaves the client and the
        // server in agreement.
        sample.push_back(ChangeDirection(guard->id, guard->direction));
        sample.push_back(ChangeDirection(monster->id, monster->direction));
    } else {
        return false;
    }
    for (ServerMessage& m : sample) out->push_back(std::move(m));
    // Goes between the sample and the removals, so the good message arrives while the made objects
    // may still be there.
    if (ServerMessage good = Good(map, name); !good.payload.empty()) out->push_back(std::move(good));
    // Sent for each id in made, including those for which the client is expected to have made
    // nothing.
    for (uint32_t id : made) out->push_back(RemoveObject(id));
    return true;
}

}  // namespace testserver
