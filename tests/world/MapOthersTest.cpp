// The map screen's handlers of the others in the world, over map 1 of the generated world with a
// recording socket: the request rule for ids nobody has, the object records of every kind,
// characters put and replaced, steps, turns and removals, messages naming an object of the wrong
// class, and the said lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/History.h"
#include "app/UITrace.h"
#include "graphics/YPFState.h"
#include "net/packets/CChangeDirPacket.h"
#include "net/packets/CMovePathPacket.h"
#include "net/packets/SChangeDirectionPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMoveObjectPacket.h"
#include "net/packets/SMovePathPacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SRemoveObjectsPacket.h"
#include "net/packets/SSayPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "net/packets/SUserPositionPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "world/HumanObject.h"
#include "world/ItemObject.h"
#include "world/MonsterObject.h"
#include "world/MultiStateObject.h"
#include "world/SayObject.h"
#include "world/UserObject.h"

namespace mapotherstest {

namespace {

// The id MakePlayer gives to the player's character. Other objects here use different ids, except
// in the tests where a message or record under the player's own id is the point.
constexpr uint32_t kPlayer = 101;
// The look flag that makes Put copy its title into shopName; without it the title argument is
// dropped.
constexpr uint32_t kShop = 0x2000;

// Builds a character record with fixed look and name. The value 2 comes back as the character's
// direction, which the test putting id 30 checks.
SPutHumanObjectPacket Put(uint32_t id, uint16_t x, uint16_t y, uint32_t flags = 0, const char16_t* title = u"") {
    SPutHumanObjectPacket p;
    p.objectId = id;
    p.x = x;
    p.y = y;
    p.value = 2;
    p.look.first = 1;
    p.look.flags = flags;
    p.name = u"walker";
    if (flags & kShop) p.shopName = title;
    p.tail3 = 100;
    return p;
}

// Builds one record of a draw message. The kind and the number together decide which class, if
// any, the map makes of it; fields not set here keep their defaults until a test fills them in.
SDrawObjectsPacket::Object Record(uint8_t kind, uint32_t id, uint16_t x, uint16_t y, uint16_t number,
                                  uint8_t state = 0) {
    SDrawObjectsPacket::Object o;
    o.kind = kind;
    o.id = id;
    o.x = x;
    o.y = y;
    o.number = number;
    o.state = state;
    o.name = u"thing";
    return o;
}

// Wraps the records in one message, so a test can send several objects at once or a single one.
SDrawObjectsPacket Draw(std::vector<SDrawObjectsPacket::Object> records) {
    SDrawObjectsPacket p;
    p.objects = std::move(records);
    return p;
}

// x and y name the tile the object ends on, not the one it leaves: id 80, put on (20, 18), stands
// on (21, 18) after Step(80, 21, 18, 1).
SMoveObjectPacket Step(uint32_t id, uint16_t x, uint16_t y, uint8_t direction) {
    SMoveObjectPacket p;
    p.objectId = id;
    p.x = x;
    p.y = y;
    p.direction = direction;
    p.stepKind = 1;
    return p;
}

// A turn carries no more than an id and a direction, which makes it the handiest message for
// probing how the map treats an unknown id.
SChangeDirectionPacket Turn(uint32_t id, uint8_t direction) {
    SChangeDirectionPacket p;
    p.objectId = id;
    p.direction = direction;
    return p;
}

// value1 carries the column and value2 the row of the tile being confirmed.
SMoveHumanAckPacket Ack(uint32_t id, uint16_t x, uint16_t y) {
    SMoveHumanAckPacket p;
    p.objectId = id;
    p.value1 = x;
    p.value2 = y;
    return p;
}

// Each byte of runs holds a direction in its high half and a number of tiles in its low half: from
// (20, 18), 0x12 goes two tiles east to (22, 18) and 0x21 then goes one south to (22, 19), the end
// tile to pass.
SMovePathPacket Path(uint32_t id, uint16_t fromX, uint16_t fromY, std::vector<uint8_t> runs, uint16_t toX,
                     uint16_t toY) {
    SMovePathPacket p;
    p.objectId = id;
    p.path.startX = fromX;
    p.path.startY = fromY;
    p.path.directions = std::move(runs);
    p.path.endX = toX;
    p.path.endY = toY;
    return p;
}

SRemoveObjectsPacket Remove(uint32_t id) {
    SRemoveObjectsPacket p;
    p.objectId = id;
    return p;
}

// The kind travels with the text into the history, where the test of said lines reads it back.
SSayPacket Say(uint32_t id, uint8_t kind, const char16_t* text) {
    SSayPacket p;
    p.speakerId = id;
    p.kind = kind;
    p.text = text;
    return p;
}

// Starts on map 1 without a player's character. Tests that need one call MakePlayer themselves,
// which leaves room to send records under the player's id before the appearance arrives.
class MapOthers : public MapScreen {
protected:
    MapOthers() { EnterMap(1, Tile(20, 16)); }

