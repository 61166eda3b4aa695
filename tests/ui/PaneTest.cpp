// The pane itself: positions, parts and hit testing, input classes, the focus when hiding,
// closing inside a handler, layers outside the six, a pane outliving the manager, and the
// capture hot key.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/PaneMan.h"

namespace {

using uitest::Log;
using uitest::RecordingPane;

// Three overlapping parts; the higher number wins where they overlap.
class PartedPane : public Pane {
public:
    // The highest part number, not the count: parts 0 to 2 exist.
    int32_t GetLastPart() const override { return 2; }
    void GetPartRect(int32_t part, Rect* out) const override {
        static const Rect parts[3] = {{0, 0, 10, 10}, {5, 5, 15, 15}, {8, 8, 9, 9}};
        *out = part >= 0 && part <= 2 ? parts[part] : Rect{};
    }
};

class PaneTest : public ::testing::Test {
protected:
    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    // Held by pointer so that a test can destroy the manager while its panes still live.
    std::unique_ptr<PaneMan> manager_ = std::make_unique<PaneMan>();
    Log log_;
};

TEST_F(PaneTest, PositionAndHitTesting) {
    Pane plain;
    Rect r;
    // MakeRect takes left, top, right, bottom, while Rect and Point put the vertical value first.
    // The height is 40 - 10 = 30 and the width 120 - 20 = 100.
    plain.SetPosition(&MakeRect(r, 20, 10, 120, 40));
    EXPECT_EQ(plain.GetOrigin(), (Point{10, 20}));
    EXPECT_EQ(plain.GetRect(), (Rect{0, 0, 30, 100}));
    plain.GetParentRect(&r);
    EXPECT_EQ(r, (Rect{10, 20, 40, 120}));
    EXPECT_EQ(plain.HitTest(5, 5), -1);  // a plain pane has no parts
    // Part 0 stands for the whole pane here even though HitTest reports no part. The bottom edge
    // is exclusive, so y = 30 is already outside.
    EXPECT_TRUE(plain.PartContains(0, 0, 0));
    EXPECT_FALSE(plain.PartContains(30, 0, 0));
    EXPECT_FALSE(plain.PartContains(0, 0, 1));

    PartedPane parted;
    EXPECT_EQ(parted.HitTest(1, 1), 0);
    EXPECT_EQ(parted.HitTest(7, 7), 1);
    // This point lies in all three parts. At (15, 15) below, the exclusive edges of part 1 leave
    // no hit.
    EXPECT_EQ(parted.HitTest(8, 8), 2);
    EXPECT_EQ(parted.HitTest(14, 14), 1);
    EXPECT_EQ(parted.HitTest(15, 15), -1);
}

TEST_F(PaneTest, InputClassesChangeOnlyUnderTheMask) {
    RecordingPane pane(log_, "p");
    pane.Register(nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pane.GetInputFlags(), InputClass::All);
    // The first argument is the mask and the second the new values: a class in the mask but not in
    // the values is switched off.
    pane.SetInputFlags(InputClass::Key, 0);
    EXPECT_EQ(pane.GetInputFlags(), InputClass::All & ~InputClass::Key);
    // Key comes back, Mouse goes off, and the classes outside the mask stay as they were.
    pane.SetInputFlags(InputClass::Key | InputClass::Mouse, InputClass::Key);
    EXPECT_EQ(pane.GetInputFlags(), InputClass::All & ~InputClass::Mouse);
    EXPECT_TRUE(pane.IsLayerVisible());
    pane.SetLayerVisible(false);
    EXPECT_FALSE(pane.IsLayerVisible());
}

TEST_F(PaneTest, HidingTheFocusPaneClearsTheFocus) {
    RecordingPane a(log_, "a"), b(log_, "b");
    a.Register(nullptr, nullptr, nullptr, 1);
    b.Register(nullptr, nullptr, nullptr, 1);
    a.SetFocus(3);
    EXPECT_EQ(a.GetFocusPart(), 3);
    EXPECT_EQ(b.GetFocusPart(), -1);
    // Hiding a pane without the focus must not disturb the pane that has it.
    b.Show(false);
    EXPECT_EQ(a.GetFocusPart(), 3);
    a.Show(false);
    EXPECT_EQ(manager_->GetFocusPane(), nullptr);
    EXPECT_EQ(manager_->GetFocusPart(), -1);
}

TEST_F(PaneTest, ClosingInsideItsOwnHandlerDeletesAtTheNextFlush) {
    // Allocated with new because Close leaves the deletion to the bin; the test must not delete it
    // as well.
    auto* pane = new RecordingPane(log_, "p");
    Rect r;
    pane->Register(&MakeRect(r, 0, 0, 10, 10), nullptr, nullptr, 1);
    // The hook runs in the middle of RecordingPane::Record, which still reads a member of the pane
    // afterwards, so Close must not delete it on the spot.
    pane->onEvent = [pane](Event*) { pane->Close(); };
    Event click(EventKind::LeftButtonDown);
    manager_->Route(&click);
    EXPECT_EQ(log_, (Log{"p m0,0"}));
    EXPECT_FALSE(pane->IsRegistered());
    bin_.Flush();
}

TEST_F(PaneTest, LayersOutsideTheSixRegisterNothing) {
    RecordingPane pane(log_, "p");
    // Valid layers run from 0 to 5, so -1 and 6 are the nearest wrong values on either side.
    for (int32_t layer : {-1, 6, 100}) {
        pane.Register(nullptr, nullptr, nullptr, layer);
        EXPECT_FALSE(pane.IsRegistered()) << layer;
    }
}

TEST_F(PaneTest, APaneOutlivingTheManagerDoesNotReachIt) {
    RecordingPane kept(log_, "kept");
    RecordingPane child(log_, "child");
    kept.Register(nullptr, nullptr, nullptr, 1);
    child.Register(nullptr, nullptr, &kept, 1);
    // Unregistering the parent does not unregister its child, so the child still counts as
    // registered when the manager goes.
    kept.Unregister();  // the child keeps its layer index
    EXPECT_TRUE(child.IsRegistered());
    manager_.reset();
    // Destroying them now must touch no freed manager (the sanitizer build checks this).
}

TEST_F(PaneTest, AltRMakesTheCaptureFolderAndNothingElse) {
    testsupport::TempDir dir;
    // The capture folder is looked up relative to the current directory, which belongs to the
    // whole process; it is switched to a temporary folder here and put back at the end for later
    // tests.
    const std::u16string previous = platform::GetCurrentDirectory();
    ASSERT_TRUE(platform::SetCurrentDirectory(platform::FromUtf8(dir.Path())));
    Event key(EventKind::KeyDown);
    key.key = 'R';
    // Alt with Ctrl must not trigger the hot key. This is tried first, since once plain Alt has
    // made the folder its absence could no longer be checked.
    key.modifiers = Modifier::Alt | Modifier::Ctrl;
    manager_->Route(&key);
    EXPECT_FALSE(platform::FileExists(u"Captures"));
    key.modifiers = Modifier::Alt;
    manager_->Route(&key);
    EXPECT_TRUE(platform::IsDirectory(u"Captures"));
    EXPECT_FALSE(platform::FileExists(u"Captures\\Capture000.avi"));
    platform::SetCurrentDirectory(previous);
}

}  // namespace
