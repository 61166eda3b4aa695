// The map screen's message switch: which type codes it takes, what each row does, the map
// change with its answers to the server, the refused map check, and the action request state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "frontend/LoadingDialog.h"
#include "frontend/ScriptHook.h"
#include "graphics/SoundManager.h"
#include "net/NetServices.h"
#include "net/PacketFactory.h"
#include "net/packets/AllPackets.h"
#include "tests/support/SilentSound.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ScreenLink.h"
#include "world/Status.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"

namespace mapswitchtest {

namespace {

// A server message of a code the catalogue has no class for.
class Unlisted final : public SPacket {
public:
    explicit Unlisted(uint8_t type) : SPacket(type) {}
    const char* GetName() const override { return "Unlisted"; }
    void DecodeBody() override {}
};

// Takes the place of both dialog links by installing itself in its constructor, so it must be made
// before the message whose calls a test wants to see. Map names and trade modes are kept in the
// order they came.
class RecordingDialogs final : public ScreenLink, public TradeLink {
public:
    RecordingDialogs() {
        ScreenLink::Install(this);
        TradeLink::Install(this);
    }
    void ShowMapName(const char16_t* name) override { names.emplace_back(name); }
    void SetTradeMode(int32_t mode) override { modes.push_back(mode); }
    std::vector<std::u16string> names;
    std::vector<int32_t> modes;
};

// Hears the map screen's notifications and keeps just their codes, so the length of the list tells
// how often the map changed.
class MapChanges final : public SubjectObserver {
public:
    void OnNotify(SubjectObserver*, Message* message) override { codes.push_back(message->code); }
    std::vector<uint32_t> codes;
};

// Wires the map screen to a network link, a packet sender and a map observer and turns the UI
// trace on, so that a test can deliver one server message and look at what came out on each side.
class MapSwitch : public MapScreen {
protected:
    MapSwitch() {
        NetLink::Install(&net_);
        factory_.RegisterAll();
        // Of what the map screen sends, just the map check answers are kept, as map number and
        // checksum; another kind of packet fails the cast and leaves no mark.
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* check = dynamic_cast<CMapCRCPacket*>(packet)) checks_.emplace_back(check->mapNumber, check->checksum);
        });
        map_->Attach(&changes_, MapPane::kMapChanged);
        UITrace::Enable(true);
    }
    // The observer and the network link are members of this class and are destroyed before the
    // base class's map screen, so both are unhooked here while they still exist.
    ~MapSwitch() override {
        UITrace::Enable(false);
        map_->Detach(&changes_, MapPane::kMapChanged);
        NetLink::Uninstall(&net_);
    }

    // Offers the message to the map screen as the pane manager does; true when it was handled.
    bool Deliver(SPacket* packet) {
        // The event takes ownership of the packet: unless the handler moves it out, it is deleted
        // when this method returns. A test must not touch a packet after delivering it.
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        return map_->OnPacketEvent(&event);
    }
    SMapSizePacket* MapSize(uint16_t number, const char16_t* name) {
        auto* packet = new SMapSizePacket();
        packet->mapNumber = number;
        packet->name = name;
        return packet;
    }
    SMapCRCPacket* Check(uint8_t subType) {
        auto* packet = new SMapCRCPacket();
        packet->subType = subType;
        return packet;
    }
    // x and y name the player's tile on the map, column and row the place on the screen where it
    // is to appear. The latter two are fixed at 8 and 9, and the view origin expected below is
    // worked out from them.
    SUserPositionPacket* Position(uint16_t x, uint16_t y) {
        auto* packet = new SUserPositionPacket();
        packet->x = x;
        packet->y = y;
        packet->column = 8;
        packet->row = 9;
        return packet;
    }

    NetServices net_;
    PacketFactory factory_;
    MapChanges changes_;
    std::vector<std::pair<uint16_t, uint16_t>> checks_;
};