    // Sends the two messages in the order the screen needs them: the appearance brings the
    // player's character, then the position sets it on tile (20, 16). After this
    // UserObject::Instance() can be used.
    void MakePlayer() {
        SUserAppearancePacket p;
        p.objectId = kPlayer;
        p.look.first = 1;
        map_->OnUserAppearance(p);
        SUserPositionPacket at;
        at.x = 20;
        at.y = 16;
        at.column = 8;
        at.row = 9;
        map_->OnUserPosition(at);
    }
    // Null means that no registered object carries the id, which the tests read as "not made" or
    // "removed".
    GameObject* Find(uint32_t id) { return map_->GetObjects()->FindByID(id); }
    // Registered objects that carry the id, whichever the registry finds.
    size_t CountWithId(uint32_t id) {
        // A search by id yields one object and would hide a second one with the same id, so this
        // walks the whole registry instead. Visit returns 0 so that the walk goes on.
        struct Count : DrawingOrderIterFunc {
            uint32_t id = 0;
            size_t n = 0;
            uint32_t Visit() override {
                // The cast gives null for objects of classes without an id, and those add nothing
                // to the count.
                const auto* identified = dynamic_cast<IDGameObject*>(object);
                n += identified && identified->GetID() == id ? 1 : 0;
                return 0;
            }
        } count;
        count.id = id;
        map_->GetObjects()->IterateDrawingOrder(count);
        return count.n;
    }
    // Gives a zeroed point when the id is unknown, so a missing object fails a comparison with a
    // real tile instead of crashing the test.
    Point TileOf(uint32_t id) {
        Point tile{};
        if (auto* o = dynamic_cast<IDGameObject*>(Find(id))) o->GetTile(tile);
        return tile;
    }
};

// The rule works per id and needs more than 5000 ms since the last request. Id 7 is asked for at
// 1000, refused at 5999 and at 6000 (exactly 5000 later), and asked for at 6001. The refused tries
// do not restart the wait, or 6001 would be refused too.
TEST_F(MapOthers, AnUnknownIdIsAskedForAtMostOnceInFiveSecondsAcrossTheCounterWrap) {
    struct Case {
        uint32_t tick;
        uint32_t id;
        bool asked;
    };
    // The order of the rows matters, since the requests of earlier rows are remembered. Id 8 is
    // asked for at the tick that refuses id 7, and id 0 is not asked for. The last rows cross the
    // wrap: from 0xFFFFF000 to 0x388 is 0x1388, that is 5000 ms, and 0x389 makes it 5001.
    const Case cases[] = {
        {1000, 7, true},         {5999, 7, false},        {6000, 7, false},       {6000, 8, true},
        {6001, 7, true},         {7000, 0, false},        {0xFFFFF000, 9, true},  {0x00000388, 9, false},
        {0x00000389, 9, true},
    };
    for (const Case& c : cases) {
        ticks_ = c.tick;
        // Comparing the size before and after isolates what this one message added to the growing
        // list.
        const size_t before = requested_.size();
        map_->OnChangeDirection(Turn(c.id, 1));
        EXPECT_EQ(requested_.size() - before, c.asked ? 1u : 0u) << c.tick << " id " << c.id;
    }
}

TEST_F(MapOthers, EveryHandlerOfAKnownObjectAsksForAnUnknownOneAndARemovalDoesNot) {
    // The names serve the failure messages; the functions give handlers with different packet
    // types one shape.
    const std::vector<std::pair<const char*, std::function<void(uint32_t)>>> handlers{
        {"step", [this](uint32_t id) { map_->OnMoveObject(Step(id, 20, 17, 2)); }},
        {"turn", [this](uint32_t id) { map_->OnChangeDirection(Turn(id, 3)); }},
        {"acknowledgement", [this](uint32_t id) { map_->OnMoveHumanAck(Ack(id, 20, 17)); }},
        {"path", [this](uint32_t id) { map_->OnMovePath(Path(id, 20, 17, {0x21}, 20, 19)); }},
        {"said line", [this](uint32_t id) { map_->OnSay(Say(id, 0, u"hello")); }},
    };
    // Raised before each use, so every handler meets an id not asked for yet and the five-second
    // rule cannot hide a request.
    uint32_t id = 500;
    for (const auto& [name, handle] : handlers) {
        requested_.clear();
        handle(++id);
        EXPECT_EQ(requested_, std::vector<uint32_t>{id}) << name;
    }
    requested_.clear();
    // Removing an unknown object leaves nothing to learn about it, so no request goes out.
    map_->OnRemoveObject(Remove(600));
    EXPECT_TRUE(requested_.empty());
}

TEST_F(MapOthers, AnObjectMadeForgetsItWasAskedForSoItIsAskedForAgainAtOnceWhenItGoes) {
    map_->OnChangeDirection(Turn(7, 1));
    map_->OnPutHuman(Put(7, 21, 16));
    ASSERT_NE(Find(7), nullptr);
    map_->OnRemoveObject(Remove(7));
    // Ten milliseconds lie far inside the five-second wait. The second request can therefore go
    // out only because the memory of the first was dropped when the object came.
    ticks_ += 10;
    map_->OnChangeDirection(Turn(7, 1));
    EXPECT_EQ(requested_, (std::vector<uint32_t>{7, 7}));
}

TEST_F(MapOthers, ACharacterIsPutAtItsTileAndAPutForTheSameIdReplacesIt) {
    map_->OnPutHuman(Put(30, 22, 15));
    auto* first = dynamic_cast<HumanObject*>(Find(30));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TileOf(30), Tile(22, 15));
    EXPECT_EQ(first->GetDirection(), 2u);
    EXPECT_EQ(std::u16string(first->Name()), u"walker");
    // The count before the second put shows that the new character takes the place of the old one.
    // An unchanged count rules out both a leftover and a loss.
    const size_t registered = Registered();
    map_->OnPutHuman(Put(30, 23, 15));
    EXPECT_EQ(Registered(), registered);
    // Looks the object up again through its id; the pointer taken from the first put is not used
    // once the character has been replaced.
    EXPECT_EQ(TileOf(30), Tile(23, 15));
}

// Tries both edges from either side: 16384 to 32767 are accepted as monster forms, 16383 and 32768
// are not. A fresh id per row keeps a refused row from finding the character of the row before.
TEST_F(MapOthers, AMonsterFormOutsideTheMonsterNumbersIsNotPut) {
    struct Case {
        uint16_t body;
        bool put;
    };
    uint32_t id = 40;
    for (const Case& c : {Case{16383, false}, Case{16384, true}, Case{32767, true}, Case{32768, false}}) {
        SPutHumanObjectPacket p = Put(++id, 21, 17, HumanLook::kMonsterForm);
        // Replaces the ordinary body set by Put; under the monster flag this field holds the
        // number being tested.
        p.look.first = c.body;
        map_->OnPutHuman(p);
        EXPECT_EQ(Find(id) != nullptr, c.put) << c.body;
    }
}

TEST_F(MapOthers, MultiStateRecordsSetTheStateOrReplaceWhatStandsOnTheirTileOrOnTheirId) {
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 50, 22, 16, 2, 0)}));
    auto* door = dynamic_cast<IDMultiStateObject*>(Find(50));
    ASSERT_NE(door, nullptr);
    // The same id again: only its state changes.
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 50, 22, 16, 2, 1)}));
    // The same pointer proves that the object was kept and its state changed in place, not that an
    // equal one was made anew.
    EXPECT_EQ(Find(50), door);
    EXPECT_EQ(door->GetState(), 1);
    // Another id on the same tile takes the place of the first.
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 51, 22, 16, 2, 0)}));
    EXPECT_EQ(Find(50), nullptr);
    ASSERT_NE(dynamic_cast<IDMultiStateObject*>(Find(51)), nullptr);
    // A character's id: the character gives way to the multi-state object.
    map_->OnPutHuman(Put(52, 24, 16));
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 52, 24, 16, 2, 0)}));
    EXPECT_NE(dynamic_cast<IDMultiStateObject*>(Find(52)), nullptr);
    // Object 51 stands on (22, 16) and the new one on (24, 16), so it must survive: only the same
    // tile or the same id makes an object give way.
    EXPECT_NE(Find(51), nullptr);
}

