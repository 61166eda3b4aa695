// The map screen's handlers of the others in the world, over map 1 of the generated world with a
// recording socket: the request rule for ids nobody has, the object records of every kind,
// characters put and replaced, steps, turns and removals, messages naming an object of the wrong
// class, and the said lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/History.h"
#include "app/UITrace.h"
#include "graphics/YPFState.h"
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
#include "world/MultiStateObject.h"
#include "world/UserObject.h"

namespace {

constexpr uint32_t kPlayer = 101;
constexpr uint32_t kShop = 0x2000;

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

SDrawObjectsPacket Draw(std::vector<SDrawObjectsPacket::Object> records) {
    SDrawObjectsPacket p;
    p.objects = std::move(records);
    return p;
}

SMoveObjectPacket Step(uint32_t id, uint16_t x, uint16_t y, uint8_t direction) {
    SMoveObjectPacket p;
    p.objectId = id;
    p.x = x;
    p.y = y;
    p.direction = direction;
    p.stepKind = 1;
    return p;
}

SChangeDirectionPacket Turn(uint32_t id, uint8_t direction) {
    SChangeDirectionPacket p;
    p.objectId = id;
    p.direction = direction;
    return p;
}

SMoveHumanAckPacket Ack(uint32_t id, uint16_t x, uint16_t y) {
    SMoveHumanAckPacket p;
    p.objectId = id;
    p.value1 = x;
    p.value2 = y;
    return p;
}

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

SSayPacket Say(uint32_t id, uint8_t kind, const char16_t* text) {
    SSayPacket p;
    p.speakerId = id;
    p.kind = kind;
    p.text = text;
    return p;
}

class MapOthers : public MapScreen {
protected:
    MapOthers() { EnterMap(1, Tile(20, 16)); }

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
    GameObject* Find(uint32_t id) { return map_->GetObjects()->FindByID(id); }
    Point TileOf(uint32_t id) {
        Point tile{};
        if (auto* o = dynamic_cast<IDGameObject*>(Find(id))) o->GetTile(tile);
        return tile;
    }
};

TEST_F(MapOthers, AnUnknownIdIsAskedForAtMostOnceInFiveSecondsAcrossTheCounterWrap) {
    struct Case {
        uint32_t tick;
        uint32_t id;
        bool asked;
    };
    const Case cases[] = {
        {1000, 7, true},         {5999, 7, false},        {6000, 7, false},       {6000, 8, true},
        {6001, 7, true},         {7000, 0, false},        {0xFFFFF000, 9, true},  {0x00000388, 9, false},
        {0x00000389, 9, true},
    };
    for (const Case& c : cases) {
        ticks_ = c.tick;
        const size_t before = requested_.size();
        map_->OnChangeDirection(Turn(c.id, 1));
        EXPECT_EQ(requested_.size() - before, c.asked ? 1u : 0u) << c.tick << " id " << c.id;
    }
}

TEST_F(MapOthers, EveryHandlerOfAKnownObjectAsksForAnUnknownOneAndARemovalDoesNot) {
    const std::vector<std::pair<const char*, std::function<void(uint32_t)>>> handlers{
        {"step", [this](uint32_t id) { map_->OnMoveObject(Step(id, 20, 17, 2)); }},
        {"turn", [this](uint32_t id) { map_->OnChangeDirection(Turn(id, 3)); }},
        {"acknowledgement", [this](uint32_t id) { map_->OnMoveHumanAck(Ack(id, 20, 17)); }},
        {"path", [this](uint32_t id) { map_->OnMovePath(Path(id, 20, 17, {0x21}, 20, 19)); }},
        {"said line", [this](uint32_t id) { map_->OnSay(Say(id, 0, u"hello")); }},
    };
    uint32_t id = 500;
    for (const auto& [name, handle] : handlers) {
        requested_.clear();
        handle(++id);
        EXPECT_EQ(requested_, std::vector<uint32_t>{id}) << name;
    }
    requested_.clear();
    map_->OnRemoveObject(Remove(600));
    EXPECT_TRUE(requested_.empty());
}

TEST_F(MapOthers, AnObjectMadeForgetsItWasAskedForSoItIsAskedForAgainAtOnceWhenItGoes) {
    map_->OnChangeDirection(Turn(7, 1));
    map_->OnPutHuman(Put(7, 21, 16));
    ASSERT_NE(Find(7), nullptr);
    map_->OnRemoveObject(Remove(7));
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
    const size_t registered = Registered();
    map_->OnPutHuman(Put(30, 23, 15));
    EXPECT_EQ(Registered(), registered);
    EXPECT_EQ(TileOf(30), Tile(23, 15));
}

TEST_F(MapOthers, AMonsterFormOutsideTheMonsterNumbersIsNotPut) {
    struct Case {
        uint16_t body;
        bool put;
    };
    uint32_t id = 40;
    for (const Case& c : {Case{16383, false}, Case{16384, true}, Case{32767, true}, Case{32768, false}}) {
        SPutHumanObjectPacket p = Put(++id, 21, 17, HumanLook::kMonsterForm);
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
    EXPECT_NE(Find(51), nullptr);
}

TEST_F(MapOthers, RecordsOfOtherKindsReplaceTheirIdAndMakeOnlyWhatTheyName) {
    struct Case {
        uint8_t kind;
        uint16_t number;
    };
    // Kind 13 removes only; kinds without a class and numbers outside the items make nothing.
    uint32_t id = 70;
    for (const Case& c : {Case{13, 0}, Case{3, 32767}, Case{0, 5}, Case{9, 49152}, Case{200, 1}}) {
        map_->OnPutHuman(Put(++id, 21, 18));
        map_->OnDrawObjects(Draw({Record(c.kind, id, 21, 18, c.number)}));
        EXPECT_EQ(Find(id), nullptr) << int{c.kind} << " " << c.number;
    }
}

TEST_F(MapOthers, AStepMovesATurnTurnsAndTheServerCannotMoveOrTurnAWalkingPlayer) {
    map_->OnPutHuman(Put(80, 20, 18));
    map_->OnMoveObject(Step(80, 21, 18, 1));
    EXPECT_EQ(TileOf(80), Tile(21, 18));
    EXPECT_EQ(static_cast<LivingObject*>(Find(80))->GetDirection(), 1u);
    map_->OnChangeDirection(Turn(80, 6));
    EXPECT_EQ(static_cast<LivingObject*>(Find(80))->GetDirection(), 6u);

    MakePlayer();
    map_->OnMoveObject(Step(kPlayer, 25, 25, 3));
    EXPECT_EQ(TileOf(kPlayer), Tile(20, 16));
    map_->OnChangeDirection(Turn(kPlayer, 5));
    EXPECT_EQ(UserObject::Instance()->GetDirection(), 5u);
}

TEST_F(MapOthers, MessagesNamingAnObjectOfTheWrongClassAreIgnored) {
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 90, 22, 17, 2, 1)}));
    auto* door = dynamic_cast<IDMultiStateObject*>(Find(90));
    ASSERT_NE(door, nullptr);
    map_->OnMoveObject(Step(90, 23, 17, 1));
    map_->OnChangeDirection(Turn(90, 3));
    map_->OnMoveHumanAck(Ack(90, 22, 17));
    map_->OnMovePath(Path(90, 22, 17, {0x12}, 24, 17));
    map_->OnSay(Say(90, 0, u"creak"));
    EXPECT_EQ(Find(90), door);
    EXPECT_EQ(TileOf(90), Tile(22, 17));
    EXPECT_EQ(door->GetState(), 1);
    EXPECT_TRUE(requested_.empty());
}

