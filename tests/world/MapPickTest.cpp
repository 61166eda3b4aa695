// The mouse over the world with synthetic events: what lies under the pointer, the hovered
// object's name label and the cursor, clicks on monsters, characters and ground items, the chase
// and its attacks, the right-click cycle through the items of one tile, shop visits and dragged
// things dropped on the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "net/packets/CAttackPacket.h"
#include "net/packets/CGetPacket.h"
#include "net/packets/CGivePacket.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/CShowObjectInfoPacket.h"
#include "net/packets/CTradePacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/CUsePacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "platform/Text.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/Cursor.h"
#include "ui/core/DraggedPane.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/ChatLink.h"
#include "world/InfoStringObject.h"
#include "world/Inventory.h"
#include "world/ItemObject.h"
#include "world/MonsterObject.h"
#include "world/ScreenLink.h"
#include "world/UserObject.h"

namespace mappicktest {

namespace {

constexpr uint32_t kPlayer = 7001;
// Directions as the world counts them: the four straight ones first, clockwise from north, then
// the diagonals, clockwise from north-east.
enum : int32_t { N = 0, E = 1, S = 2, W = 3, NE = 4, SE = 5, SW = 6, NW = 7 };

// What the map screen sent, one short line a packet.
std::string Describe(CPacket* packet) {
    // Tries the packet classes one after another. A packet of another class gives an empty line,
    // which the fixture drops, so walking and turning leave no trace in what Sent returns.
    if (auto* p = dynamic_cast<CGetPacket*>(packet)) return "get " + std::to_string(p->objectId);
    if (auto* p = dynamic_cast<CAttackPacket*>(packet)) return "attack " + std::to_string(p->targetId);
    if (auto* p = dynamic_cast<CShowObjectInfoPacket*>(packet)) return "info " + std::to_string(p->objectId);
    if (auto* p = dynamic_cast<CObjectInfoRequestPacket*>(packet))
        return "ask " + std::to_string(p->kind) + " " + std::to_string(p->objectId) + " " + std::to_string(p->what);
    if (auto* p = dynamic_cast<CTradePacket*>(packet))
        return "trade " + std::to_string(p->subType) + " " + std::to_string(p->value);
    if (auto* p = dynamic_cast<CGivePacket*>(packet))
        return "give " + std::to_string(p->slot) + " " + std::to_string(p->receiverId);
    // Writes the kind of a use's argument and then what that kind carries: an object id for kind
    // 2, a column and a row for kind 9. Aiming at tile (22, 14) gives " 9 22 14"; other kinds give
    // the number alone.
    const auto argument = [](const packetparts::UseArgument& a) {
        std::string line = " " + std::to_string(a.kind);
        if (a.kind == 2) line += " " + std::to_string(a.objectId);
        if (a.kind == 9) line += " " + std::to_string(a.numbers[0]) + " " + std::to_string(a.numbers[1]);
        return line;
    };
    if (auto* p = dynamic_cast<CUseActionPacket*>(packet))
        return "action " + std::to_string(p->page) + " " + std::to_string(p->index) + argument(p->argument);
    if (auto* p = dynamic_cast<CUsePacket*>(packet)) return "use " + std::to_string(p->slot) + argument(p->argument);
    return "";
}

// The dialogs as far as the mouse's orders reach them.
class Dialogs final : public ScreenLink, public ItemsLink, public ChatLink {
public:
    // Puts itself in place of the three links through which the map screen reaches the dialogs, so
    // their calls land in the fields below.
    Dialogs() {
        ScreenLink::Install(this);
        ItemsLink::Install(this);
        ChatLink::Install(this);
    }
    void ShowObjectInfo(uint16_t, const Color&, const char16_t* name) override { shown.push_back(name); }
    // Answers with what the test has set, whichever pane is asked about, so one plain pane can
    // stand for an item, a worn piece or something else.
    int32_t GetDraggedKind(const Pane*) const override { return dragged; }
    // The fixed slot 3 is the first number in the expected line "give 3 601".
    int32_t GetDraggedItemSlot(const Pane*) const override { return 3; }
    int32_t GetDraggedItemSource(const Pane*) const override { return source; }
    void DropDraggedToGround(Pane*) override { ++dropped; }
    void OpenMoneyInput(uint32_t id) override { money.push_back(id); }
    void DeleteItemEstimate() override { ++estimatesDeleted; }
    void OpenItemArgDialog(int32_t slot, uint8_t kind) override {
        // Keeps the word "item" or "action" in front, so a slot handed to the wrong dialog shows
        // up in the comparison.
        asked.push_back("item " + std::to_string(slot) + " " + std::to_string(kind));
    }
    void OpenActionArgDialog(int32_t slot, uint8_t kind) override {
        asked.push_back("action " + std::to_string(slot) + " " + std::to_string(kind));
    }
    void AddChatLine(const char16_t* text, const Color&) override { chat.push_back(text); }

