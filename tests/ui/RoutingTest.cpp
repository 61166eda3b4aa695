// Event routing: one fixture (a map pane in layer 1, a dialog with two controls in layer 2, a
// small pane in layer 4) and a table with a row per routing rule.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/Event.h"
#include "app/InputMan.h"
#include "app/Message.h"
#include "tests/support/ServiceRig.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/DraggedPane.h"
#include "ui/core/PaneMan.h"
#include "ui/core/TargetingPane.h"

namespace routingtest {

namespace {

using uitest::Log;
using uitest::RecordingPane;

// The members are public because the table's lambdas change the fixture from outside the class.
// The services are declared before the log and the panes, so the panes, destroyed in reverse
// order, go while the pane manager still exists. The panes share one log, which is what makes the
// order between them comparable.
class Routing : public ::testing::Test {
public:
    // MakeRect takes left, top, right, bottom, while events and log entries put y before x. The
    // controls' rects are relative to the dialog: on the screen the first covers rows 110 to 149
    // and columns 110 to 159, the second the same rows and columns 200 to 259.
    Routing() {
        Rect r;
        map.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 1);
        dialog.Register(&MakeRect(r, 100, 100, 400, 300), nullptr, nullptr, 2);
        first.Register(&MakeRect(r, 10, 10, 60, 50), nullptr, &dialog, 2);
        second.Register(&MakeRect(r, 100, 10, 160, 50), nullptr, &dialog, 2);
        corner.Register(&MakeRect(r, 0, 0, 20, 20), nullptr, nullptr, 4);
    }

    // Returns what Route returns, which can be true although no pane has its handles flag set, as
    // when a modal pane takes a click. The event lives on this stack frame and ends with the call.
    bool Send(uint8_t kind, int32_t y = 0, int32_t x = 0) {
        Event event(kind);
        event.y = y;
        event.x = x;
        return manager.Route(&event);
    }