TEST_F(MapOthers, RecordsOfOtherKindsReplaceTheirIdAndMakeOnlyWhatTheyName) {
    // What a record should leave under its id. kNothing also means that the character put there
    // beforehand is gone.
    enum Made { kNothing, kMonster, kItem };
    struct Case {
        uint8_t kind;
        uint16_t number;
        Made made;
        uint32_t monsterKind;
    };
    // Kind 13 removes only; kinds without a class and numbers outside the items make nothing.
    const Case cases[] = {
        {13, 32768, kNothing, 0}, {3, 32767, kNothing, 0},  {0, 5, kNothing, 0},       {9, 49152, kNothing, 0},
        {200, 1, kNothing, 0},    {3, 32768, kItem, 0},     {0, 49151, kItem, 0},      {12, 40000, kItem, 0},
        {1, 16384, kMonster, 1},  {2, 16390, kMonster, 0},  {4, 16643, kMonster, 3},   {2, 7, kMonster, 0},
    };
    uint32_t id = 70;
    for (const Case& c : cases) {
        // Puts a character under the id first, so each row also checks that the record clears the
        // id before anything new is made.
        map_->OnPutHuman(Put(++id, 21, 18));
        map_->OnDrawObjects(Draw({Record(c.kind, id, 21, 18, c.number)}));
        GameObject* made = Find(id);
        EXPECT_EQ(made == nullptr, c.made == kNothing) << int{c.kind} << " " << c.number;
        EXPECT_EQ(dynamic_cast<ItemObject*>(made) != nullptr, c.made == kItem) << int{c.kind} << " " << c.number;
        auto* monster = dynamic_cast<MonsterObject*>(made);
        // Stops the test on a mismatch, because the checks below read through the monster pointer.
        ASSERT_EQ(monster != nullptr, c.made == kMonster) << int{c.kind} << " " << c.number;
        if (!monster) continue;
        EXPECT_EQ(monster->GetKind(), c.monsterKind);
        // The record has no range of its own in these rows; the monster made from it reports 255.
        EXPECT_EQ(monster->GetRange(), 255);
        EXPECT_EQ(TileOf(id), Tile(21, 18));
    }
}