    std::vector<std::u16string> shown;
    int32_t dragged = kDraggedOther;
    int32_t source = 0;
    int32_t dropped = 0;
    std::vector<uint32_t> money;
    int32_t estimatesDeleted = 0;
    std::vector<std::string> asked;
    std::vector<std::u16string> chat;
};

}  // namespace

// Adds to the map fixture a player, the dialog recorder, a log of the packets sent and modifier
// keys the test can hold. Offsets passed to the helpers count tiles from the player's starting
// place.
class MapPick : public MapScreen {
protected:
    // The player on (20, 16) at the view's centre, facing east.
    MapPick() {
        // The appearance comes first because it brings the character that UserObject::Instance()
        // returns below; the map is entered next, and the tile and view offset are set last.
        SUserAppearancePacket p;
        p.objectId = kPlayer;
        p.look.first = 1;
        p.last = E;
        map_->OnUserAppearance(p);
        EnterMap(1, Tile(20, 16), Tile(8, 9));
        user_ = UserObject::Instance();
        user_->SetViewOffset(8, 9);
        user_->SetTile(20, 16, true);
        // Turns packets into text at once and keeps only the classes Describe knows.
        MapPane::SetPacketSender([this](CPacket* packet) {
            const std::string line = Describe(packet);
            if (!line.empty()) packets_.push_back(line);
        });
        // The map screen asks for the held keys through this source, apart from the modifiers
        // inside an event.
        MapPane::SetModifierSource([this] { return held_; });
    }
    // The source refers to this fixture through its captured pointer, so it has to be taken away
    // before the fixture is gone.
    ~MapPick() override { MapPane::SetModifierSource(nullptr); }

    // The player stands in view column 8, which is pane column 9; tiles are 48 wide, and 24 more
    // reaches the middle. An offset of 0 gives 456, and 2 gives 552.
    static int32_t PaneX(int32_t dx) { return (9 + dx) * 48 + 24; }
    // The same for rows, 32 high: the player's row is pane row 10, so an offset of 0 gives 336.
    static int32_t PaneY(int32_t dy) { return (10 + dy) * 32 + 16; }

    // A mouse event over the tile dx, dy tiles from the player.
    bool Mouse(uint8_t kind, int32_t dx, int32_t dy, uint8_t modifiers = 0) {
        Event e(kind);
        e.x = PaneX(dx);
        e.y = PaneY(dy);
        e.modifiers = modifiers;
        // Sets the held keys along with the event, so both ways of reading the modifiers agree.
        held_ = modifiers;
        return map_->OnMouseEvent(&e);
    }
    // Presses and releases without time passing in between, so a chase begun by the press ends
    // before its timer can run.
    void Click(int32_t dx, int32_t dy, uint8_t modifiers = 0) {
        Mouse(EventKind::LeftButtonDown, dx, dy, modifiers);
        Mouse(EventKind::LeftButtonUp, dx, dy, modifiers);
    }

    // Monster kinds: 0 a fighter, 1 a talker, 2 a talker within its range, 3 looked at.
    MonsterObject* AddMonster(uint32_t id, int32_t dx, int32_t dy, uint32_t kind = 0, uint8_t range = 0) {
        // Places the monster by world tile, counted from (20, 16) even if the player has moved
        // since. It faces south.
        auto* monster = new MonsterObject(kind, range, MonsterLook{}, S, id, u"beast", 20 + dx, 16 + dy, 100);
        map_->AddObject(monster);
        return monster;
    }
    ItemObject* AddItem(uint32_t id, int32_t dx, int32_t dy, const char16_t* name = u"coin") {
        // 0x8000 is 32768, the lowest number from which the map makes an item.
        auto* item = new ItemObject(0x8000, id, name, 20 + dx, 16 + dy, 0, 0);
        map_->AddObject(item);
        return item;
    }
    // Goes through the put handler, so the character is made as a server message would make it.
    // The shop name is filled in regardless; the flags decide whether a shop is open.
    GameObject* AddHuman(uint32_t id, int32_t dx, int32_t dy, uint32_t flags = 0) {
        SPutHumanObjectPacket p;
        p.objectId = id;
        p.x = static_cast<uint16_t>(20 + dx);
        p.y = static_cast<uint16_t>(16 + dy);
        p.value = 2;
        p.look.first = 1;
        p.look.flags = flags;
        p.name = u"walker";
        p.shopName = u"stall";
        p.tail3 = 100;
        map_->OnPutHuman(p);
        return map_->GetObjects()->FindByID(id);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // Swapping empties the log, so a call returns what was sent since the call before, and an
        // ignored result simply clears it.
        out.swap(packets_);
        return out;
    }
    size_t Labels() {
        struct Count : DrawingOrderIterFunc {
            size_t n = 0;
            uint32_t Visit() override {
                // Counts labels in the registry itself. InfoStringObject::GetCurrent knows a
                // single label and could not reveal a second one left behind.
                n += object->IsKindOf(&InfoStringObject::classRecord) ? 1 : 0;
                return 0;
            }
        } count;
        map_->GetObjects()->IterateDrawingOrder(count);
        return count.n;
    }