    testsupport::IsolatedXdg xdg;
    testsupport::ServiceRig services{testsupport::service::kBin | testsupport::service::kChanges |
                                     testsupport::service::kInput | testsupport::service::kPanes};
    Application& app = services.App();
    BlackHole& bin = services.Bin();
    InputMan& input = services.Input();
    PaneMan& manager = services.Panes();
    Log log;
    RecordingPane map{log, "map"};
    RecordingPane dialog{log, "dlg"};
    RecordingPane first{log, "c1"};
    RecordingPane second{log, "c2"};
    RecordingPane corner{log, "top"};
};

// One routing rule: setUp changes the fixture before the event is sent and may be null. The log is
// compared as a whole, so a pane offered the event out of turn fails the row just as a missing one
// does.
struct RouteCase {
    const char* name;
    std::function<void(Routing&)> setUp;
    uint8_t kind;
    int32_t y, x;
    Log expected;
    bool handled;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the fixture in a class of its own, so the TEST_F cases below can use
// Routing without a parameter.
class RoutingTable : public Routing, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RoutingTable, OffersTheEventInOrder) {
    const RouteCase& c = GetParam();
    if (c.setUp) c.setUp(*this);
    EXPECT_EQ(Send(c.kind, c.y, c.x), c.handled);
    EXPECT_EQ(log, c.expected);
}

constexpr uint8_t kMove = EventKind::MouseMove;
constexpr uint8_t kPress = EventKind::LeftButtonDown;
constexpr uint8_t kKey = EventKind::KeyDown;

// An entry is the pane's name, a letter for the sort of event and, for positional ones, y,x in the
// pane's own coordinates. A press at 125,125 is 25,25 in the dialog at 100,100 and 15,15 in its
// first control at 10,10. The last argument turns the row's name into the test name, so names must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rules, RoutingTable,
    ::testing::Values(
        // Positional walk: topmost first, children before their parent, own coordinates.
        RouteCase{"ClickWalksDownInOwnCoordinates", nullptr, kPress, 125, 125,
                  {"c1 m15,15", "dlg m25,25", "map m125,125"}, false},
        RouteCase{"TheFirstHandlerStopsTheWalk", [](Routing& f) { f.first.handles = true; }, kPress, 125, 125,
                  {"c1 m15,15"}, true},
        RouteCase{"ClickOutsideEveryRectReachesTheMapOnly", nullptr, kPress, 500, 700, {"map m500,700"}, false},
        // Modality: a click outside the modal dialog goes to the dialog itself, and no lower layer.
        RouteCase{"ModalTakesClicksOutsideIt", [](Routing& f) { f.manager.PushModal(&f.dialog); }, kPress, 500, 700,
                  {"dlg m400,600"}, true},
        RouteCase{"ModalLetsHigherLayersGoFirst", [](Routing& f) { f.manager.PushModal(&f.dialog); }, kPress, 5, 5,
                  {"top m5,5", "dlg m-95,-95"}, true},
        RouteCase{"KeysStopAtTheModalLayer", [](Routing& f) { f.manager.PushModal(&f.dialog); }, kKey, 0, 0,
                  {"top k", "c2 k", "c1 k", "dlg k"}, true},
        RouteCase{"AHiddenModalGivesModalityBack",
                  [](Routing& f) {
                      // The dialog must be modal before it is hidden, as the row is about losing
                      // modality. The map's entry shows that keys pass the dialog's layer again.
                      f.manager.PushModal(&f.dialog);
                      f.dialog.Show(false);
                  },
                  kKey, 0, 0, {"top k", "map k"}, false},
        // Focus: key and mouse go to the focus pane alone, mouse in its own coordinates.
        RouteCase{"KeysGoToTheFocusAlone", [](Routing& f) { f.first.SetFocus(0); }, kKey, 0, 0, {"c1 k"}, false},
        RouteCase{"FocusCapturesClicksAnywhere", [](Routing& f) { f.first.SetFocus(0); }, kPress, 500, 700,
                  {"c1 m390,590"}, false},
        RouteCase{"AHiddenFocusGetsNothing",
                  [](Routing& f) {
                      // Hidden first and then put into the slot through the manager, so the focus
                      // names a hidden pane when the key arrives. The empty log shows that the key
                      // is not passed on to the other panes instead.
                      f.first.Show(false);
                      f.manager.SetFocus(&f.first, 0);
                  },
                  kKey, 0, 0, {}, false},
        RouteCase{"AFocusOutOfItsTreeIsDroppedAsHandled",
                  [](Routing& f) {
                      // The focus is taken while the control is still in a tree, then its parent
                      // is taken out. The press is reported as handled with nobody hearing it, not
                      // even the map, which covers that point.
                      f.first.SetFocus(0);
                      f.dialog.Unregister();
                  },
                  kPress, 125, 125, {}, true},
        // Hidden panes per class: keys and mouse skip them, packets and system events do not.
        RouteCase{"HiddenDialogMissesKeys", [](Routing& f) { f.dialog.Show(false); }, kKey, 0, 0,
                  {"top k", "map k"}, false},
        RouteCase{"HiddenDialogStillHearsPackets", [](Routing& f) { f.dialog.Show(false); },
                  EventKind::NetworkData, 0, 0, {"top n", "c2 n", "c1 n", "dlg n", "map n"}, false},
        RouteCase{"PacketsIgnoreModalityAndFocus",
                  [](Routing& f) {
                      // Modality and focus would each cut the walk short for keys. The map is the
                      // last pane reached, so its handling it gives the true result without hiding
                      // an earlier stop.
                      f.manager.PushModal(&f.dialog);
                      f.first.SetFocus(0);
                      f.map.handles = true;
                  },
                  EventKind::ServerClosed, 0, 0, {"top s", "c2 s", "c1 s", "dlg s", "map s"}, true},
        // Input flags skip whole subtrees.
        RouteCase{"ASubtreeWithoutMouseIsSkipped", [](Routing& f) { f.dialog.SetInputFlags(InputClass::Mouse, 0); },
                  kPress, 125, 125, {"map m125,125"}, false},
        RouteCase{"KeyFlagsOffSkipsOnlyKeys", [](Routing& f) { f.first.SetInputFlags(InputClass::Key, 0); }, kKey, 0,
                  0, {"top k", "c2 k", "dlg k", "map k"}, false},
        RouteCase{"KeyFlagsOffKeepsMouse", [](Routing& f) { f.first.SetInputFlags(InputClass::Key, 0); }, kPress, 125,
                  125, {"c1 m15,15", "dlg m25,25", "map m125,125"}, false},
        // A layer-hidden subtree still takes events: the shown-in-tree bit is for drawing only.
        RouteCase{"LayerVisibilityDoesNotRoute", [](Routing& f) { f.dialog.SetLayerVisible(false); }, kPress, 125,
                  125, {"c1 m15,15", "dlg m25,25", "map m125,125"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An observer of a dragged pane, recording 'DPdr' with its "Accepted" and 'DPrm'.
class DragObserver : public SubjectObserver {
public:
    // A drop message without "Accepted" fails the first test and does not match the second, so it
    // leaves no entry and the comparison of heard fails.
    void OnNotify(SubjectObserver*, Message* message) override {
        uint8_t accepted = 0;
        if (message->code == DraggedPane::kDropped && message->GetUInt8(u"Accepted", &accepted)) {
            heard.push_back("DPdr" + std::to_string(accepted));
        } else if (message->code == DraggedPane::kRemoved) {
            heard.push_back("DPrm");
        }
    }
    std::vector<std::string> heard;
};

// Follows one drag from construction to deletion. Moves offer DragOver to the pane under the
// mouse, which becomes the drop target by answering; releasing the button sends DragDrop to it,
// tells the observer and empties the manager's slots. The dragged pane itself goes only when the
// bin is flushed.
TEST_F(Routing, ADragOffersDragOverAndDropsOnTheTarget) {
    second.handles = true;
    second.onEvent = [this](Event* e) {
        if (e->kind == EventKind::DragOver) second.SetDropTarget(2);
        if (e->kind == EventKind::DragDrop) {
            // The drag slot is still filled while the target handles the drop, so the target can
            // tell what is being dropped.
            EXPECT_EQ(e->pane, manager.GetDragPane());
        }
    };
    Rect r;
    // Constructing it is enough to start the drag: it becomes the focus pane without a further
    // call. The mouse took it at y 205, x 307, which is 5 down and 7 across from its corner at
    // 200, 300.
    auto* dragged = new DraggedPane(&MakeRect(r, 300, 200, 340, 232), 205, 307);
    DragObserver observer;
    dragged->Attach(&observer, 0, 0, 1);
    EXPECT_EQ(manager.GetFocusPane(), dragged);

    // Over the first control: it does not answer, so no drop target.
    Send(kMove, 125, 125);
    EXPECT_EQ(manager.GetDropTargetPane(), nullptr);
    Point at;
    manager.GetAbsolutePosition(&at, dragged);
    EXPECT_EQ(at, (Point{120, 118}));  // the grab offset (5, 7) stays under the mouse
    // Over the second control: it answers with part 2.
    Send(kMove, 125, 215);
    EXPECT_EQ(second.GetDropTargetPart(), 2);
    // Drops the entries of the moves, so that only the release is compared.
    log.clear();
    // The second control starts at row 110 and column 200 of the screen, hence 16,16 in its
    // coordinates.
    Send(EventKind::LeftButtonUp, 126, 216);
    EXPECT_EQ(log, (Log{"c2 g16,16"}));  // the drop, in the target's own coordinates
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"DPdr1"}));
    EXPECT_EQ(manager.GetDragPane(), nullptr);
    EXPECT_EQ(manager.GetDropTargetPane(), nullptr);
    EXPECT_EQ(manager.GetFocusPane(), nullptr);
    // The pane is out of its layer but not yet deleted, so it may still be asked. After the flush
    // below the pointer must not be used.
    EXPECT_FALSE(dragged->IsRegistered());
    bin.Flush();
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"DPdr1", "DPrm"}));
}

