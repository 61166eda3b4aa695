// The protector panel over the test world's skin and the map screen, on the pane manager's
// clock: the guards of the close control and the request, the orders it sends, its layouts and
// command panel, the options, the gauge from information and hits, dragging by the background,
// and the gauge standing for the protector while the map waits for an action's object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/info/InfoDialogs.h"
#include "dialogs/info/ProtectorDialog.h"
#include "net/NetServices.h"
#include "net/packets/CProtectorPacket.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SProtectorPacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"

namespace protectordialogtest {

namespace {

using Lines = std::vector<std::string>;
using P = ProtectorDialog;

// Distinct ids, so that an order, a hit or a used action can be traced to exactly one object.
// Expected lines such as "1 5012" contain kProtector written out, so changing it means changing
// those strings too.
constexpr uint32_t kPlayer = 101, kProtector = 5012;
constexpr uint32_t kMonster = 501, kOtherMonster = 502, kGroundItem = 503;
// Bits 0 to 6, the whole range the dialog reads: six for the controls 8 to 13 and one for the
// first command of the command panel.
constexpr uint16_t kAllOptions = 0x7F;

// Runs the dialog without a server. Messages are built here and handed straight to the dialog's
// handler, commands go in through OnCommand, and whatever the dialog sends comes back as text in
// sent_ or as an object id in usedOn_. A test therefore checks both the state of the controls and
// the complete list of orders.
class Protector : public MapScreen {
protected:
    Protector() : skins_(SkinPath(), u"") {
        NetLink::Install(&net_);
        InfoLink::Install(&link_);
        UITrace::Enable(true);
        // The skin's entry for the dialog's kind names the holder it belongs in. That holder is
        // made and registered here, before any test shows the dialog through skins_.
        const int32_t index = skins_.GetDialogEntry(P::kKind).holder;
        Holder* holder = skins_.CreateHolder(index, 0);
        holder->Register(&holder->GetRect(), nullptr, nullptr, 2);
        user_ = PlaceUser(kPlayer, 1, Tile(20, 16));
        // The protector is the character beside the player.
        PlaceFight(kMonster, kOtherMonster, kGroundItem, kProtector);
        // The callback captures this and writes to members, so the destructor has to take it away
        // before they go.
        MapPane::SetPacketSender([this](CPacket* packet) {
            if (auto* order = dynamic_cast<CProtectorPacket*>(packet)) {
                // Each order becomes the sub-type and the protector's id, followed by one more
                // field only for sub-types 0, 3 and 4. Command 2 gives "4 5012 2", while closing
                // gives just "2 5012".
                std::string line = std::to_string(order->subType) + " " + std::to_string(order->protectorId);
                if (order->subType == 0) line += " " + std::to_string(order->behaviour);
                if (order->subType == 3) line += " " + std::to_string(order->targetId);
                if (order->subType == 4) line += " " + std::to_string(order->command);
                sent_.push_back(line);
            }
            if (auto* use = dynamic_cast<CUseActionPacket*>(packet)) usedOn_.push_back(use->argument.objectId);
        });
    }
    ~Protector() override {
        // Cleared first, so nothing sent while the dialogs close reaches the recording lists.
        // Dialogs are closed before their holders, and the links are uninstalled last, in the
        // reverse of the order they were installed.
        MapPane::SetPacketSender(nullptr);
        skins_.CloseAllDialogs();
        skins_.CloseAllHolders();
        bin_.Flush();
        bin_.Flush();
        UITrace::Enable(false);
        InfoLink::Uninstall(&link_);
        NetLink::Uninstall(&net_);
    }