    // The cursor and the recorder are members, so they exist before the constructor's body starts
    // sending messages to the map.
    Cursor cursor_;
    Dialogs dialogs_;
    UserObject* user_ = nullptr;
    uint8_t held_ = 0;
    std::vector<std::string> packets_;
};

using Strings = std::vector<std::string>;

TEST_F(MapPick, PickAtFindsLivingObjectsBeforeItemsAndTheFarthestItemAlone) {
    AddItem(801, 2, 0);
    AddItem(802, 2, 0);
    AddMonster(501, 3, 0);
    AddItem(803, 3, 0);
    // PickAt takes the vertical position before the horizontal one, and its last argument says
    // what may be picked. The return value names the kind found, while the locator holds the
    // object or tile.
    Locator out;
    // The tile of two items: the one examined last (the farthest) answers.
    EXPECT_EQ(map_->PickAt(PaneY(0), PaneX(2), out, MapPane::kPickObject), MapPane::kPickItem);
    EXPECT_EQ(static_cast<IDGameObject*>(out.object)->GetID(), 801u);
    // A monster over an item wins; asked for items only, the item answers.
    EXPECT_EQ(map_->PickAt(PaneY(0), PaneX(3), out, MapPane::kPickObject), MapPane::kPickMonster);
    EXPECT_EQ(map_->PickAt(PaneY(0), PaneX(3), out, MapPane::kPickItem), MapPane::kPickItem);
    EXPECT_EQ(static_cast<IDGameObject*>(out.object)->GetID(), 803u);
    // The tile above an object belongs to it too, the one below does not; a miss with the tile
    // bit answers the tile.
    EXPECT_EQ(map_->PickAt(PaneY(-1), PaneX(3), out, MapPane::kPickLiving), MapPane::kPickMonster);
    EXPECT_EQ(map_->PickAt(PaneY(1), PaneX(3), out, MapPane::kPickLiving | MapPane::kPickTile), MapPane::kPickTile);
    // The offset of 3 from column 20 gives column 23.
    EXPECT_EQ(out.column, 23);
    // The player's own character is a character under the pointer.
    EXPECT_EQ(map_->PickAt(PaneY(0), PaneX(0), out, MapPane::kPickLiving), MapPane::kPickHuman);
    EXPECT_EQ(out.object, user_);
}

// Each row sets up its world, acts with the mouse and lists the packets expected. An empty list
// means that no packet Describe knows went out; the player may still have started walking.
TEST_F(MapPick, ClicksOnObjectsFollowTheirEdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> place;
        std::function<void()> act;
        Strings sent;
    };
    // The rows run in order through one fixture and share the ids 501, 601 and 801, so the loop
    // below has to clear them away after each row.
    const Case cases[] = {
        {"an item alone is picked up", [&] { AddItem(801, 2, 1); }, [&] { Click(2, 1); }, {"get 801"}},
        {"an item under a character: the character is clicked (and chased)",
         [&] {
             AddItem(801, 2, 1);
             AddHuman(601, 2, 1);
         },
         [&] { Click(2, 1); }, {}},
        {"an item under a character the click cannot act on is picked up",
         [&] {
             AddItem(801, 2, 1);
             AddHuman(601, 2, 1);
             // With the player held, a click cannot act on the character, so the search goes on to
             // the item beneath it.
             user_->SetBlockFlags(UserObject::kHeld, true);
         },
         [&] { Click(2, 1); }, {"get 801"}},
        {"an item under the player's own feet is picked up", [&] { AddItem(801, 0, 0); }, [&] { Click(0, 0); },
         {"get 801"}},
        {"a monster beside the player is attacked on arrival",
         [&] { AddMonster(501, 1, 1); },
         [&] {
             Mouse(EventKind::LeftButtonDown, 1, 1);
             // Runs what is due at once, then lets one chase period pass; a single attack is
             // expected from the two together.
             Advance(0);
             Advance(MapPane::kChaseMs);
         },
         {"attack 501"}},
        {"a character beside the player is followed without Alt",
         [&] { AddHuman(601, -1, 0); },
         [&] {
             Mouse(EventKind::LeftButtonDown, -1, 0);
             Advance(0);
             Advance(MapPane::kChaseMs);
         },
         {}},
        {"and attacked while Alt is held",
         [&] { AddHuman(601, -1, 0); },
         [&] {
             // Alt is the one difference from the row above: it turns following a character into
             // attacking it.
             Mouse(EventKind::LeftButtonDown, -1, 0, Modifier::Alt);
             Advance(0);
         },
         {"attack 601"}},
        {"Ctrl on a character asks about it", [&] { AddHuman(601, 3, 0); }, [&] { Click(3, 0, Modifier::Ctrl); },
         {"ask 1 601 9"}},
        {"a talker is asked about", [&] { AddMonster(501, 3, 0, 1); }, [&] { Click(3, 0); }, {"ask 1 501 0"}},
        {"a ranged talker within its range", [&] { AddMonster(501, 3, 0, 2, 3); }, [&] { Click(3, 0); },
         {"ask 13 501 0"}},
        {"a ranged talker out of its range is nothing: the item under it is taken",
         [&] {
             // The monster is three tiles away with a range of 2. The row above has range 3 at the
             // same distance, so the range includes its last tile.
             AddMonster(501, 3, 0, 2, 2);
             AddItem(801, 3, 0);
         },
         [&] { Click(3, 0); }, {"get 801"}},
    };
    for (const Case& c : cases) {
        c.place();
        c.act();
        EXPECT_EQ(Sent(), c.sent) << c.what;
        // Releases the button, since some rows only press it and their chase would otherwise run
        // on into the next row.
        Mouse(EventKind::LeftButtonUp, 0, 0);
        // The next case starts on an empty world, the player standing on its tile.
        for (uint32_t id : {501u, 601u, 801u}) map_->RemoveObjectByID(id);
        user_->SetBlockFlags(0, false);
        // Stops the walk before the player is set back, so that a walk begun by a click does not
        // carry it off again.
        user_->StopWalking();
        user_->SetTile(20, 16, true);
        map_->CenterView(Tile(20, 16));
        // Lets timers and the hold after an attack run out; the line below then discards what was
        // sent meanwhile.
        Advance(2000);
        Sent();
    }
}

