// The test server's side of what a player carries and does, over real connections read with the
// client's message classes: the items, worn things and actions at the entry with help keys the
// served metadata holds; blows on a monster next to the character, the third a kill, the death a
// second later and the monster back elsewhere; items taken from the ground; uses, casts and
// emotions answered; the status level; and the attacks' own clock without sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/packets/AllPackets.h"
#include "platform/UniAPI.h"
#include "tests/support/RawPlayer.h"
#include "tests/net/WorldServerTest.h"
#include "tools/testserver/lib/TestServer.h"
#include "tools/testserver/lib/WorldAttacks.h"
#include "tools/testserver/lib/WorldMaps.h"
#include "tools/testserver/lib/WorldOthers.h"
#include "tools/worldgen/lib/HelpStrings.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace {

using testsupport::RawPlayer;

// Market town: the spawn (20, 16); the wolf's area (24..27, 9..11); three items on (24, 18).
constexpr uint32_t kWolf = 2001, kMerchant = 1001, kSword = 3001;

template <typename T>
std::unique_ptr<T> WaitFor(RawPlayer& player, uint32_t timeoutMs = 5000) {
    std::unique_ptr<SPacket> p = player.Wait(T::kType, timeoutMs);
    return std::unique_ptr<T>(static_cast<T*>(p.release()));
}

// The next draw list that holds only the object (the arrival's list of the whole map may come
// before it).
std::unique_ptr<SDrawObjectsPacket> WaitForRecord(RawPlayer& player, uint32_t id, uint32_t timeoutMs = 5000) {
    for (auto list = WaitFor<SDrawObjectsPacket>(player, timeoutMs); list; list = WaitFor<SDrawObjectsPacket>(player, timeoutMs))
        if (list->objects.size() == 1 && list->objects[0].id == id) return list;
    return nullptr;
}

class Possessions : public nettest::WorldServerTest {
protected:
    Possessions() : WorldServerTest({{u"fighter", u"hunter2"}, {u"watcher", u"secret1"}}) {}
    // Runs a control line and waits until the server has run it.
    void Control(const std::string& line, const std::string& logged) {
        const size_t mark = server->Log().size();
        ASSERT_TRUE(server->Control(line));
        ASSERT_TRUE(server->WaitForLog(logged, 5000, mark)) << line;
    }
    void Attack(RawPlayer& player, uint32_t target) {
        CAttackPacket attack;
        attack.SetAutoDelete(false);
        attack.targetId = target;
        player.Send(attack);
    }
    bool SentAndLogged(RawPlayer& player, CPacket& packet, const std::string& logged) {
        const size_t mark = server->Log().size();
        packet.SetAutoDelete(false);
        player.Send(packet);
        return server->WaitForLog(logged, 5000, mark);
    }

};