    // Called from the constructor's initialiser list. The skin file is written before its path is
    // returned, so it exists by the time SkinMan is given the path.
    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    // A fresh dialog, shown by the server with the protector's information and every option;
    // what that sent and traced is forgotten.
    void Open() {
        // The reference is simply overwritten, so a test that calls this again has to delete the
        // previous dialog first, as the case loop does.
        dialog_ = new ProtectorDialog();
        // Hidden until ShowDialog below, after the information and options have arrived. The clock
        // does not move in here, so the times in the cases count from that showing.
        dialog_->Show(false);
        Information(80, 100);
        Options(0, kAllOptions);
        skins_.ShowDialog(P::kKind, true);
        sent_.clear();
        UITrace::Take();
    }
    // Calls the dialog's handler directly, past the pane manager. The event holds the packet
    // during the call, and the result is the dialog's own answer: false means it leaves the
    // message for others.
    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        const bool handled = dialog_->OnPacketEvent(&event);
        event.ReleaseOwned();
        return handled;
    }
    // The life values and the id vary; the number 7 and the name are fixed, and the gauge test
    // reads them back from the text controls.
    bool Information(uint32_t life, uint32_t maxLife, uint32_t id = kProtector) {
        auto* p = new SProtectorPacket();
        p->subType = P::kInformation;
        p->number = 7;
        p->protectorId = id;
        p->name = u"Tamsin";
        p->life = life;
        p->maxLife = maxLife;
        return Deliver(p);
    }
    bool Options(uint8_t behaviour, uint16_t options) {
        auto* p = new SProtectorPacket();
        p->subType = P::kOptions;
        p->behaviour = behaviour;
        p->options = options;
        return Deliver(p);
    }
    // Sets nothing but the sub-type, for messages whose other fields do not matter: the hiding and
    // an unknown value.
    bool SubType(uint8_t subType) {
        auto* p = new SProtectorPacket();
        p->subType = subType;
        return Deliver(p);
    }
    // The object hit goes in second.id, which has to match the protector's id for the gauge to
    // move. In the cases below flags 1 moves it and flags 8 does not.
    bool Hit(uint32_t target, uint8_t flags, uint8_t life) {
        auto* p = new SDamageEffectPacket();
        p->second.id = target;
        p->flags = flags;
        p->life = life;
        return Deliver(p);
    }
    ControlPane* Control(int32_t index) { return dialog_->GetControl(index); }
    bool Enabled(int32_t index) { return Control(index)->IsEnabled() != 0; }
    bool Shown(int32_t index) { return Control(index)->IsShown(); }
    int32_t Gauge() { return Control(P::kGauge)->GetValue(); }
    // The control's place in the dialog's own coordinates, which is why it can be compared with
    // dialog_->GetRect(). Place() gives the dialog's position in its parent instead.
    Rect ExtentOf(int32_t index) {
        Rect r;
        Control(index)->GetParentRect(&r);
        return r;
    }
    Rect Place() {
        Rect r;
        dialog_->GetParentRect(&r);
        return r;
    }
    // Coordinates are the pane's own: the drag test presses (40, 8) again after the panel has
    // moved and still hits the same spot of the background.
    bool Mouse(Pane* pane, uint8_t kind, int32_t x, int32_t y) {
        Event event(kind);
        event.x = x;
        event.y = y;
        return pane->OnMouseEvent(&event);
    }
    // The clock moves in steps of 10 ms, so that timers set by timers fire in time.
    void Run(uint32_t ms) {
        // The last step is cut to what remains, so the total is exact: Run(25) advances 10, 10 and
        // 5. The guard tests rely on this at their boundaries.
        for (uint32_t done = 0; done < ms; done += 10) Advance(std::min<uint32_t>(10, ms - done));
    }