TEST_F(MapOthers, AMonsterRecordGivesItsLookFacingAndOptionalPartsAsItsFlagsSay) {
    SDrawObjectsPacket::Object r = Record(1, 60, 22, 18, 16391);
    r.colour[0] = 10, r.colour[1] = 20, r.colour[2] = 30;
    // The first value becomes the monster's facing, checked as direction 5 below.
    r.values[0] = 5;
    // Each flag opens one optional part: the second colour takes the tint, the hidden flag takes
    // flagByte as visibility, and the lasting effect takes flagNumber.
    r.flags = MonsterLook::kSecondColour | MonsterLook::kHidden | MonsterLook::kLastingEffect;
    r.tint[0] = 1, r.tint[1] = 2, r.tint[2] = 3;
    r.flagByte = 6;
    r.flagNumber = 77;
    SDrawObjectsPacket::Object plain = Record(2, 61, 23, 18, 16384);
    // These two fields are filled without their flags, to show that the map leaves them out of the
    // look.
    plain.tint[0] = 9;
    plain.flagNumber = 9;
    map_->OnDrawObjects(Draw({r, plain}));
    auto* monster = dynamic_cast<MonsterObject*>(Find(60));
    ASSERT_NE(monster, nullptr);
    MonsterLook look;
    monster->GetLook(look);
    EXPECT_EQ(look.imageCode, 16391);
    EXPECT_EQ(look.bodyColor, (Color{10, 20, 30, 255}));
    EXPECT_EQ(look.secondColor, (Color{1, 2, 3, 255}));
    EXPECT_EQ(look.lastingEffect, 77);
    EXPECT_EQ(look.visibility, 6);
    EXPECT_EQ(monster->GetDirection(), 5u);
    auto* other = dynamic_cast<MonsterObject*>(Find(61));
    ASSERT_NE(other, nullptr);
    // The look still holds the first monster's values here, so the checks below also show that
    // GetLook overwrites the optional parts with their defaults.
    other->GetLook(look);
    EXPECT_EQ(look.secondColor, Color{});
    EXPECT_EQ(look.lastingEffect, 0);
}