TEST_F(MapPick, TheChaseWalksToTheTargetAttacksOnArrivalAndEndsWithTheButtonOrTheTarget) {
    // The monster stands on (24, 16), four tiles away, so the press starts a walk and not yet an
    // attack.
    MonsterObject* monster = AddMonster(501, 4, 0);
    Mouse(EventKind::LeftButtonDown, 4, 0);
    EXPECT_EQ(map_->GetTargetID(), 501u);
    EXPECT_EQ(map_->GetTargetTracking(), MapPane::kChase);
    EXPECT_EQ(cursor_.GetState(), MapPane::kAttackCursor);
    EXPECT_TRUE(map_->GetPathFlag()) << "a path toward the monster";
    Advance(0);
    EXPECT_EQ(Sent(), Strings{});
    // Arrived beside it (north-west of the monster): the attack faces it.
    user_->StopWalking();
    // Puts the player beside the target by hand instead of waiting for the walk. From (23, 15) the
    // monster on (24, 16) lies south-east, the direction checked after the attack.
    user_->SetTile(23, 15, true);
    // The view follows the player by this call; setting the tile alone does not move it.
    map_->CenterView(Tile(23, 15));
    Advance(MapPane::kChaseMs);
    EXPECT_EQ(Sent(), Strings{"attack 501"});
    EXPECT_EQ(user_->GetDirection(), static_cast<uint32_t>(SE));
    // The monster steps away: once the attack's hold is over, the player follows at once.
    Advance(500);
    monster->SetTile(26, 15, true);
    // No time passes between the monster's step and this check, so the new path comes from the
    // step itself and not from the chase timer.
    EXPECT_EQ(map_->GetPathDestination(), Tile(26, 15));
    // The monster goes: the chase ends quietly.
    map_->RemoveObjectByID(501);
    EXPECT_EQ(map_->GetTargetTracking(), 0);
    EXPECT_EQ(map_->GetTargetID(), 0u);
    // Gives a leftover chase timer the time to fire; an attack on the removed monster would show
    // up in the log.
    Advance(1000);
    EXPECT_EQ(Sent(), Strings{});

    // Releasing the button ends a chase too.
    AddMonster(502, 1, 0);
    Mouse(EventKind::LeftButtonDown, 1, 0);
    Mouse(EventKind::LeftButtonUp, 1, 0);
    EXPECT_EQ(map_->GetTargetTracking(), 0);
    EXPECT_EQ(cursor_.GetState(), MapPane::kNormalCursor);
    Advance(1000);
    EXPECT_EQ(Sent(), Strings{});
}

// The answer is 0 for something a click passes over, 1 for something to chase and 2 for something
// to ask about. Ctrl turns 1 into 2 but does not help a ranged talker out of its range, and a
// block flag makes the answer 0.
TEST_F(MapPick, ClassifyTargetByMonsterKindCtrlTalkRangeAndBlockFlags) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint8_t range;
        int32_t dx;
        uint8_t modifiers;
        uint32_t block;
        int32_t expected;
    };
    const Case cases[] = {
        {"fighter", 0, 0, 3, 0, 0, 1},
        {"fighter with Ctrl", 0, 0, 3, Modifier::Ctrl, 0, 2},
        {"another fighter kind", 7, 0, 3, 0, 0, 1},
        {"talker", 1, 0, 3, 0, 0, 2},
        {"looked at", 3, 0, 3, Modifier::Ctrl, 0, 2},
        {"ranged talker in range", 2, 3, 3, 0, 0, 2},
        {"ranged talker out of range", 2, 2, 3, Modifier::Ctrl, 0, 0},
        {"any block flag", 0, 0, 3, 0, UserObject::kHeld, 0},
        {"confused", 1, 0, 3, 0, UserObject::kConfused, 0},
    };
    for (const Case& c : cases) {
        MonsterObject* monster = AddMonster(501, c.dx, 0, c.kind, c.range);
        // Set directly because no mouse event is sent here; ClassifyTarget reads the keys from the
        // modifier source.
        held_ = c.modifiers;
        user_->SetBlockFlags(c.block, true);
        EXPECT_EQ(map_->ClassifyTarget(monster), c.expected) << c.what;
        // Back to no flags before the next row, as a flag left set would turn its answer into 0.
        user_->SetBlockFlags(0, false);
        map_->RemoveObjectByID(501);
    }
    GameObject* human = AddHuman(601, 2, 0);
    // Characters have no kind to go by: others are chased, or asked about with Ctrl. The player's
    // own character is passed over without Ctrl and can be asked about with it.
    const struct {
        GameObject* object;
        uint8_t modifiers;
        int32_t expected;
    } others[] = {{human, 0, 1}, {human, Modifier::Ctrl, 2}, {user_, 0, 0}, {user_, Modifier::Ctrl, 2}};
    for (const auto& o : others) {
        held_ = o.modifiers;
        EXPECT_EQ(map_->ClassifyTarget(o.object), o.expected) << (o.object == user_ ? "self" : "character");
    }
}