// Every help key of what a character starts with names a text of the served "HelpString"
// element, and the messages arrive as the client reads them: the first three items (the back
// pack with its two), two worn things, three actions of target kinds 5, 2 and 9.
TEST_F(Possessions, TheEntryBringsItemsWornThingsAndActionsWithTheirHelpTexts) {
    const auto& elements = testserver::TestMetaDataElements();
    const auto help = std::find_if(elements.begin(), elements.end(),
                                   [](const auto& e) { return e.name == worldgen::kHelpStringElement; });
    ASSERT_NE(help, elements.end());
    EXPECT_EQ(help->blob, worldgen::HelpStringBlob());
    std::vector<std::u16string> keys;
    for (const auto& group : worldgen::HelpStringGroups()) keys.push_back(group.name);
    const auto known = [&](const std::u16string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    const testserver::Possessions start = testserver::Possessions::Starting();
    for (const auto& [slot, item] : start.inventory) {
        EXPECT_TRUE(known(item.helpKey)) << slot;
        for (const auto& inside : item.contents) EXPECT_TRUE(known(inside.helpKey)) << slot << " " << int{inside.cell};
    }
    for (const auto& worn : start.worn) EXPECT_TRUE(known(worn.helpKey)) << int{worn.slot};
    for (const auto& action : start.actions) EXPECT_TRUE(known(action.helpKey)) << int{action.index};

    RawPlayer fighter;
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    struct Item {
        uint8_t slot, kind;
        uint16_t count;
        size_t contents;
    };
    std::vector<Item> items;
    for (int i = 0; i < 3; ++i) {
        auto item = WaitFor<SAddInventoryPacket>(fighter);
        ASSERT_NE(item, nullptr);
        items.push_back({item->slot, item->count.kind, item->count.count, item->contents.size()});
        if (item->count.kind == SAddInventoryPacket::kBackPack) {
            EXPECT_EQ(item->packValue, 4);
            EXPECT_EQ(item->contents.at(0).slot, 1);
            EXPECT_EQ(item->contents.at(0).count.count, 3);
            EXPECT_EQ(item->contents.at(1).slot, 3);
        }
    }
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].slot, 1);
    EXPECT_EQ(items[0].kind, 0);
    EXPECT_EQ(items[0].count, 5);
    EXPECT_EQ(items[1].kind, 1);
    EXPECT_EQ(items[2].contents, 2u);
    for (uint8_t slot : {1, 0}) {
        auto worn = WaitFor<SAddEquipmentPacket>(fighter);
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ(worn->slot, slot);
    }
    std::vector<std::vector<int>> actions;
    for (int i = 0; i < 3; ++i) {
        auto action = WaitFor<SAddActionPacket>(fighter);
        ASSERT_NE(action, nullptr);
        actions.push_back({action->page, action->index, action->targetKind, action->castTime});
    }
    EXPECT_EQ(actions, (std::vector<std::vector<int>>{{0, 1, 5, 0}, {0, 2, 2, 1500}, {1, 1, 9, 0}}));
}

// Blows on a monster next to the character: the hit block with the attack motion, the spark,
// its sound, a growing amount and the life left; the third kills, and the watcher sees the same.
// Monsters elsewhere, characters and the dead are refused.
TEST_F(Possessions, ThreeBlowsKillAMonsterThatDiesASecondLaterAndComesBackElsewhere) {
    RawPlayer watcher, fighter;
    ASSERT_TRUE(Enter(watcher, u"watcher", u"secret1"));
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    size_t mark = server->Log().size();
    Attack(fighter, kWolf);
    EXPECT_TRUE(server->WaitForLog("attack refused: monster 2001 stands on 25 10, not next to 20 16", 5000, mark));
    Attack(fighter, kMerchant);
    EXPECT_TRUE(server->WaitForLog("attack refused: no monster 1001 stands on map 1", 5000, mark));

    Control("place 2001 21 17", "S 7 SDrawObjectsPacket");
    for (RawPlayer* seer : {&fighter, &watcher}) ASSERT_NE(WaitForRecord(*seer, kWolf), nullptr);
    const std::vector<uint8_t> lives{66, 33, 0};
    for (size_t hit = 0; hit < lives.size(); ++hit) {
        Attack(fighter, kWolf);
        for (RawPlayer* seer : {&fighter, &watcher}) {
            auto blow = WaitFor<SDamageEffectPacket>(*seer);
            ASSERT_NE(blow, nullptr) << hit;
            EXPECT_EQ(blow->second.id, kWolf);
            EXPECT_NE(blow->flags & SDamageEffectPacket::kDetail, 0);
            EXPECT_EQ(blow->motion, testserver::WorldAttacks::kAttackMotion);
            EXPECT_EQ(blow->life, lives[hit]);
            EXPECT_EQ(blow->detail6, testserver::WorldAttacks::Amount(static_cast<int>(hit + 1)));
        }
    }
    mark = server->Log().size();
    Attack(fighter, kWolf);
    EXPECT_TRUE(server->WaitForLog("attack refused: no monster 2001", 5000, mark));
    auto death = WaitFor<SDieObjectsPacket>(watcher);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->objectId, kWolf);
    auto back = WaitForRecord(watcher, kWolf, 10000);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(std::make_pair(int{back->objects[0].x}, int{back->objects[0].y}), std::make_pair(21, 17));
}