// The cursor stays on its item if that item remains: with items 0, 1, 2 and the cursor at 2,
// removing 0 moves it to 1, still on item 2. If the item under the cursor goes, the next one moves
// into its index, and if that was the last, the cursor steps back to the new last.
TEST_F(MapOthers, AnItemLeavingTheWorldLeavesTheSelectionAndTheCursorKeepsItsPlace) {
    struct Case {
        int removed;
        int32_t cursor;
        std::vector<int> left;
        int32_t cursorAfter;
    };
    // Three items on one tile, selected in order; the cursor and what remains after a removal.
    const Case cases[] = {
        {0, 0, {1, 2}, 0}, {0, 2, {1, 2}, 1}, {1, 0, {0, 2}, 0}, {2, 2, {0, 1}, 1}, {1, 2, {0, 2}, 1},
    };
    uint32_t base = 200;
    for (const Case& c : cases) {
        std::vector<ItemObject*> items;
        // Three records on one tile under neighbouring ids; the index in items is the number the
        // case table uses.
        for (uint32_t i = 0; i < 3; ++i) {
            map_->OnDrawObjects(Draw({Record(3, base + i, 24, 18, 32800)}));
            items.push_back(static_cast<ItemObject*>(Find(base + i)));
        }
        map_->SetItemSelection(items, c.cursor);
        map_->OnRemoveObject(Remove(base + static_cast<uint32_t>(c.removed)));
        std::vector<ItemObject*> left;
        for (int i : c.left) left.push_back(items[static_cast<size_t>(i)]);
        // Compares pointers, so the remaining items must be the same objects in the same order.
        EXPECT_EQ(map_->GetItemSelection(), left) << c.removed << " at " << c.cursor;
        EXPECT_EQ(map_->GetItemCursor(), c.cursorAfter) << c.removed << " at " << c.cursor;
        EXPECT_TRUE(map_->IsItemSelectionActive());
        // Taking the remaining items away must end the selection and set the cursor to -1, without
        // a call that clears it.
        for (int i : c.left) map_->OnRemoveObject(Remove(base + static_cast<uint32_t>(i)));
        EXPECT_FALSE(map_->IsItemSelectionActive());
        EXPECT_EQ(map_->GetItemCursor(), -1);
        // Moves on to unused ids, so objects of one case cannot be mistaken for those of the next.
        base += 10;
    }
    // The only item of a selection.
    map_->OnDrawObjects(Draw({Record(3, 300, 24, 18, 32800)}));
    map_->SetItemSelection({static_cast<ItemObject*>(Find(300))}, 0);
    map_->OnRemoveObject(Remove(300));
    EXPECT_FALSE(map_->IsItemSelectionActive());
    EXPECT_EQ(map_->GetItemCursor(), -1);
}