TEST_F(MapPick, HoverShowsOneLabelAndTheCursorOfWhatAClickWouldDo) {
    // The objects stand apart, so each move of the pointer below meets one of them, except at the
    // player's feet, where an item lies under the character.
    MonsterObject* monster = AddMonster(501, 3, 0);
    GameObject* talker = AddMonster(502, -3, 0, 1);
    AddItem(801, 0, 3);
    AddItem(802, 0, 0);
    Mouse(EventKind::MouseMove, 3, 0);
    EXPECT_EQ(cursor_.GetState(), MapPane::kAttackCursor);
    // The hovered object and the label's target are checked apart, because the label is an object
    // of its own in the registry.
    EXPECT_EQ(map_->GetHoveredObject(), monster);
    ASSERT_NE(InfoStringObject::GetCurrent(), nullptr);
    EXPECT_EQ(InfoStringObject::GetCurrent()->GetTarget(), monster);
    EXPECT_EQ(Labels(), 1u);
    // A talker keeps the cursor and takes the one label.
    Mouse(EventKind::MouseMove, -3, 0);
    EXPECT_EQ(cursor_.GetState(), MapPane::kAttackCursor);
    EXPECT_EQ(InfoStringObject::GetCurrent()->GetTarget(), talker);
    EXPECT_EQ(Labels(), 1u);
    // An item alone, the player standing on an item, the ground.
    Mouse(EventKind::MouseMove, 0, 3);
    EXPECT_EQ(cursor_.GetState(), MapPane::kItemCursor);
    Mouse(EventKind::MouseMove, 2, 2);
    EXPECT_EQ(cursor_.GetState(), MapPane::kNormalCursor);
    EXPECT_EQ(map_->GetHoveredObject(), nullptr);
    EXPECT_EQ(Labels(), 0u);
    // The player's own character is no target for a plain click, so the item beneath it decides
    // the cursor.
    Mouse(EventKind::MouseMove, 0, 0);
    EXPECT_EQ(cursor_.GetState(), MapPane::kItemCursor);
    // Tile picking shows the target cursor over the ground, object picking over objects.
    map_->BeginActionTargeting(1, 9);
    Mouse(EventKind::MouseMove, 2, 2);
    EXPECT_EQ(cursor_.GetState(), MapPane::kTargetCursor);
    // Ends the tile picking first, so that the next check sees object picking alone.
    map_->CancelTargeting();
    map_->BeginActionTargeting(1, 2);
    Mouse(EventKind::MouseMove, 2, 2);
    EXPECT_EQ(cursor_.GetState(), MapPane::kNormalCursor);
    Mouse(EventKind::MouseMove, 3, 0);
    EXPECT_EQ(cursor_.GetState(), MapPane::kTargetCursor);
    map_->CancelTargeting();
    // A blocked player classifies nothing: the ground under the monster is hovered.
    user_->SetBlockFlags(UserObject::kHeld, true);
    Mouse(EventKind::MouseMove, 3, 0);
    EXPECT_EQ(map_->GetLocator().kind, Locator::Tile);
    EXPECT_EQ(Labels(), 0u);
    user_->SetBlockFlags(0, false);
    // The hovered object leaving takes its label with it.
    Mouse(EventKind::MouseMove, 3, 0);
    // No mouse event follows the removal: the locator, the label and the current label must all be
    // cleared by the removal itself, or they would go on naming an object that has left.
    map_->RemoveObjectByID(501);
    EXPECT_EQ(map_->GetLocator().kind, Locator::Nothing);
    EXPECT_EQ(Labels(), 0u);
    EXPECT_EQ(InfoStringObject::GetCurrent(), nullptr);
}

TEST_F(MapPick, RightClicksCycleThroughTheItemsOfOneTileAndALeftClickTakesTheOneShown) {
    AddItem(801, 2, 1, u"first");
    AddItem(802, 2, 1, u"second");
    AddItem(803, 2, 1, u"third");
    // Four presses over three items show the full round and the step back to its beginning.
    for (int i = 0; i < 4; ++i) Mouse(EventKind::RightButtonDown, 2, 1);
    // The farthest (first placed) first, then round again.
    EXPECT_EQ(dialogs_.shown, (std::vector<std::u16string>{u"first", u"second", u"third", u"first"}));
    // The fifth press shows the second item. Releasing the button closes the estimate, but the
    // place in the cycle is kept for the left click.
    Mouse(EventKind::RightButtonDown, 2, 1);
    Mouse(EventKind::RightButtonUp, 2, 1);
    EXPECT_EQ(dialogs_.estimatesDeleted, 1);
    // Without a cycle the farthest item, 801, would be taken; here it is 802, the one shown last.
    Click(2, 1);
    EXPECT_EQ(Sent(), Strings{"get 802"});
    // An item taken leaves the cycle; a click elsewhere starts a new one.
    map_->RemoveObjectByID(802);
    AddItem(804, -2, 1, u"other");
    dialogs_.shown.clear();
    Mouse(EventKind::RightButtonDown, -2, 1);
    // Coming back to the tile starts from its farthest item again. If the old place in the cycle
    // had been kept, another name would appear.
    Mouse(EventKind::RightButtonDown, 2, 1);
    EXPECT_EQ(dialogs_.shown, (std::vector<std::u16string>{u"other", u"first"}));
}

TEST_F(MapPick, ARightClickOnACharacterKeepingAShopAsksToTradeWithIt) {
    AddHuman(601, 2, 0, HumanLook::kShopOpen);
    AddHuman(602, -2, 0);
    // Both characters have a shop name, so the open-shop flag alone makes the difference.
    Mouse(EventKind::RightButtonDown, 2, 0);
    Mouse(EventKind::RightButtonDown, -2, 0);
    EXPECT_EQ(Sent(), Strings{"trade 128 601"}) << "only the character keeping a shop";
}