// The release point lies below the dialog, where the map is the one pane of the fixture. The map
// does not answer DragOver, so there is no drop target and "Accepted" is 0; the pane is removed
// all the same.
TEST_F(Routing, ADropOverNothingIsNotAccepted) {
    YPFObject image{0, 2, 0};
    Rect r;
    auto* dragged = new MoneyDraggedPane(&image, 0, &MakeRect(r, 300, 200, 340, 232), 205, 307);
    EXPECT_TRUE(dragged->IsKindOf(&YPFFrameDraggedPane::classRecord));
    EXPECT_FALSE(dragged->IsKindOf(&DraggedListCell::classRecord));
    DragObserver observer;
    dragged->Attach(&observer, 0, 0, 1);
    Send(kMove, 500, 500);
    Send(EventKind::LeftButtonUp, 500, 500);
    bin.Flush();
    EXPECT_EQ(observer.heard, (std::vector<std::string>{"DPdr0", "DPrm"}));
}

// The control names itself as the pick target while it hears TargetOver. The press then reaches it
// as a targeting event, logged with t and not m, at 126 - 110 = 16 in both directions, and ends
// the targeting.
TEST_F(Routing, TargetingPicksThePaneThatAnsweredLast) {
    first.onEvent = [this](Event* e) {
        if (e->kind == EventKind::TargetOver) {
            first.SetPickTarget(1);
        }
    };
    first.handles = true;
    // As with a dragged pane, the constructor fills the manager's slot, and nothing here deletes
    // the object.
    auto* targeting = new TargetingPane();
    EXPECT_EQ(manager.GetTargetingPane(), targeting);
    Send(kMove, 125, 125);
    EXPECT_EQ(first.GetPickTargetPart(), 1);
    log.clear();
    EXPECT_TRUE(Send(kPress, 126, 126));
    EXPECT_EQ(log, (Log{"c1 t16,16"}));
    EXPECT_EQ(manager.GetTargetingPane(), nullptr);
    EXPECT_EQ(manager.GetPickTargetPane(), nullptr);
    EXPECT_EQ(manager.GetFocusPane(), nullptr);
    EXPECT_FALSE(targeting->IsRegistered());
}