TEST_F(MapSwitch, EveryTypeCodeWithoutARowGoesOnToThePanesBeneath) {
    // Row 10's message of kind 0 is not an alert: it goes on to the message log.
    const std::set<int> rows{3,  4,  5,  6,  7,  8,  11, 12, 13,  14,  15,  16,  17,  18,  19,  20, 21, 24,
                             25, 26, 32, 41, 46, 51, 55, 56, 68, 72, 81, 95, 98, 99, 100, 103, 104, 106, 110, 113};
    for (int code = 0; code < 256; ++code) {
        // The factory gives null for a code it has no class for; an Unlisted packet then carries
        // the code, so the switch is offered all 256 values. A code in the set must have a class
        // of its own, or the assertion stops the test before its row gets a packet of the wrong
        // type.
        SPacket* packet = factory_.Create(static_cast<uint8_t>(code));
        if (!packet) {
            ASSERT_FALSE(rows.count(code)) << "a row without a message class: " << code;
            packet = new Unlisted(static_cast<uint8_t>(code));
        }
        // The packets keep the field values they were created with. That is enough here, since the
        // test asks who takes a code and not what the row does with it.
        EXPECT_EQ(Deliver(packet), rows.count(code) == 1) << code;
    }
    // An event that carries no packet is declined rather than read.
    Event empty(EventKind::NetworkData);
    EXPECT_FALSE(map_->OnPacketEvent(&empty));
}

// The messages come in the order of a map entry: size, check, acceptance, appearance, position.
// The map counts as loading from the first of them until the last.
TEST_F(MapSwitch, AMapArrivesIsCheckedAndPlacesTheViewAroundThePlayer) {
    RecordingDialogs dialogs;
    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    EXPECT_TRUE(map_->IsLoadingMap());
    EXPECT_EQ(map_->GetMapNumber(), 1);
    EXPECT_EQ(dialogs.names, std::vector<std::u16string>{u"Market Town"});
    // The observer hears of the change as soon as the size message is handled, before any position
    // has placed the view.
    EXPECT_EQ(changes_.codes, std::vector<uint32_t>{MapPane::kMapChanged});

    ASSERT_TRUE(Deliver(Check(SMapCRCPacket::kAsk)));
    // A second copy of map 1, made apart from the screen's own, gives the checksum that the answer
    // has to match.
    const MapData town(1, nullptr);
    ASSERT_EQ(checks_.size(), 1u);
    EXPECT_EQ(checks_[0], std::make_pair(uint16_t{1}, town.ComputeCRC()));
    // An accepted check hides the loading dialog but does not finish the entry: the map still
    // waits for the position.
    LoadingDialog loading;
    EXPECT_TRUE(Deliver(Check(SMapCRCPacket::kAccepted)));
    EXPECT_FALSE(loading.IsShown());
    EXPECT_TRUE(map_->IsLoadingMap());

    // The appearance is sent before the position so that the position finds a player object to
    // place. Its id 101 comes back in the trace below.
    auto* look = new SUserAppearancePacket();
    look->objectId = 101;
    look->last = 2;
    ASSERT_TRUE(Deliver(look));
    ASSERT_NE(UserObject::Instance(), nullptr);

    // Column 8 and row 9 put the player's tile at the screen's centre.
    ASSERT_TRUE(Deliver(Position(20, 16)));
    EXPECT_FALSE(map_->IsLoadingMap());
    // The view starts one tile further out than column and row alone would say: 20 - 8 - 1 = 11
    // columns of 48 pixels give 528, and 16 - 9 - 1 = 6 rows of 32 pixels give 192.
    EXPECT_EQ(map_->GetViewOrigin(), Tile((20 - 9) * 48, (16 - 10) * 32));
    EXPECT_EQ(map_->GetFadeImage(), nullptr);
    // More than one object means that the map's own objects were registered beside the player.
    EXPECT_GT(Registered(), 1u);
    Point tile, offset;
    UserObject::Instance()->GetTile(tile);
    UserObject::Instance()->GetViewOffset(offset);
    EXPECT_EQ(tile, Tile(20, 16));
    EXPECT_EQ(offset, Tile(8, 9));
    // The map's fountain starts as it comes into view.
    EXPECT_EQ(UITrace::Take(),
              (std::vector<std::string>{"map 1 Market Town", "loading hidden", "tile 101 20 16", "player made 101 20 16",
                                        "effect started 1", "view 528 192", "loading cleared"}));
    // One scroll step moves the view by a tile's width: 528 + 48 = 576, while the vertical 192
    // stays.
    map_->ScrollView(1);
    EXPECT_EQ(UITrace::Take(), std::vector<std::string>{"view 576 192"});
}