// An item on the character's tile or a neighbour's is taken: gone for everyone, and in the
// taker's first free slot; one further away, or gone, is refused.
TEST_F(Possessions, ItemsNextToTheCharacterAreTakenIntoTheFirstFreeSlot) {
    RawPlayer watcher, fighter;
    ASSERT_TRUE(Enter(watcher, u"watcher", u"secret1"));
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    CGetPacket get;
    get.objectId = kSword;
    EXPECT_TRUE(SentAndLogged(fighter, get, "pick-up refused: item 3001 lies on 24 18, not on or next to the character"));
    Control("place 3001 19 15", "S 7 SDrawObjectsPacket");
    fighter.TakeAll();
    // Slots 1 to 8 hold the starting items.
    EXPECT_TRUE(SentAndLogged(fighter, get, "takes item 3001 into slot 9"));
    for (RawPlayer* seer : {&fighter, &watcher}) {
        auto gone = WaitFor<SRemoveObjectsPacket>(*seer);
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(gone->objectId, kSword);
    }
    auto taken = WaitFor<SAddInventoryPacket>(fighter);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->slot, 9);
    EXPECT_EQ(taken->icon, 0x8000);
    EXPECT_EQ(taken->name, u"Short Sword");
    EXPECT_EQ(taken->third, worldgen::kHelpSword);
    EXPECT_TRUE(SentAndLogged(fighter, get, "pick-up refused: no item 3001 lies on map 1"));
}