// Within five tiles of a marked tile the visit is refused with the alert and nothing goes out;
// a step further away it is asked for.
TEST_F(MapPick, AShopVisitBesideAMarkedTileIsRefused) {
    // Supplies the strings, which the alert needs for its text.
    const LanguageMan strings(1);
    UITrace::Enable(true);
    UITrace::Take();
    AddHuman(601, 2, 0, HumanLook::kShopOpen);
    // Moves the player but not the view, so the offset 2 still points at the character on (22,
    // 16), both here and after the player is set back.
    user_->SetTile(21, 16, true);
    Mouse(EventKind::RightButtonDown, 2, 0);
    EXPECT_TRUE(Sent().empty());
    const std::vector<std::string> traced = UITrace::Take();
    // Searches the trace for the alert by its string number, since other lines may stand around
    // it.
    EXPECT_NE(std::find(traced.begin(), traced.end(), "alert S491"), traced.end());
    while (auto* alert = dynamic_cast<DialogPane*>(panes_.TopModal())) alert->Close();
    // Clears away the closed alerts before the second visit is tried.
    bin_.Flush();
    user_->SetTile(20, 16, true);
    Mouse(EventKind::RightButtonDown, 2, 0);
    EXPECT_EQ(Sent(), Strings{"trade 128 601"});
    UITrace::Enable(false);
}

TEST_F(MapPick, DraggedThingsByClassAndBlockFlags) {
    GameObject* other = AddHuman(601, 2, 0);
    ASSERT_NE(other, nullptr);
    // A plain pane without a class of its own; what it carries is answered by the recorder, from
    // the fields each row sets.
    Pane dragged;
    const auto drag = [&](uint8_t kind, int32_t dx, int32_t dy) {
        Event e(kind);
        e.pane = &dragged;
        e.x = PaneX(dx);
        e.y = PaneY(dy);
        return map_->OnDragEvent(&e);
    };
    struct Case {
        const char* what;
        int32_t carried;
        int32_t source;
        int32_t dx;
        bool handled;
        Strings sent;
        int32_t dropped;
    };
    // An item over a character becomes a gift, and over open ground it is dropped. Dropping to the
    // ground still returns false, so the handled column and the dropped count have to be read
    // together.
    const Case cases[] = {
        {"something else", ItemsLink::kDraggedOther, 0, 2, false, {}, 0},
        {"an item given to a character", ItemsLink::kDraggedItem, 0, 2, true, {"give 3 601"}, 0},
        {"an item from a back pack gives nothing", ItemsLink::kDraggedItem, ItemsLink::kFromBackPack, 2, false, {}, 0},
        {"an item on the player itself", ItemsLink::kDraggedItem, 0, 0, false, {}, 0},
        {"an item on the ground", ItemsLink::kDraggedItem, 0, 3, false, {}, 1},
        {"a worn piece is taken off", ItemsLink::kDraggedEquipment, 0, 2, false, {}, 1},
    };
    for (const Case& c : cases) {
        dialogs_.dragged = c.carried;
        dialogs_.source = c.source;
        dialogs_.dropped = 0;
        // The drag passes over open ground two rows lower before it is dropped in the player's
        // row. There column 2 holds the character, 0 the player and 3 nothing.
        EXPECT_EQ(drag(EventKind::DragOver, c.dx, 2), c.carried != ItemsLink::kDraggedOther) << c.what;
        EXPECT_EQ(drag(EventKind::DragDrop, c.dx, 0), c.handled) << c.what;
        EXPECT_EQ(Sent(), c.sent) << c.what;
        EXPECT_EQ(dialogs_.dropped, c.dropped) << c.what;
    }
    // Over the ground an item points at the tile; a worn piece does not.
    dialogs_.dragged = ItemsLink::kDraggedItem;
    drag(EventKind::DragOver, 3, 3);
    EXPECT_EQ(map_->GetLocator().kind, Locator::Tile);
    EXPECT_EQ(map_->GetLocator().column, 23);
    // Gold, known by its class: an amount for the character or for the ground, none for oneself.
    const YPFObject coins;
    const Rect box{0, 0, 10, 10};
    // Gold is known by the class of its pane. The kind is therefore left at "other" below, to show
    // that the answer of the recorder does not matter for it.
    auto* gold = new MoneyDraggedPane(&coins, 0, &box, 0, 0);
    dialogs_.dragged = ItemsLink::kDraggedOther;
    const auto dropGold = [&](int32_t dx) {
        Event e(EventKind::DragDrop);
        e.pane = gold;
        e.x = PaneX(dx);
        e.y = PaneY(0);
        return map_->OnDragEvent(&e);
    };
    EXPECT_TRUE(dropGold(2));
    EXPECT_TRUE(dropGold(3));
    EXPECT_FALSE(dropGold(0));
    // The id goes to the amount dialog: 601 for the character and 0 for the ground. The drop on
    // the player itself adds nothing.
    EXPECT_EQ(dialogs_.money, (std::vector<uint32_t>{601, 0}));
    // A blocked player takes nothing.
    user_->SetBlockFlags(UserObject::kHeld, true);
    EXPECT_FALSE(dropGold(3));
    dialogs_.dragged = ItemsLink::kDraggedItem;
    EXPECT_FALSE(drag(EventKind::DragDrop, 2, 0));
    EXPECT_EQ(Sent(), Strings{});
    // Still the two entries from before, so the blocked drop opened no amount dialog.
    EXPECT_EQ(dialogs_.money.size(), 2u);
    gold->EndDrag();
}