TEST_F(MapOthers, AStepMovesATurnTurnsAndTheServerCannotMoveOrTurnAWalkingPlayer) {
    map_->OnPutHuman(Put(80, 20, 18));
    map_->OnMoveObject(Step(80, 21, 18, 1));
    EXPECT_EQ(TileOf(80), Tile(21, 18));
    EXPECT_EQ(static_cast<LivingObject*>(Find(80))->GetDirection(), 1u);
    map_->OnChangeDirection(Turn(80, 6));
    EXPECT_EQ(static_cast<LivingObject*>(Find(80))->GetDirection(), 6u);

    MakePlayer();
    // The player's tile is left alone by a step from the server, while a turn sent to the standing
    // player is taken.
    map_->OnMoveObject(Step(kPlayer, 25, 25, 3));
    EXPECT_EQ(TileOf(kPlayer), Tile(20, 16));
    map_->OnChangeDirection(Turn(kPlayer, 5));
    EXPECT_EQ(UserObject::Instance()->GetDirection(), 5u);
}

TEST_F(MapOthers, APathAndItsAcknowledgementReachTheCharacterTheyName) {
    map_->OnPutHuman(Put(85, 20, 18));
    auto* walker = static_cast<HumanObject*>(Find(85));
    // Two tiles east, then one south: the walk holds at the turn until the server confirms it.
    map_->OnMovePath(Path(85, 20, 18, {0x12, 0x21}, 22, 19));
    // Two tiles east and one south make three steps: (21, 18), (22, 18) and (22, 19). The turn is
    // therefore the step at index 1, read below.
    ASSERT_EQ(walker->GetPath().Size(), 3);
    map_->OnMoveHumanAck(Ack(85, 22, 18));
    MoveStep turn;
    walker->GetPath().At(1, &turn);
    EXPECT_EQ(turn.tile, Tile(22, 18));
    EXPECT_EQ(turn.confirmed, 1);
}

TEST_F(MapOthers, MessagesNamingAnObjectOfTheWrongClassAreIgnored) {
    // A door and an item take no steps or turns; they and a monster walk no character's paths.
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 90, 22, 17, 2, 1), Record(3, 91, 23, 17, 32800),
                              Record(2, 92, 24, 17, 16384)}));
    auto* door = dynamic_cast<IDMultiStateObject*>(Find(90));
    ASSERT_NE(door, nullptr);
    for (uint32_t id : {90u, 91u, 92u}) {
        // Taken before the messages, so the checks compare with where the object really stood.
        const Point tile = TileOf(id);
        GameObject* object = Find(id);
        // Id 92 is a monster, which does take steps and turns; for it only the character messages
        // are of the wrong class.
        if (id != 92) {
            map_->OnMoveObject(Step(id, 25, 19, 1));
            map_->OnChangeDirection(Turn(id, 3));
        }
        map_->OnMoveHumanAck(Ack(id, tile.x, tile.y));
        map_->OnMovePath(Path(id, static_cast<uint16_t>(tile.x), static_cast<uint16_t>(tile.y), {0x12},
                              static_cast<uint16_t>(tile.x + 2), static_cast<uint16_t>(tile.y)));
        EXPECT_EQ(Find(id), object) << id;
        EXPECT_EQ(TileOf(id), tile) << id;
    }
    EXPECT_EQ(door->GetState(), 1);
    // The ids are known, so a message of the wrong class must not lead to a request either.
    EXPECT_TRUE(requested_.empty());
}