// The inventory's own requests, each answered with the messages of its change (what the slots
// hold then) or refused with its reason: moves, swaps, merges of like stacks, drops onto the
// character's tile (seen lying by the others), a gift to the other player, wearing the shield
// and using a potion up.
TEST_F(Possessions, InventoryRequestsAreAnsweredWithTheirChanges) {
    RawPlayer watcher, fighter;
    ASSERT_TRUE(Enter(watcher, u"watcher", u"secret1"));
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    const auto change = [](uint8_t sub, uint8_t from, uint8_t to, uint8_t count) {
        auto* packet = new CChangeSlotPacket();
        packet->subType = sub;
        packet->from = from;
        packet->to = to;
        packet->count = count;
        return std::unique_ptr<CPacket>(packet);
    };
    const auto drop = [](uint8_t slot, uint8_t count) {
        auto* packet = new CDropPacket();
        packet->slot = slot;
        packet->count = count;
        return std::unique_ptr<CPacket>(packet);
    };
    const auto give = [](uint8_t slot, uint32_t receiver) {
        auto* packet = new CGivePacket();
        packet->slot = slot;
        packet->receiverId = receiver;
        return std::unique_ptr<CPacket>(packet);
    };
    const auto use = [](uint8_t slot) {
        auto* packet = new CUsePacket();
        packet->slot = slot;
        return std::unique_ptr<CPacket>(packet);
    };
    // What the fighter's slots hold after each answer: (slot, count; 0 for a back pack) added,
    // slot removed.
    struct Case {
        std::unique_ptr<CPacket> packet;
        const char* logged;
        std::vector<std::pair<int, int>> added;
        std::vector<int> removed;
    };
    Case cases[] = {
        {change(0, 2, 20, 0), "moves slot 2 to 20", {{20, 1}}, {2}},
        {change(0, 20, 3, 0), "swaps slots 20 and 3", {{20, 0}, {3, 1}}, {}},
        {change(8, 4, 1, 2), "merges 2 from slot 4 into slot 1", {{4, 1}, {1, 7}}, {}},
        {change(8, 4, 1, 2), "merge refused: count 2 of a stack of 1", {}, {}},
        {change(8, 6, 7, 1), "merge refused: slots 6 and 7 hold different items", {}, {}},
        {change(8, 3, 2, 1), "merge refused: slot 2 is empty", {}, {}},
        {change(0, 4, 4, 0), "slot change refused: slot 4 onto itself", {}, {}},
        {change(0, 1, 91, 0), "slot change refused: slot 91 is outside 1 to 90", {}, {}},
        {change(1, 1, 5, 7), "action move refused: page 1 index 5 is empty", {}, {}},
        {change(1, 2, 1, 4), "action move refused: page 2 is not 0 or 1", {}, {}},
        {change(1, 0, 1, 41), "action move refused: index 41 is outside 1 to 40", {}, {}},
        {change(1, 0, 4, 4), "action move refused: index 4 onto itself", {}, {}},
        {change(7, 1, 2, 0), "slot change refused: sub-type 7 is not answered", {}, {}},
        {drop(1, 3), "drops 3 of slot 1 (Red Potion) on 20 16 as item 8001", {{1, 4}}, {}},
        {drop(1, 9), "drop refused: count 9 of 4", {}, {}},
        {drop(6, 1), "drops 1 of slot 6 (Naming Scroll) on 20 16 as item 8002", {}, {6}},
        {give(7, watcher.Id()), "gives slot 7 (Old Map) to #", {}, {7}},
        {give(8, 777), "gift refused: no other player 777 on map 1", {}, {}},
        {use(4), "uses item Red Potion", {}, {4}},
        {use(5), "wears Round Shield from slot 5 in equipment slot 2", {}, {5}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.logged);
        fighter.TakeAll();
        ASSERT_TRUE(SentAndLogged(fighter, *c.packet, c.logged));
        std::vector<std::pair<int, int>> added;
        std::vector<int> removed;
        for (size_t i = 0; i < c.added.size(); ++i) {
            auto item = WaitFor<SAddInventoryPacket>(fighter);
            ASSERT_NE(item, nullptr);
            added.emplace_back(item->slot, item->count.count);
        }
        for (size_t i = 0; i < c.removed.size(); ++i) {
            auto gone = WaitFor<SRemoveInventoryPacket>(fighter);
            ASSERT_NE(gone, nullptr);
            removed.push_back(gone->slot);
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
    }
    // The watcher saw both drops lie on the fighter's tile and got the map into its slot 9.
    for (uint32_t id : {8001u, 8002u}) {
        auto lying = WaitForRecord(watcher, id);
        ASSERT_NE(lying, nullptr) << id;
        EXPECT_EQ(lying->objects[0].x, 20);
        EXPECT_EQ(lying->objects[0].y, 16);
    }
    std::unique_ptr<SAddInventoryPacket> gift;
    for (auto item = WaitFor<SAddInventoryPacket>(watcher); item; item = WaitFor<SAddInventoryPacket>(watcher, 1000))
        if (item->name == u"Old Map") gift = std::move(item);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->slot, 9);
    auto worn = WaitFor<SAddEquipmentPacket>(fighter);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->slot, 2);
    EXPECT_EQ(worn->name, u"Round Shield");
}

// Two action slots of a page change places, an empty one too; each slot is told again: added
// with the action it holds now, or removed.
TEST_F(Possessions, ActionsMovedWithinTheirPageAreToldAgain) {
    RawPlayer fighter;
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    const auto move = [](uint8_t page, uint8_t from, uint8_t to) {
        CChangeSlotPacket packet;
        packet.subType = 1;
        packet.from = page;
        packet.to = from;
        packet.count = to;
        return packet;
    };
    fighter.TakeAll();
    CChangeSlotPacket swap = move(1, 3, 6);
    ASSERT_TRUE(SentAndLogged(fighter, swap, "swaps actions 3 and 6 of page 1"));
    std::vector<std::pair<int, std::u16string>> told;
    for (int i = 0; i < 2; ++i) {
        auto added = WaitFor<SAddActionPacket>(fighter);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->page, 1);
        told.emplace_back(added->index, added->name);
    }
    EXPECT_EQ(told, (std::vector<std::pair<int, std::u16string>>{{3, u"Bless"}, {6, u"Ward"}}));
    CChangeSlotPacket onto = move(0, 1, 5);
    ASSERT_TRUE(SentAndLogged(fighter, onto, "swaps actions 1 and 5 of page 0"));
    auto gone = WaitFor<SRemoveActionPacket>(fighter);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(std::make_pair(int{gone->page}, int{gone->index}), std::make_pair(0, 1));
}