// Actions and items aimed from the shortcut bar: actions 1 (at an object, hostile, range 3),
// 2 (at a tile, range 2), 3 (no target), 4 (armed for the next click), 5 (asks its argument);
// items 10 (at an object), 11 (at a tile), 12 (no target), 13 (asks its argument). Shortcut
// column n holds the n-th of these.
class MapAim : public MapPick {
protected:
    MapAim() {
        // The kind tells how an action gets its target: 2 picks an object, 9 a tile, 5 needs none,
        // 8 waits for the next click and 3 asks in a dialog.
        const struct {
            uint8_t slot, kind, range, hostile;
        } actions[] = {{1, 2, 3, 1}, {2, 9, 2, 0}, {3, 5, 0, 0}, {4, 8, 0, 0}, {5, 3, 0, 0}};
        // Runs on through both loops: actions fill columns 0 to 4 and items 5 to 8, which leaves
        // column 9 as the empty cell tested below.
        int32_t column = 0;
        for (const auto& a : actions) {
            actions_.Set(a.slot, new ActionEntry(1, 0, a.kind, 1, a.hostile, u"act", u"", u"", a.range, 0, 0, 0, 0,
                                                 u"", 0));
            // The third argument tells the two sorts of shortcut apart, 1 for an action and 0 for
            // an item.
            profile_.SetShortcut(0, column++, 1, a.slot);
        }
        for (auto [slot, kind] : {std::pair<uint8_t, uint8_t>{10, 2}, {11, 9}, {12, 5}, {13, 1}}) {
            items_.Set(slot, new InventoryEntry(slot, 0x8000, u"thing", u"", InventoryEntry::kSingle, kind, 1, 1, 0, {},
                                                0, 0, 0, u"", Color{}));
            profile_.SetShortcut(0, column++, 0, slot);
        }
    }
    ~MapAim() override {
        // Uses still waiting for the player to stand go with it.
        user_->SetPendingAction(nullptr);
    }
    void SetLook(uint32_t flags) {
        // Reads the present look and changes its flags alone, so the rest of the player's
        // appearance stays as it was.
        HumanLook look;
        user_->GetLook(look);
        look.flags = flags;
        user_->SetAppearance(look);
    }

    LanguageMan strings_{1};
    ActionInventory actions_;
    Inventory items_;
    UserProfile profile_{u""};
};