    // Must stay declared before skins_. Members are built in declaration order, and the
    // initialiser of skins_ calls SkinPath(), which writes into this folder.
    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    InfoDialogs link_;
    PaneRef<ProtectorDialog> dialog_;
    UserObject* user_ = nullptr;
    Lines sent_;
    std::vector<uint32_t> usedOn_;
};

// What the player does and the server says, each from a freshly shown panel: the orders sent,
// and the panel's state along the way.
TEST_F(Protector, OrdersGuardsLayoutsAndOptions) {
    // run acts and checks the state along the way; sent is the full list of orders expected
    // afterwards, so an empty list asserts that nothing was sent.
    struct Case {
        const char* what;
        std::function<void()> run;
        Lines sent;
    };
    const Case cases[] = {
        {"the close control is off for 2 seconds after each showing",
         [this] {
             EXPECT_FALSE(Enabled(P::kClose));
             // 1990 ms is one step short of the guard's end, and the next 10 ms reach it. The
             // second ShowDialog, on a panel already visible, has to start the guard anew.
             Run(1990);
             EXPECT_FALSE(Enabled(P::kClose));
             Run(10);
             EXPECT_TRUE(Enabled(P::kClose));
             skins_.ShowDialog(P::kKind, true);
             EXPECT_FALSE(Enabled(P::kClose));
         },
         {}},
        {"the server's hiding stops the close control's guard",
         [this] {
             SubType(P::kHidden);
             // Well past the 2 seconds, so a timer still running would have enabled the control by
             // now.
             Run(3000);
             EXPECT_FALSE(Enabled(P::kClose));
         },
         {}},
        {"closing hides the panel and tells the server",
         [this] {
             Run(2000);
             // The command panel is opened first to show that closing the dialog closes it as
             // well.
             dialog_->OnCommand(P::kOpenPanel, 0);
             dialog_->OnCommand(P::kClose, 0);
             EXPECT_FALSE(skins_.IsDialogVisible(P::kKind));
             EXPECT_FALSE(InfoLink::Get().IsProtectorVisible());
             EXPECT_FALSE(Shown(P::kPanelArea));
         },
         {"2 5012"}},
        {"the request is off for 3 seconds",
         [this] {
             dialog_->OnCommand(P::kRequest, 0);
             Run(2990);
             EXPECT_FALSE(Enabled(P::kRequest));
             Run(10);
             EXPECT_TRUE(Enabled(P::kRequest));
         },
         {"1 5012"}},
        {"options end the request's guard; without bit 2 it stays off",
         [this] {
             dialog_->OnCommand(P::kRequest, 0);
             // 0x7F without bit 2 is 0x7B. The wait that follows outlasts the 3 seconds, so a
             // guard left running would wrongly turn the control on.
             Options(0, kAllOptions & ~(1u << 2));
             Run(3000);
             EXPECT_FALSE(Enabled(P::kRequest));
             // The control is disabled here, yet the order goes out, hence the second "1 5012":
             // OnCommand does not depend on the control being enabled. The full options then
             // enable it at once, with no time passing.
             dialog_->OnCommand(P::kRequest, 0);
             Options(0, kAllOptions);
             EXPECT_TRUE(Enabled(P::kRequest));
         },
         {"1 5012", "1 5012"}},
        {"with the shop open the request sends nothing but is guarded",
         [this] {
             HumanLook look = user_->Look();
             // The flag is added to a copy of the current look, which keeps the character's other
             // look flags.
             look.flags |= HumanLook::kShopOpen;
             user_->SetAppearance(look);
             dialog_->OnCommand(P::kRequest, 0);
             EXPECT_FALSE(Enabled(P::kRequest));
             Run(3000);
             EXPECT_TRUE(Enabled(P::kRequest));
         },
         {}},
        {"the behaviours send their index; other parts nothing",
         [this] {
             // Parts 1 to 3 stand for behaviours 0 to 2, so 2, 3 and 1 send 1, 2 and 0 in that
             // order, while parts 0 and 4 send nothing.
             for (int32_t part : {2, 0, 4, 3, 1}) dialog_->OnCommand(P::kBehaviour, part);
         },
         {"0 5012 1", "0 5012 2", "0 5012 0"}},
        {"the panel's commands send 1 to 4 and close it; its area closes it silently",
         [this] {
             for (int32_t command = P::kFirstCommand; command <= P::kLastCommand; ++command) {
                 // Reopened for each command, because the one before it closed the panel.
                 dialog_->OnCommand(P::kOpenPanel, 0);
                 EXPECT_TRUE(Shown(P::kPanelArea));
                 EXPECT_FALSE(Shown(P::kOpenPanel));
                 dialog_->OnCommand(command, 0);
                 EXPECT_FALSE(Shown(P::kPanelArea));
                 EXPECT_TRUE(Shown(P::kOpenPanel));
             }
             dialog_->OnCommand(P::kOpenPanel, 0);
             dialog_->OnCommand(P::kPanelArea, 0);
             EXPECT_FALSE(Shown(P::kPanelArea));
         },
         {"4 5012 1", "4 5012 2", "4 5012 3", "4 5012 4"}},
        {"the open panel widens the panel's extent; closed, the background's again",
         [this] {
             const Rect full = ExtentOf(P::kFullBackground);
             EXPECT_EQ(dialog_->GetRect(), full);
             dialog_->OnCommand(P::kOpenPanel, 0);
             Rect both;
             Rect::Union(full, ExtentOf(P::kPanelArea), both);
             EXPECT_EQ(dialog_->GetRect(), both);
             dialog_->OnCommand(P::kPanelArea, 0);
             EXPECT_EQ(dialog_->GetRect(), full);
         },
         {}},
        {"the compact layout keeps the opener, which opens the panel",
         [this] {
             const Rect place = Place();
             dialog_->OnCommand(P::kToCompact, 0);
             EXPECT_EQ(dialog_->GetRect(), ExtentOf(P::kCompactBackground));
             // Only the top left corner is compared, since the size changes with the background.
             EXPECT_EQ(Place().top, place.top);
             EXPECT_EQ(Place().left, place.left);
             for (int32_t index = P::kSendAtTarget; index <= 13; ++index)
                 EXPECT_EQ(Shown(index), index == P::kOpenPanel) << index;
             EXPECT_TRUE(Shown(P::kOpenPanel));
             EXPECT_TRUE(Shown(P::kToFull));
             EXPECT_FALSE(Shown(P::kToCompact));
             dialog_->OnCommand(P::kOpenPanel, 0);
             EXPECT_TRUE(Shown(P::kPanelArea));
             // Going back to the full layout also closes the command panel opened from the compact
             // one.
             dialog_->OnCommand(P::kToFull, 0);
             EXPECT_FALSE(Shown(P::kPanelArea));
             EXPECT_TRUE(Shown(P::kSendAtTarget));
         },
         {}},
        {"option bits 0 to 5 enable controls 8 to 13; bit 6 the first command at the next opening",
         [this] {
             dialog_->OnCommand(P::kOpenPanel, 0);
             // 0x15 has bits 0, 2 and 4 set, so controls 8, 10 and 12 are enabled and 9, 11 and 13
             // are not. Bit 6 is clear, which hides the first command only once the panel is
             // opened again.
             Options(2, 0x15);
             EXPECT_EQ(Control(P::kBehaviour)->GetValue(), 2);
             // The shift binds tighter than the mask: for bit 2, 0x15 >> 2 is 5, and 5 & 1 is 1.
             for (int32_t bit = 0; bit < 6; ++bit) EXPECT_EQ(Enabled(P::kSendAtTarget + bit), (0x15 >> bit & 1) != 0) << bit;
             // Left as it was while open.
             EXPECT_TRUE(Shown(P::kFirstCommand));
             EXPECT_FALSE(Enabled(P::kFullBackground));
             dialog_->OnCommand(P::kPanelArea, 0);
             dialog_->OnCommand(P::kOpenPanel, 0);
             EXPECT_FALSE(Shown(P::kFirstCommand));
             for (int32_t index = P::kFirstCommand + 1; index <= P::kLastCommand; ++index) EXPECT_TRUE(Shown(index));
             // Higher bits are not read.
             Options(0, 0xFF80);
             // 0xFF80 has bits 0 to 6 clear, so it must act exactly like no options at all.
             EXPECT_FALSE(Enabled(P::kSendAtTarget));
             EXPECT_EQ(dialog_->GetFirstCommandFlag(), 0u);
         },
         {}},
        {"command 8 has the map pick the protector's target",
         [this] {
             dialog_->OnCommand(P::kSendAtTarget, 0);
             // Picking a target is left to the map, so no order is sent by the command itself.
             EXPECT_EQ(map_->GetTargetingMode(), 4);
         },
         {}},
        {"unknown sub-types change nothing",
         [this] {
             EXPECT_FALSE(SubType(9));
             EXPECT_EQ(Gauge(), 80);
             EXPECT_EQ(dialog_->GetProtectorID(), kProtector);
             EXPECT_TRUE(Enabled(P::kRequest));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.run();
        EXPECT_EQ(sent_, c.sent);
        // Each case starts from a new dialog, so guards, layout and options do not carry over to
        // the next.
        delete dialog_.Get();
    }
}

// The gauge: life x 100 / maximum, at most 100, without wrapping; hits on the protector with
// their detail block set it to their life byte (at most 100); others leave it.
TEST_F(Protector, TheGaugeFromInformationAndHits) {
    Open();
    // The name sent was "Tamsin"; its control holds only the first four letters.
    EXPECT_EQ(platform::ToUtf8(dynamic_cast<TextEditControlPane*>(Control(P::kText))->GetText()), "Tams");
    EXPECT_EQ(platform::ToUtf8(dynamic_cast<TextEditControlPane*>(Control(P::kNumber))->GetText()), "7");
    struct InfoCase {
        uint32_t life, maxLife;
        // A maximum of 0 gives 0 instead of a division. 42949673 x 100 is 4294967300, which would
        // wrap to 4 in 32 bits and show 0 instead of 100. 1 of 3 rounds down to 33, and 300 of 100
        // is held at 100.
        int32_t gauge;
    } infos[] = {{80, 100, 80},  {0, 0, 0},   {50, 0, 0},   {42949673, 42949673, 100}, {2000000000u, 4000000000u, 50},
                 {300, 100, 100}, {1, 3, 33}, {4000000000u, 2000000000u, 100}, {4294967295u, 4294967295u, 100}};
    for (const InfoCase& i : infos) {
        SCOPED_TRACE(std::to_string(i.life) + " of " + std::to_string(i.maxLife));
        EXPECT_FALSE(Information(i.life, i.maxLife));
        EXPECT_EQ(Gauge(), i.gauge);
        // One trace line for each message, even when the value stays the same: the first row
        // repeats the 80 that Open() already set.
        EXPECT_EQ(UITrace::Take(), Lines({"protector gauge " + std::to_string(i.gauge)}));
    }
    // The rows run in order on one dialog. The second leaves the gauge at 40, and the last two
    // expect that 40 untouched, once for another target and once for other flags.
    struct HitCase {
        uint32_t target;
        uint8_t flags, life;
        int32_t gauge;
    } hits[] = {{kProtector, 1, 150, 100}, {kProtector, 1, 40, 40}, {kMonster, 1, 90, 40}, {kProtector, 8, 90, 40}};
    for (const HitCase& h : hits) {
        SCOPED_TRACE(std::to_string(h.target) + " " + std::to_string(h.life));
        EXPECT_FALSE(Hit(h.target, h.flags, h.life));
        EXPECT_EQ(Gauge(), h.gauge);
    }
    // Before any information the protector is nobody: no hit moves the gauge.
    delete dialog_.Get();
    dialog_ = new ProtectorDialog();
    // Target 0 is the trap here: it must not count as a match for a dialog that has no protector
    // yet.
    EXPECT_FALSE(Hit(0, 1, 60));
    EXPECT_EQ(Gauge(), 0);
}

// Dragged by the opaque pixels of its background and kept on the screen; a press on a cut-away
// corner neither drags nor is taken.
TEST_F(Protector, DraggedByTheOpaqueBackground) {
    Open();
    const Rect start = Place();
    EXPECT_TRUE(Mouse(dialog_.Get(), EventKind::LeftButtonDown, 40, 8));
    Mouse(dialog_.Get(), EventKind::MouseMove, 60, -22);
    Mouse(dialog_.Get(), EventKind::LeftButtonUp, 60, -22);
    // The pointer went from (40, 8) to (60, -22), so the panel moves 20 right and 30 up. Rect
    // lists top, left, bottom, right.
    EXPECT_EQ(Place(), (Rect{start.top - 30, start.left + 20, start.bottom - 30, start.right + 20}));
    // Not held: a move passes on.
    EXPECT_FALSE(Mouse(dialog_.Get(), EventKind::MouseMove, 300, 300));

    const int32_t w = start.right - start.left, h = start.bottom - start.top;
    EXPECT_TRUE(Mouse(dialog_.Get(), EventKind::LeftButtonDown, 40, 8));
    Mouse(dialog_.Get(), EventKind::MouseMove, -2000, -2000);
    EXPECT_EQ(Place(), (Rect{0, 0, h, w}));
    Mouse(dialog_.Get(), EventKind::MouseMove, 5000, 5000);
    // At the far end the bottom and right edges stop at 599 and 799 and the size is kept. Both
    // extremes are reached within one press, so being stopped at an edge does not end the drag.
    EXPECT_EQ(Place(), (Rect{599 - h, 799 - w, 599, 799}));
    Mouse(dialog_.Get(), EventKind::LeftButtonUp, 0, 0);

    const Rect before = Place();
    EXPECT_FALSE(Mouse(dialog_.Get(), EventKind::LeftButtonDown, 0, 0));
    // Had the refused press started a drag after all, this move would be taken and the panel
    // shifted.
    EXPECT_FALSE(Mouse(dialog_.Get(), EventKind::MouseMove, 1, 1));
    EXPECT_EQ(Place(), before);
}

// While the map waits for an action's object, a press on the gauge uses an action aimed at an
// object on the protector; any other action, or one while a request is pending, only ends the
// waiting. Without the waiting the gauge takes nothing.
TEST_F(Protector, TheGaugeStandsForTheProtector) {
    ActionInventory actions;
    // The third argument is the action's kind, the same 2 or 9 that is passed to
    // BeginActionTargeting below. Kind 2 is the one aimed at an object.
    actions.Set(1, new ActionEntry(1, 0, 2, 1, 0, u"aid", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    actions.Set(2, new ActionEntry(1, 0, 9, 1, 0, u"blink", u"", u"", 5, 0, 0, 0, 0, u"", 0));
    Open();
    ControlPane* cover = Control(P::kGaugeCover);
    ASSERT_NE(cover, nullptr);
    // The cover lies exactly over the gauge and is the control that gets the press.
    EXPECT_EQ(ExtentOf(P::kGaugeCover), ExtentOf(P::kGauge));
    EXPECT_FALSE(Mouse(cover, EventKind::LeftButtonDown, 5, 5));
    struct Case {
        int32_t slot;
        uint8_t actionState;
        // Slot 1 with state 0 is used on the protector. Slot 2 has the wrong kind, and state 1
        // stands for a request still pending, so neither uses anything.
        std::vector<uint32_t> used;
    } cases[] = {{1, 0, {kProtector}}, {2, 0, {}}, {1, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot * 10 + c.actionState);
        usedOn_.clear();
        map_->SetActionState(c.actionState);
        map_->BeginActionTargeting(c.slot, c.slot == 1 ? 2 : 9);
        // Set again for every case, because each press, whether or not it uses the action, is
        // taken and puts the mode back to 0.
        map_->SetTargetingMode(1);
        EXPECT_TRUE(Mouse(cover, EventKind::LeftButtonDown, 5, 5));
        EXPECT_EQ(map_->GetTargetingMode(), 0);
        EXPECT_EQ(usedOn_, c.used);
    }
    // The inventory is local and ends with this test, while the user object stays until the
    // fixture is torn down, so it is left without a pending action.
    user_->SetPendingAction(nullptr);
}

// The world asks the installed link about the panel of kind 35.
TEST_F(Protector, TheLinkAnswersFromThePanel) {
    Open();
    EXPECT_TRUE(InfoLink::Get().IsProtectorVisible());
    EXPECT_EQ(InfoLink::Get().GetProtectorID(), kProtector);
    // Hiding and deleting are checked apart: a hidden panel still exists but is not visible, and
    // once it is deleted the link answers with id 0.
    skins_.ShowDialog(P::kKind, false);
    EXPECT_FALSE(InfoLink::Get().IsProtectorVisible());
    delete dialog_.Get();
    EXPECT_EQ(InfoLink::Get().GetProtectorID(), 0u);
}

}  // namespace

}  // namespace protectordialogtest