// Uses of actions in the form each action's kind gives, items, and casts: a motion of the
// character for the map and the end of the use; an argument in another form, an action or a
// slot the character lacks are refused.
TEST_F(Possessions, UsesAndCastsAreAnsweredWithAMotionAndTheirEnd) {
    RawPlayer watcher, fighter;
    ASSERT_TRUE(Enter(watcher, u"watcher", u"secret1"));
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    const auto action = [](uint8_t page, uint8_t index, uint8_t kind) {
        auto* use = new CUseActionPacket();
        use->page = page;
        use->index = index;
        use->argument.kind = kind;
        use->argument.objectId = kWolf;
        use->argument.numbers[0] = 22;
        use->argument.numbers[1] = 14;
        return std::unique_ptr<CPacket>(use);
    };
    const auto item = [](uint8_t slot) {
        auto* use = new CUsePacket();
        use->slot = slot;
        return std::unique_ptr<CPacket>(use);
    };
    auto cast = std::make_unique<CStartCastSpellPacket>();
    cast->spell = 1500;
    struct Case {
        std::unique_ptr<CPacket> packet;
        const char* logged;
        bool answered;
    };
    Case cases[] = {
        {action(0, 1, 5), "uses action Mend", true},
        {action(0, 2, 2), "uses action Fire Dart at 2001", true},
        {action(1, 1, 9), "uses action Blink at 22 14", true},
        {action(0, 1, 2), "refused: 4 bytes behind the fields", false},
        {action(0, 9, 5), "use refused: no action on page 0 at 9", false},
        {item(1), "uses item Red Potion", true},
        {item(50), "use refused: inventory slot 50 is empty", false},
        {std::move(cast), "casts for 1500 ms", true},
    };
    uint32_t fighterId = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.logged);
        fighter.TakeAll();
        EXPECT_TRUE(SentAndLogged(fighter, *c.packet, c.logged));
        if (!c.answered) continue;
        auto motion = WaitFor<SMotionPacket>(watcher);
        ASSERT_NE(motion, nullptr);
        fighterId = motion->objectId;
        EXPECT_EQ(motion->motion, 50);
        EXPECT_NE(WaitFor<SMotionPacket>(fighter), nullptr);
        EXPECT_NE(WaitFor<SUseActionEndPacket>(fighter), nullptr);
    }
    // Nothing else reached the watcher: the next motion it sees is the emotion below, the
    // emoticon before it travels nowhere.
    watcher.TakeAll();
    CEmotionPacket emoticon;
    emoticon.flag = 1;
    emoticon.second = 4;
    EXPECT_TRUE(SentAndLogged(fighter, emoticon, "emoticon 4"));
    CEmotionPacket emotion;
    emotion.first = 80 + 3;
    EXPECT_TRUE(SentAndLogged(fighter, emotion, "emotion 3"));
    auto shown = WaitFor<SMotionPacket>(watcher);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectId, fighterId);
    EXPECT_EQ(shown->motion, 83);
    EXPECT_EQ(WaitFor<SMotionPacket>(fighter, 300), nullptr);
}

TEST_F(Possessions, TheLevelLineSendsTheStatus) {
    RawPlayer fighter;
    ASSERT_TRUE(Enter(fighter, u"fighter", u"hunter2"));
    fighter.TakeAll();
    Control("level 31", "control: the status level is 31");
    auto status = WaitFor<SStatusPacket>(fighter);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->Has(SStatusPacket::kMaxima));
    EXPECT_EQ(status->level, 31);
    for (const char* refused : {"level 256", "level", "level x", "level 3 4"})
        Control(refused, std::string("control: refused ") + refused);
}