TEST_F(MapOthers, MessagesForThePlayersOwnIdLeaveThePlayersCharacterAlone) {
    MakePlayer();
    UserObject* user = UserObject::Instance();
    // Kind 13 would remove the object and kind 3 would put an item in its place; under the
    // player's id neither may happen.
    map_->OnDrawObjects(Draw({Record(13, kPlayer, 30, 30, 0), Record(3, kPlayer, 30, 30, 32800)}));
    map_->OnMovePath(Path(kPlayer, 20, 16, {0x12}, 22, 16));
    map_->OnRemoveObject(Remove(kPlayer));
    EXPECT_EQ(Find(kPlayer), user);
    EXPECT_EQ(TileOf(kPlayer), Tile(20, 16));
}

TEST_F(MapOthers, ThePlayersOwnCharacterPutAnewMovesStopsAndKeepsItsFlags) {
    MakePlayer();
    UserObject* user = UserObject::Instance();
    int ends = 0, turns = 0;
    // Counts the two packets of interest by class and ignores the rest; the packets are not kept.
    MapPane::SetPacketSender([&](CPacket* packet) {
        if (dynamic_cast<CMovePathPacket*>(packet)) ++ends;
        if (dynamic_cast<CChangeDirPacket*>(packet)) ++turns;
    });
    auto put = Put(kPlayer, 22, 17, MapPane::kUserFlagA | MapPane::kUserFlagB);
    map_->OnPutHuman(put);
    EXPECT_EQ(Find(kPlayer), user) << "the same character, not a new one";
    EXPECT_EQ(TileOf(kPlayer), Tile(22, 17));
    EXPECT_TRUE(user->GetFlagA());
    EXPECT_TRUE(user->GetFlagB());
    EXPECT_EQ(ends, 1) << "standing here: a path end";
    EXPECT_GE(turns, 1);

    // The second put clears both flags, so a put sets them to what the record says and does not
    // merely add to them.
    put.look.flags = 0;
    map_->OnPutHuman(put);
    EXPECT_FALSE(user->GetFlagA());
    EXPECT_FALSE(user->GetFlagB());
}

// A record under the player's id sent before the appearance gives way to the player's character,
// so the id still leads to the player after the next map change has taken everything else away.
TEST_F(MapOthers, ARecordUnderThePlayersIdBeforeTheAppearanceGivesWayToThePlayer) {
    // A character and a monster come in through different handlers, so both ways of making an
    // early object are tried.
    const std::vector<std::pair<const char*, std::function<void()>>> early{
        {"character", [this] { map_->OnPutHuman(Put(kPlayer, 22, 17)); }},
        {"monster", [this] { map_->OnDrawObjects(Draw({Record(1, kPlayer, 22, 17, kBeetle)})); }},
    };
    for (const auto& [name, record] : early) {
        SCOPED_TRACE(name);
        record();
        GameObject* stale = Find(kPlayer);
        ASSERT_NE(stale, nullptr);
        MakePlayer();
        UserObject* user = UserObject::Instance();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(Find(kPlayer), user);
        // The lookup above could find the player while the early record was still registered; the
        // count rules that out.
        EXPECT_EQ(CountWithId(kPlayer), 1u) << "the early record went";
        EnterMap(2, Tile(10, 10));
        EXPECT_EQ(Find(kPlayer), user);
        EnterMap(1, Tile(20, 16));
        EXPECT_EQ(Find(kPlayer), user);
        // Drops the player's character and flushes the bin, so the next round again starts with no
        // player before its record.
        map_->DisposeUser();
        bin_.Flush();
    }
}