// No appearance message is sent here, so the objects counted are those the map brings itself.
TEST_F(MapSwitch, TheSameMapAgainKeepsItsObjectsAndGroundAndANewOneReplacesThem) {
    RecordingDialogs dialogs;
    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    ASSERT_TRUE(Deliver(Position(20, 16)));
    const size_t standing = Registered();
    ASSERT_GT(standing, 0u);
    // Addresses are kept rather than contents, to tell a ground and a map that were kept from ones
    // built again.
    const MapStaticImage* ground = map_->GetGroundCache();
    const MapData* town = map_->GetMap();

    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    // The repeated size message puts the screen back to waiting for a position, yet neither the
    // observer nor the name dialog hears of it a second time.
    EXPECT_TRUE(map_->IsLoadingMap());
    EXPECT_EQ(Registered(), standing);
    EXPECT_EQ(map_->GetGroundCache(), ground);
    EXPECT_EQ(map_->GetMap(), town);
    EXPECT_EQ(changes_.codes.size(), 1u);
    EXPECT_EQ(dialogs.names.size(), 1u);

    // Another number empties the screen at once, before a position on the new map arrives.
    ASSERT_TRUE(Deliver(MapSize(2, u"Old Cave")));
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(map_->GetMapNumber(), 2);
    EXPECT_EQ(changes_.codes.size(), 2u);
    EXPECT_EQ(dialogs.names.back(), u"Old Cave");
}

// A map without an entry is the empty map: its check is answered all the same (the server
// refuses it), it takes no ground canvases, and a place outside any map shows nothing and reads
// nothing outside it.
TEST_F(MapSwitch, AMapWithoutAnEntryAndAPlaceOutsideTheMapStayHarmless) {
    ASSERT_TRUE(Deliver(MapSize(999, u"Nowhere")));
    EXPECT_EQ(map_->GetMapWidth(), 0u);
    // The cache object exists even for a map of width 0; it just holds no canvases.
    ASSERT_NE(map_->GetGroundCache(), nullptr);
    EXPECT_EQ(map_->GetGroundCache()->GetCanvasCount(), 0u);
    ASSERT_TRUE(Deliver(Check(SMapCRCPacket::kAsk)));
    ASSERT_EQ(checks_.size(), 1u);
    EXPECT_EQ(checks_[0].first, 999);
    // 60000 still fits the message's 16-bit fields, but there is no tile there, so no object is
    // registered.
    ASSERT_TRUE(Deliver(Position(60000, 60000)));
    EXPECT_EQ(Registered(), 0u);

    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    // This time the map is a real one and y lies inside it, but x is the largest 16-bit value. The
    // clipped view then has its left edge at or past its right edge, which marks it as empty.
    ASSERT_TRUE(Deliver(Position(65535, 3)));
    Rect view;
    map_->GetViewRectClipped(view);
    EXPECT_GE(view.left, view.right);
    EXPECT_EQ(Registered(), 0u);
    SmallDepthCanvas canvas(800, 600);
    canvas.Create(0);
    // The map draws on the current canvas, so one is set for the call and the former one is put
    // back before the local canvas is destroyed. No pixel is compared: drawing an empty view just
    // has to return.
    Canvas* previous = Canvas::SetCurrent(&canvas);
    map_->Draw(-36, -56);
    Canvas::SetCurrent(previous);
}

TEST_F(MapSwitch, AMapCheckOfAnotherSubTypeChangesNothing) {
    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    // Drops what the map entry wrote, so that the last check sees only the trace of the three
    // messages below.
    UITrace::Take();
    // These values match none of the sub-types that have an effect. The message still counts as
    // handled, but no answer goes out and the map stays loading.
    for (uint8_t subType : {0, 4, 255}) EXPECT_TRUE(Deliver(Check(subType))) << int{subType};
    EXPECT_TRUE(checks_.empty());
    EXPECT_TRUE(map_->IsLoadingMap());
    EXPECT_TRUE(UITrace::Take().empty());
}