// The attacks' clock alone: the death exactly a second after the killing blow, the return three
// seconds later on a free tile of the monster's area other than the one it fell on, and the
// monster standing (and struck afresh) again.
TEST(WorldAttacks, DeathAndReturnFollowTheKillOnTheirOwnClock) {
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    testserver::WorldOthers others(maps);
    testserver::WorldAttacks attacks;
    std::vector<testserver::ServerMessage> out;
    std::string why;
    std::vector<std::string> log;
    // The wolf stands on (25, 10).
    for (int hit = 0; hit < testserver::WorldAttacks::kHitsToKill; ++hit)
        ASSERT_TRUE(attacks.Attack(others, 1, 101, 24, 10, kWolf, &out, &why)) << why;
    EXPECT_EQ(out.size(), 3u);
    EXPECT_FALSE(attacks.Attack(others, 1, 101, 24, 10, kWolf, &out, &why));
    EXPECT_FALSE(others.Occupied(1, 25, 10));
    EXPECT_EQ(attacks.UntilNext(), 1000);
    EXPECT_TRUE(attacks.Advance(999, others, &log).empty());
    const auto death = attacks.Advance(1, others, &log);
    ASSERT_EQ(death.size(), 1u);
    EXPECT_EQ(death[0].message.name, "SDieObjectsPacket");
    EXPECT_EQ(attacks.UntilNext(), static_cast<int64_t>(testserver::WorldAttacks::kReturnAfterMs));
    const auto back = attacks.Advance(testserver::WorldAttacks::kReturnAfterMs, others, &log);
    ASSERT_EQ(back.size(), 1u);
    int x = 0, y = 0;
    uint8_t direction = 0;
    ASSERT_TRUE(others.Where(1, kWolf, &x, &y, &direction));
    EXPECT_NE(std::make_pair(x, y), std::make_pair(25, 10));
    EXPECT_TRUE(x >= 24 && x <= 27 && y >= 9 && y <= 11) << x << " " << y;
    EXPECT_EQ(attacks.UntilNext(), -1);
    out.clear();
    ASSERT_TRUE(attacks.Attack(others, 1, 101, x, y + 1, kWolf, &out, &why)) << why;
    SDamageEffectPacket fresh;
    ASSERT_TRUE(fresh.Decode(out.at(0).payload.data(), static_cast<uint32_t>(out.at(0).payload.size())));
    EXPECT_EQ(fresh.life, 66);
}

}  // namespace

namespace {

// The short information about a clicked object: a monster with its life in percent (a third less
// after a blow), a character (the player himself, a merchant of the town) at full life, and an
// id nobody has only logged.
TEST_F(Possessions, ObjectInformationTellsMonstersAndCharactersApart) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"fighter", u"hunter2"));
    auto ask = [&](uint32_t id) {
        CShowObjectInfoPacket packet;
        packet.objectId = id;
        player.Send(packet);
        return WaitFor<SShowObjectInfoPacket>(player);
    };
    auto wolf = ask(kWolf);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->objectId, kWolf);
    EXPECT_EQ(wolf->kind, 0);
    EXPECT_EQ(wolf->gauge, 100);
    EXPECT_EQ(wolf->gaugeChoice, 0);
    Control("place 2001 21 17", "S 7 SDrawObjectsPacket");
    ASSERT_NE(WaitForRecord(player, kWolf), nullptr);
    Attack(player, kWolf);
    ASSERT_NE(WaitFor<SDamageEffectPacket>(player), nullptr);
    wolf = ask(kWolf);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->gauge, 66);
    auto merchant = ask(kMerchant);
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->kind, 1);
    EXPECT_EQ(merchant->gauge, 100);
    const size_t mark = server->Log().size();
    CShowObjectInfoPacket nobody;
    nobody.objectId = 777777;
    player.Send(nobody);
    EXPECT_TRUE(server->WaitForLog("asks about unknown object 777777", 5000, mark));
}

}  // namespace