TEST_F(MapOthers, ObjectsComingAndGoingAreTracedWithClassIdAndTile) {
    UITrace::Enable(true);
    // Discards lines traced earlier, so the comparison sees just what the three messages below
    // wrote.
    UITrace::Take();
    map_->OnPutHuman(Put(120, 21, 15));
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 121, 22, 15, 2)}));
    map_->OnRemoveObject(Remove(120));
    EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"added human 120 21 15", "added multistate 121 22 15",
                                                         "removed human 120 21 15"}));
    // Tracing is switched for the whole program, so it is put back for the tests that run after
    // this one.
    UITrace::Enable(false);
}

// The balloons of the registry, in drawing order.
std::vector<SayObject*> Balloons(ObjectList& list) {
    // Keeps the order in which the registry visits its objects and picks out the balloons by
    // class.
    struct Collect : DrawingOrderIterFunc {
        std::vector<SayObject*> all;
        uint32_t Visit() override {
            if (auto* say = dynamic_cast<SayObject*>(object)) all.push_back(say);
            return 0;
        }
    } collect;
    list.IterateDrawingOrder(collect);
    return collect.all;
}

TEST_F(MapOthers, AShopKeepsOneTitleBalloonWhichANewPutReplacesOrEnds) {
    map_->OnPutHuman(Put(140, 21, 15, kShop, u"Fine wares"));
    std::vector<SayObject*> balloons = Balloons(*map_->GetObjects());
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]->GetType(), SayObject::kShopTitle);
    EXPECT_EQ(std::u16string(balloons[0]->GetLine(0)), u"Fine wares");
    map_->OnPutHuman(Put(140, 21, 15, kShop, u"Better wares"));
    balloons = Balloons(*map_->GetObjects());
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(std::u16string(balloons[0]->GetLine(0)), u"Better wares");
    // The put replaced the character as well, so the balloon must belong to the new one found
    // under the id.
    EXPECT_EQ(balloons[0]->GetOwner(), Find(140));
    // The same id without the shop flag: the title balloon has to go although the character stays
    // in the world.
    map_->OnPutHuman(Put(140, 21, 15));
    EXPECT_TRUE(Balloons(*map_->GetObjects()).empty());
}

TEST_F(MapOthers, EverySaidLineIsKeptAndOnlyAKnownSpeakerWithoutAShopGetsABalloon) {
    // It is not handed to the map, yet it receives the lines, so it has to exist before the first
    // OnSay.
    History said;
    map_->OnPutHuman(Put(130, 21, 15, kShop, u"Fine wares"));
    map_->OnPutHuman(Put(132, 22, 15));
    map_->OnSay(Say(130, 1, u"buy!"));
    map_->OnSay(Say(131, 0, u"who am I"));
    map_->OnSay(Say(132, 0, u"first"));
    map_->OnSay(Say(132, 7, u"second"));
    ASSERT_EQ(said.GetCount(), 4);
    uint8_t kind = 0;
    char16_t text[History::kTextCapacity];
    // Lines are counted from the oldest, so index 3 is the fourth and last one said, with its kind
    // 7.
    ASSERT_TRUE(said.GetLine(3, &kind, text));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(std::u16string(text), u"second");
    EXPECT_EQ(requested_, std::vector<uint32_t>{131});
    // The shop's title and the crier's second line only.
    std::vector<std::u16string> shown;
    for (SayObject* balloon : Balloons(*map_->GetObjects())) shown.emplace_back(balloon->GetLine(0));
    // Sorted so that the comparison does not depend on the drawing order. "buy!" is absent because
    // its speaker keeps a shop, and "first" because the second line replaced it.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Fine wares", u"second"}));
}

}  // namespace

}  // namespace mapotherstest