TEST_F(MapAim, AShortcutUsesAtOnceArmsAPickOrAsksItsArgument) {
    struct Case {
        int32_t column;
        uint32_t look;
        Strings sent;
        // The targeting mode after the shortcut: 0 for none, 1 for picking an object, 2 for
        // picking a tile and 3 for armed until the next click.
        int32_t mode;
        std::vector<std::string> asked;
        size_t refusals;
    };
    const Case cases[] = {
        {0, 0, {}, 1, {}, 0},
        {1, 0, {}, 2, {}, 0},
        {2, 0, {"action 0 3 5"}, 0, {}, 0},
        {3, 0, {}, 3, {}, 0},
        {4, 0, {}, 0, {"action 5 3"}, 0},
        {5, 0, {}, 1, {}, 0},
        {6, 0, {}, 2, {}, 0},
        {7, 0, {"use 12 5"}, 0, {}, 0},
        {8, 0, {}, 0, {"item 13 1"}, 0},
        // The restricted look refuses actions and every item but those without a target; a shop
        // kept open refuses all.
        {2, HumanLook::kRestricted, {}, 0, {}, 1},
        {7, HumanLook::kRestricted, {"use 12 5"}, 0, {}, 0},
        {5, HumanLook::kRestricted, {}, 0, {}, 1},
        {7, HumanLook::kShopOpen, {}, 0, {}, 1},
        // An empty shortcut cell.
        {9, 0, {}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SetLook(c.look);
        dialogs_.asked.clear();
        dialogs_.chat.clear();
        // Clears the wait for the server's answer. Without this, a use sent by one row would hold
        // back the use expected from a later one.
        map_->SetActionState(0);
        map_->UseShortcut(0, c.column);
        const std::string what = std::to_string(c.column) + " look " + std::to_string(c.look);
        EXPECT_EQ(Sent(), c.sent) << what;
        EXPECT_EQ(map_->GetTargetingMode(), c.mode) << what;
        EXPECT_EQ(dialogs_.asked, c.asked) << what;
        // A refusal is told as one chat line, so counting the lines counts the refusals.
        EXPECT_EQ(dialogs_.chat.size(), c.refusals) << what;
        // Actions picking a tile or armed for the next click show the target cursor at once.
        if (c.column < 5 && (c.mode == 2 || c.mode == 3)) {
            EXPECT_EQ(cursor_.GetState(), MapPane::kTargetCursor) << what;
        }
    }
    // A new shortcut forgets the slot aimed before.
    SetLook(0);
    // Column 0 aims action 1 and column 5 then aims item 10. If both slots stayed set, a click
    // could use the wrong one.
    map_->UseShortcut(0, 0);
    map_->UseShortcut(0, 5);
    EXPECT_EQ(map_->GetTargetingActionSlot(), -1);
    EXPECT_EQ(map_->GetTargetingItemSlot(), 10);
    // Nothing while a map loads.
    map_->LoadMap(1, u"map");
    map_->UseShortcut(0, 2);
    EXPECT_EQ(Sent(), Strings{});
}

TEST_F(MapAim, ThePickingModesUseWhatIsAimedOnThePickedObjectOrTile) {
    // The monster stands on (22, 17) and the character on (18, 16), both within the range of 3
    // that action 1 has.
    AddMonster(501, 2, 1);
    AddHuman(601, -2, 0);
    struct Case {
        const char* what;
        int32_t column;
        int32_t dx, dy;
        uint8_t modifiers;
        Strings sent;
        size_t chat;
    };
    // The tile action has range 2 and accepts an offset of (2, -2), so a diagonal step counts as
    // one; (3, 0) is too far. The item goes to (16, 20), four tiles off in both directions,
    // because items have no range.
    const Case cases[] = {
        {"an action on a monster in range", 0, 2, 1, 0, {"action 0 1 2 501"}, 0},
        {"a hostile action on a character needs Alt", 0, -2, 0, 0, {}, 1},
        {"and goes with it", 0, -2, 0, Modifier::Alt, {"action 0 1 2 601"}, 0},
        {"an object action on the ground does nothing", 0, 1, 3, 0, {}, 0},
        {"a tile action in range", 1, 2, -2, 0, {"action 0 2 9 22 14"}, 0},
        {"a tile action out of range", 1, 3, 0, 0, {}, 0},
        {"an item on a monster, without range", 5, 2, 1, 0, {"use 10 2 501"}, 0},
        {"an item on a tile", 6, -4, 4, 0, {"use 11 9 16 20"}, 0},
    };
    for (const Case& c : cases) {
        map_->SetActionState(0);
        dialogs_.chat.clear();
        map_->UseShortcut(0, c.column);
        Mouse(EventKind::LeftButtonDown, c.dx, c.dy, c.modifiers);
        Mouse(EventKind::LeftButtonUp, c.dx, c.dy, c.modifiers);
        EXPECT_EQ(Sent(), c.sent) << c.what;
        EXPECT_EQ(dialogs_.chat.size(), c.chat) << c.what;
        if (c.chat) {
            EXPECT_EQ(dialogs_.chat[0], LanguageMan::Instance()->GetString(MapPane::kHostileNeedsAltString));
        }
        // The pick is over after one click, even when nothing was used because of range, a missing
        // Alt or the wrong sort of target.
        EXPECT_EQ(map_->GetTargetingMode(), 0) << c.what;
        EXPECT_EQ(cursor_.GetState(), MapPane::kNormalCursor) << c.what;
        EXPECT_FALSE(map_->GetPathFlag()) << c.what << ": a pick is no walk";
    }
    // The player turned toward the object it acted on.
    map_->SetActionState(0);
    map_->UseShortcut(0, 0);
    Mouse(EventKind::LeftButtonDown, 2, 1);
    // The offset (2, 1) is not an exact diagonal, yet the nearest of the eight directions is
    // south-east.
    EXPECT_EQ(user_->GetDirection(), static_cast<uint32_t>(SE));
    // While the server has not answered, the target is taken but nothing is used.
    Sent();
    // The action state is left as the use above set it, so this second try meets the wait for the
    // server.
    map_->UseShortcut(0, 0);
    Mouse(EventKind::LeftButtonDown, 2, 1);
    EXPECT_EQ(Sent(), Strings{});
    EXPECT_EQ(map_->GetTargetID(), 501u);
    // Armed for the next click: the click ends it and walks as a plain one.
    map_->SetActionState(0);
    map_->UseShortcut(0, 3);
    Mouse(EventKind::LeftButtonDown, 3, -3);
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    EXPECT_TRUE(map_->GetPathFlag());
}

TEST_F(MapAim, TheInformationDialogHearsOfPickedTargetsAtMostEvery501Ms) {
    SkinMan skins(platform::FromUtf8((WorldServices::ProgramFolder() / "Skins" / "Default.skn").string()), u"");
    const int32_t index = skins.GetDialogEntry(MapPane::kObjectInfoDialog).holder;
    // Makes a holder for the dialog when the skin has none yet, as the dialog needs one before it
    // can be shown.
    if (!skins.GetHolder(index)) {
        Holder* holder = skins.CreateHolder(index, 0);
        const Rect screen{0, 0, 600, 800};
        holder->Register(&screen, nullptr, nullptr, 2);
    }
    ModelessDialogPane info;
    skins.BuildDialog(MapPane::kObjectInfoDialog, &info, nullptr, nullptr);
    skins.ShowDialog(MapPane::kObjectInfoDialog, true);
    AddMonster(501, 2, 1);
    // Aims item 10 at the monster and clicks it. The item is used too, so the lines are filtered
    // and just the ones for the information dialog come back.
    const auto pick = [&] {
        map_->SetActionState(0);
        map_->UseShortcut(0, 5);
        Mouse(EventKind::LeftButtonDown, 2, 1);
        Mouse(EventKind::LeftButtonUp, 2, 1);
        Strings infos;
        for (const std::string& line : Sent())
            if (line.rfind("info", 0) == 0) infos.push_back(line);
        return infos;
    };
    // Sets a known start: 10500 is 500 ms later and too early, 10501 is 501 ms later and goes out.
    // The pick at 10500 does not restart the wait, or the one at 10501 would be silent as well.
    ticks_ = 10000;
    EXPECT_EQ(pick(), Strings{"info 501"});
    ticks_ += 500;
    EXPECT_EQ(pick(), Strings{}) << "500 ms later";
    ticks_ += 1;
    EXPECT_EQ(pick(), Strings{"info 501"}) << "501 ms later";
    // A plain click on an object tells the dialog every time.
    Mouse(EventKind::LeftButtonDown, 2, 1);
    // The time has not moved since the last pick, so the limit on picked targets would have held
    // this one back. The dialog hears of it before anything else is sent.
    EXPECT_EQ(Sent().front(), "info 501");
    // The dialog pane is a local that goes before the skin manager does, so it has to be detached
    // while both still exist.
    skins.DetachDialog(MapPane::kObjectInfoDialog, false);
    skins.CloseAllHolders();
    bin_.Flush();
}

}  // namespace mappicktest