TEST_F(MapSwitch, ARefusedMapCheckShowsWhyPausesAndEndsTheProgram) {
    testsupport::IsolatedXdg xdg;
    Application app(nullptr, u"Zemko", u"Morvai");
    LanguageMan strings(1);
    std::vector<uint32_t> pauses;
    // The hook replaces the real wait, so the test notes the length without sleeping. The check
    // inside it fixes the order: the pause runs while the program is not yet quitting.
    MapPane::SetPause([&](uint32_t ms) {
        pauses.push_back(ms);
        EXPECT_FALSE(app.IsQuitting());
    });
    ASSERT_TRUE(Deliver(MapSize(1, u"Market Town")));
    UITrace::Take();
    ASSERT_TRUE(Deliver(Check(SMapCRCPacket::kMismatch)));
    // The hook refers to the locals pauses and app, so it is removed before they go out of scope.
    MapPane::SetPause(nullptr);
    EXPECT_EQ(pauses, std::vector<uint32_t>{MapPane::kMismatchPauseMs});
    EXPECT_TRUE(app.IsQuitting());
    const std::vector<std::string> trace = UITrace::Take();
    // The alert has to be the first thing traced after the refusal; what follows it is left open.
    EXPECT_EQ(trace.front(), "alert S7");
    // The alert closed before the end.
    EXPECT_EQ(panes_.TopModal(), nullptr);
    // The bin is emptied while the application and the strings still exist, not left until the
    // fixture ends.
    bin_.Flush();
}

TEST_F(MapSwitch, SoundsHourStatusAndTheEndOfAnActionReachTheirOwners) {
    // Notes the size of each effect it is asked to play and reports success. The test uses just
    // the number of entries.
    struct Started final : testsupport::SilentSound {
        std::vector<size_t> started;
        bool PlayEffect(int, const uint8_t*, size_t size, int) override {
            started.push_back(size);
            return true;
        }
    };
    auto effects = std::make_unique<Started>();
    // The sound manager takes over the object on the next line. This bare pointer stays good while
    // the manager lives and lets the test read the list.
    Started* started = effects.get();
    SoundManager sound(std::move(effects));
    // The rows build on each other. effects is the total so far, so it runs 0, 0, 1, 2 and stays
    // at 2 for sound 0; music is the number set now, so the 2 of the first row must be back at 0
    // after the second.
    struct SoundCase {
        uint8_t kind, number;
        int32_t music;
        size_t effects;
    };
    // Kind 1 plays music (0 is silence); another kind plays a sound other than 0.
    for (const SoundCase& c : {SoundCase{1, 2, 2, 0}, SoundCase{1, 0, 0, 0}, SoundCase{0, 3, 0, 1},
                               SoundCase{7, 3, 0, 2}, SoundCase{0, 0, 0, 2}}) {
        auto* packet = new SPlaySoundPacket();
        packet->kind = c.kind;
        packet->sound = c.number;
        EXPECT_TRUE(Deliver(packet));
        EXPECT_EQ(sound.GetMusicNumber(), c.music) << int{c.kind} << " " << int{c.number};
        EXPECT_EQ(started->started.size(), c.effects) << int{c.kind} << " " << int{c.number};
    }

    auto* hour = new SChangeHourPacket();
    hour->hour = 13;
    hour->minute = 45;
    EXPECT_TRUE(Deliver(hour));
    EXPECT_EQ(map_->GetHour(), 13);
    EXPECT_EQ(map_->GetMinute(), 45);

    // The main block's signed value and fifth ability go to the player's character too.
    Status status(u"tester");
    // The status and the player are both made before the first status message, because its handler
    // passes values to each of them.
    UserObject player(HumanLook{}, 2, 101);
    for (uint8_t flags : {SStatusPacket::kMaxima, SStatusPacket::kPoints}) {
        auto* update = new SStatusPacket();
        update->flags = flags;
        update->level = 9;
        // The two messages differ on purpose: -3 and 44 come with kMaxima, then 7 and 55 with
        // kPoints. The player must end with the first pair, which shows that the second message
        // did not pass its values on. As a byte, -3 is 253.
        update->bytes2[3] = static_cast<uint8_t>(flags == SStatusPacket::kMaxima ? -3 : 7);
        update->abilities[4] = flags == SStatusPacket::kMaxima ? 44 : 55;
        update->maxHit = 100;
        update->hit = 5;
        EXPECT_TRUE(Deliver(update));
    }
    // Level and hit are the same in both messages, so these two lines show that the status was
    // filled, not which flag filled it.
    EXPECT_EQ(status.level, 9);
    EXPECT_EQ(status.hit, 5u);
    EXPECT_EQ(player.GetAttributeA(), static_cast<uint8_t>(-3));
    EXPECT_EQ(player.GetAttributeB(), 44);

    // The end of an action answers only a waiting request.
    for (uint8_t state : {1, 2, 0}) {
        // State 1 falls to 0, while 2 and 0 stay as they are. The message counts as handled in
        // each of the three cases.
        map_->SetActionState(state);
        EXPECT_TRUE(Deliver(new SUseActionEndPacket()));
        EXPECT_EQ(map_->GetActionState(), state == 1 ? 0 : state);
    }
}