// Goes through HandleEvent, as Send calls Route alone. The handled request comes first because it
// has to find and leave the application not quitting.
TEST_F(Routing, CloseRequestQuitsOnlyWhenUnhandled) {
    map.handles = true;
    Event handled(EventKind::CloseRequest);
    manager.HandleEvent(&handled);
    EXPECT_FALSE(app.IsQuitting());
    map.handles = false;
    Event unhandled(EventKind::CloseRequest);
    manager.HandleEvent(&unhandled);
    EXPECT_TRUE(app.IsQuitting());
}

// Puts one pane into the manager's slots and then unregisters it. A slot left behind would keep a
// pointer to a pane that may be deleted next.
TEST_F(Routing, UnregisteringEmptiesEverySlotNamingThePane) {
    manager.SetFocus(&first, 1);
    manager.SetHover(&first, 2);
    manager.SetDropTarget(&first, 3);
    manager.SetPickTarget(&first, 4);
    manager.SetDragPane(&first);
    manager.SetTargetingPane(&first);
    manager.PushModal(&first);
    // This replaces the first control in the hover slot, so the check on hover below is about a
    // slot that must survive the unregistering.
    manager.SetHover(&second, 0);  // another pane's slot stays
    first.ShowToolTip(0, u"tip", Color{255, 255, 255, 255});
    first.Unregister();
    EXPECT_EQ(manager.GetFocusPane(), nullptr);
    // The part goes with the pane: -1 stands for no part, as for the focus below.
    EXPECT_EQ(first.GetDropTargetPart(), -1);
    EXPECT_EQ(manager.GetPickTargetPane(), nullptr);
    EXPECT_EQ(manager.GetDragPane(), nullptr);
    EXPECT_EQ(manager.GetTargetingPane(), nullptr);
    EXPECT_EQ(manager.TopModal(), nullptr);
    EXPECT_EQ(manager.GetToolTipOwner(), nullptr);
    EXPECT_EQ(manager.GetHoverPane(), &second);
    EXPECT_EQ(manager.GetFocusPart(), -1);
}

// A mode of 1 asks for the input method and 2 refuses it. The search goes from the topmost pane
// down and stops at the first wish, so each step below adds or removes a wish above the one that
// decided before.
TEST_F(Routing, TheTopmostWishDecidesTheIme) {
    EXPECT_FALSE(input.IsImeEnabled());
    dialog.SetImeMode(2);
    EXPECT_FALSE(input.IsImeEnabled());
    // The dialog still refuses, but its child lies above it and is asked first.
    first.SetImeMode(1);  // beneath the second control, which has no wish
    EXPECT_TRUE(input.IsImeEnabled());
    second.SetImeMode(2);
    EXPECT_FALSE(input.IsImeEnabled());
    second.SetInputFlags(InputClass::Key, 0);  // a pane without keys has no say
    EXPECT_TRUE(input.IsImeEnabled());
    // With the second control out of the search and the first hidden, the dialog's 2 is the next
    // wish found.
    first.Show(false);
    RecordingPane later(log, "later");
    later.Register(nullptr, nullptr, nullptr, 0);  // any change derives it again
    EXPECT_FALSE(input.IsImeEnabled());
    // A modal pane restricts the search in its layer to its own subtree.
    first.Show(true);
    // A wish of 1 in the layer below, which would turn the input method on if the search went on
    // past the modal pane.
    map.SetImeMode(1);
    corner.SetImeMode(0);
    manager.PushModal(&second);
    manager.UpdateImeMode();
    EXPECT_FALSE(input.IsImeEnabled());  // second's own wish, 2
}

}  // namespace

}  // namespace routingtest