TEST_F(MapOthers, MessagesForThePlayersOwnIdLeaveThePlayersCharacterAlone) {
    MakePlayer();
    UserObject* user = UserObject::Instance();
    map_->OnPutHuman(Put(kPlayer, 30, 30));
    map_->OnDrawObjects(Draw({Record(13, kPlayer, 30, 30, 0), Record(3, kPlayer, 30, 30, 32800)}));
    map_->OnMovePath(Path(kPlayer, 20, 16, {0x12}, 22, 16));
    map_->OnRemoveObject(Remove(kPlayer));
    EXPECT_EQ(Find(kPlayer), user);
    EXPECT_EQ(TileOf(kPlayer), Tile(20, 16));
}

TEST_F(MapOthers, ObjectsComingAndGoingAreTracedWithClassIdAndTile) {
    UITrace::Enable(true);
    UITrace::Take();
    map_->OnPutHuman(Put(120, 21, 15));
    map_->OnDrawObjects(Draw({Record(SDrawObjectsPacket::kMultiState, 121, 22, 15, 2)}));
    map_->OnRemoveObject(Remove(120));
    EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"added human 120 21 15", "added multistate 121 22 15",
                                                         "removed human 120 21 15"}));
    UITrace::Enable(false);
}

TEST_F(MapOthers, EverySaidLineIsKeptAndAnOpenShopSaysNothingOverItsTitle) {
    History said;
    map_->OnPutHuman(Put(130, 21, 15, kShop, u"Fine wares"));
    map_->OnSay(Say(130, 1, u"buy!"));
    map_->OnSay(Say(131, 0, u"who am I"));
    ASSERT_EQ(said.GetCount(), 2);
    uint8_t kind = 0;
    char16_t text[History::kTextCapacity];
    ASSERT_TRUE(said.GetLine(1, &kind, text));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(std::u16string(text), u"who am I");
    EXPECT_EQ(requested_, std::vector<uint32_t>{131});
}

}  // namespace