TEST_F(MapSwitch, ScriptsGoToTheScriptHost) {
    struct Host final : ScriptHook {
        // The host is installed exactly as long as it exists, so no later script can reach a
        // destroyed object.
        Host() { Install(this); }
        ~Host() { Uninstall(this); }
        // Ownership moves from the event to the list, so the packet outlives the delivery.
        bool TakeScript(std::unique_ptr<SScriptPacket> packet) override {
            taken.push_back(std::move(packet));
            return true;
        }
        std::vector<std::unique_ptr<SScriptPacket>> taken;
    } host;
    EXPECT_TRUE(Deliver(new SScriptPacket()));
    EXPECT_EQ(host.taken.size(), 1u);
}

// The right icon strip records its commands.
class IconStrip final : public ModelessDialogPane {
public:
    // The command is recorded and nothing more, so the inventory does not open in answer to it.
    void OnCommand(int32_t index, int32_t part) override { commands.emplace_back(index, part); }
    std::vector<std::pair<int32_t, int32_t>> commands;
};

TEST_F(MapSwitch, TheShopOpensBesideTheInventoryAndTheProtectorShowsAndHides) {
    RecordingDialogs dialogs;
    SkinMan skins(platform::FromUtf8((WorldServices::ProgramFolder() / "Skins" / "Default.skn").string()), u"");
    std::vector<std::unique_ptr<ModelessDialogPane>> made;
    // Points at a pane that the list above owns; it is kept to read the recorded commands.
    IconStrip* strip = nullptr;
    for (int32_t kind : {MapPane::kRightIconStrip, MapPane::kInventoryDialog, MapPane::kShopDialog,
                         MapPane::kProtectorDialog}) {
        // The skin's entry names the holder by index, and dialogs may share one, so a holder is
        // created only where the index has none yet.
        const int32_t index = skins.GetDialogEntry(kind).holder;
        if (!skins.GetHolder(index)) {
            Holder* holder = skins.CreateHolder(index, 0);
            const Rect screen{0, 0, 600, 800};
            holder->Register(&screen, nullptr, nullptr, 2);
        }
        if (kind == MapPane::kRightIconStrip) {
            auto icons = std::make_unique<IconStrip>();
            strip = icons.get();
            made.push_back(std::move(icons));
        } else {
            made.push_back(std::make_unique<ModelessDialogPane>());
        }
        skins.BuildDialog(kind, made.back().get(), nullptr, nullptr);
        // Each dialog starts hidden, so one that is visible later was shown by a message or by the
        // test itself.
        skins.ShowDialog(kind, false);
    }
    auto trade = [](uint8_t subType) {
        auto* packet = new STradePacket();
        packet->subType = subType;
        return packet;
    };
    // Another sub-type is the shop dialog's own: handled, nothing changes.
    EXPECT_TRUE(Deliver(trade(1)));
    EXPECT_FALSE(skins.IsDialogVisible(MapPane::kShopDialog));
    // With the shop hidden, sub-type 0 does three things: it shows the shop, sets the visit mode
    // and, as the inventory is hidden too, sends the strip the command to open it.
    EXPECT_TRUE(Deliver(trade(0)));
    EXPECT_TRUE(skins.IsDialogVisible(MapPane::kShopDialog));
    EXPECT_EQ(dialogs.modes, std::vector<int32_t>{MapPane::kShopVisitMode});
    EXPECT_EQ(strip->commands, (std::vector<std::pair<int32_t, int32_t>>{{MapPane::kOpenInventoryCommand, 0}}));
    // Shown already: nothing again.
    EXPECT_TRUE(Deliver(trade(0)));
    EXPECT_EQ(dialogs.modes.size(), 1u);
    // With the inventory open the strip is left alone.
    skins.ShowDialog(MapPane::kShopDialog, false);
    // The inventory is shown by hand because the recording strip did not open it. The shop was
    // hidden just before, so the next message has something to do again.
    skins.ShowDialog(MapPane::kInventoryDialog, true);
    EXPECT_TRUE(Deliver(trade(0)));
    EXPECT_EQ(strip->commands.size(), 1u);

    struct ProtectorCase {
        uint8_t subType;
        bool shown;
    };
    // Each row starts from what the row before left: 0 shows the hidden protector, 1 must leave it
    // shown, 2 hides it and 3 must not bring it back.
    for (const ProtectorCase& c : {ProtectorCase{0, true}, ProtectorCase{1, true}, ProtectorCase{2, false},
                                   ProtectorCase{3, false}}) {
        auto* packet = new SProtectorPacket();
        packet->subType = c.subType;
        EXPECT_TRUE(Deliver(packet));
        EXPECT_EQ(skins.IsDialogVisible(MapPane::kProtectorDialog), c.shown) << int{c.subType};
    }
    // The panes are destroyed before the skin manager, being declared after it, so they are
    // detached first and it is not left with panes that are gone.
    for (int32_t kind : {MapPane::kRightIconStrip, MapPane::kInventoryDialog, MapPane::kShopDialog,
                         MapPane::kProtectorDialog})
        skins.DetachDialog(kind, false);
    skins.CloseAllHolders();
    bin_.Flush();
}

TEST_F(MapSwitch, AWaitingActionEndsByItselfSoonerWhenTheServerAnswersQuickly) {
    struct Case {
        uint8_t quick;
        uint32_t ms;
    };
    for (const Case& c : {Case{0, MapPane::kActionSlowMs}, Case{1, MapPane::kActionQuickMs}}) {
        // The status has to exist before the request, since its quickAnswer decides which of the
        // two waits applies.
        Status status(u"tester");
        status.quickAnswer = c.quick;
        map_->SetActionState(1);
        // One millisecond short of the limit the request must still wait, and the next millisecond
        // ends it, which pins the limit exactly.
        Advance(c.ms - 1);
        EXPECT_EQ(map_->GetActionState(), 1) << int{c.quick};
        Advance(1);
        EXPECT_EQ(map_->GetActionState(), 0) << int{c.quick};
    }
    // An answered request ends too when the wait's time is up; 0 ends the wait's timer.
    map_->SetActionState(1);
    // The answer arrives while the wait begun by state 1 is running and does not stop it.
    map_->SetActionState(2);
    Advance(MapPane::kActionSlowMs);
    EXPECT_EQ(map_->GetActionState(), 0);
    map_->SetActionState(1);
    map_->SetActionState(0);
    // The 0 ended the timer and a 2 on its own starts none, so the state is still 2 after the full
    // slow wait.
    map_->SetActionState(2);
    Advance(MapPane::kActionSlowMs);
    EXPECT_EQ(map_->GetActionState(), 2);
    // The character library ends the request through the link the map screen installs.
    ASSERT_EQ(MapActionLink::Installed(), map_.get());
    MapActionLink::Installed()->SetActionState(0);
    EXPECT_EQ(map_->GetActionState(), 0);
}

}  // namespace

}  // namespace mapswitchtest
