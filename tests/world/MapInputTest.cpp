// The map screen's walking input with synthetic events (clicks, Shift+clicks, double clicks,
// Esc, keyboard steps, holds) and what walking adds to its drawing: the destination marker, the
// isolated view, the quake and the player's square on the mini-map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Event.h"
#include "graphics/PixelMode.h"
#include "graphics/SmallDepthCanvas.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/Direction.h"
#include "world/MoveDestObject.h"
#include "world/UserObject.h"

namespace mapinputtest {

namespace {

// The object id that the appearance packet gives the player.
constexpr uint32_t kId = 7001;
// The numbers PickAt puts in a Direction locator, StepUser takes and GetDirection returns: the
// four straight directions come first, then the diagonals, so they do not run round the compass.
enum : int32_t { N = 0, E = 1, S = 2, W = 3, NE = 4, SE = 5, SW = 6, NW = 7 };
// Packed the same way as the canvas pixels, so BuckleX can look for it by plain equality.
const uint16_t kBuckle = PixelPack(255, 220, 40);

// The player unarmed, body 0 and head 0 (its buckle is a colour of its own), facing east.
SUserAppearancePacket Appearance() {
    SUserAppearancePacket p;
    p.objectId = kId;
    p.lead[0] = 1;
    p.lead[1] = 2;
    p.lead[2] = 3;
    // The values run from 10 to 21, then entries 0, 4 and 8 are set back to zero.
    for (uint8_t i = 0; i < 12; ++i) p.look.values[i] = static_cast<uint8_t>(10 + i);
    p.look.first = 0;
    p.look.values[0] = p.look.values[4] = p.look.values[8] = 0;
    p.last = 1;
    return p;
}

}  // namespace

// Sends the map synthetic mouse events whose places are given in tiles from the player. The
// offsets hold only while the view is centred on the player's tile, so a test that moves the
// player and then clicks by offset calls CenterView first.
class MapInput : public MapScreen {
protected:
    // The player on (20, 16) at the view's centre.
    MapInput() {
        // The appearance is handed over before the map is entered, and user_ is fetched only after
        // both, so it points to the player these steps have set up.
        auto look = Appearance();
        map_->OnUserAppearance(look);
        EnterMap(1, Tile(20, 16), Tile(8, 9));
        user_ = UserObject::Instance();
        // The same offset that EnterMap was given: the player's place within the view.
        user_->SetViewOffset(8, 9);
        user_->SetTile(20, 16, true);
    }

    // The pane pixel of a tile's centre, `dx`, `dy` tiles from the player.
    static int32_t PaneX(int32_t dx) { return (9 + dx) * 48 + 24; }
    // Tiles are 48 pixels wide and 32 high, and the player's tile is column 9, row 10 of the pane.
    // Its centre is therefore (456, 336), and a tile 5 to the east has its centre at x = 14 * 48 +
    // 24 = 696.
    static int32_t PaneY(int32_t dy) { return (10 + dy) * 32 + 16; }

    // Calls the map's handler directly instead of going through the pane manager, so the result is
    // the map's own answer on whether it took the event.
    bool Mouse(uint8_t kind, int32_t dx, int32_t dy, uint8_t modifiers = 0) {
        Event e(kind);
        e.x = PaneX(dx);
        e.y = PaneY(dy);
        e.modifiers = modifiers;
        return map_->OnMouseEvent(&e);
    }
    Point UserTile() const {
        Point tile;
        user_->GetTile(tile);
        return tile;
    }

    UserObject* user_ = nullptr;
};

TEST_F(MapInput, PickAtNamesTheTileUnderThePointClampedToTheMapAndTheDirectionFromThePlayer) {
    Locator out;
    // PickAt takes the vertical coordinate first. Three tiles east and two north of (20, 16) is
    // (23, 14): the locator holds the column in `column` and the row in `value`.
    EXPECT_EQ(map_->PickAt(PaneY(-2), PaneX(3), out, MapPane::kPickTile), MapPane::kPickTile);
    EXPECT_EQ(out.kind, Locator::Tile);
    EXPECT_EQ(out.column, 23);
    EXPECT_EQ(out.value, 14u);
    EXPECT_EQ(map_->PickAt(-5000, -5000, out, MapPane::kPickTile), MapPane::kPickTile);
    EXPECT_EQ(out.column, 0) << "clamped into the map";
    EXPECT_EQ(out.value, 0u);
    // No object there: object kinds alone find nothing.
    EXPECT_EQ(map_->PickAt(PaneY(0), PaneX(1), out, MapPane::kPickObject), 0u);
    EXPECT_EQ(out.kind, Locator::Nothing);

    // The straight cases lie two or three tiles off along one axis, the diagonal ones two tiles
    // off along both.
    const struct {
        int32_t dx, dy;
        int32_t direction;
    } directions[] = {{0, -2, N}, {3, 0, E}, {0, 2, S}, {-3, 0, W}, {2, -2, NE}, {2, 2, SE}, {-2, 2, SW}, {-2, -2, NW}};
    for (const auto& d : directions) {
        // Both kinds are asked for, and the direction wins over the tile.
        EXPECT_EQ(map_->PickAt(PaneY(d.dy), PaneX(d.dx), out, MapPane::kPickDirection | MapPane::kPickTile),
                  MapPane::kPickDirection);
        EXPECT_EQ(out.kind, Locator::Direction);
        EXPECT_EQ(out.value, static_cast<uint32_t>(d.direction)) << d.dx << "," << d.dy;
    }
}

TEST_F(MapInput, AClickOnTheGroundWalksThereAndAShiftClickOnlyTurns) {
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, 5, 0));
    EXPECT_TRUE(map_->GetPathFlag());
    EXPECT_EQ(map_->GetPathDestination(), Tile(25, 16));
    EXPECT_EQ(map_->GetMoveDest()->GetMode(), 0) << "a single click shows the still marker";
    Mouse(EventKind::LeftButtonUp, 5, 0);

    // Standing again, the player turns at once.
    user_->StopWalking();
    // The player may have left (20, 16), and the offsets of the next clicks are counted from the
    // view's centre.
    map_->CenterView(UserTile());
    // Kept to show that a turn leaves the last destination as it was.
    const Point before = map_->GetPathDestination();
    EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, -3, 0, Modifier::Shift));
    EXPECT_EQ(user_->GetDirection(), static_cast<uint32_t>(W));
    EXPECT_FALSE(map_->GetPathFlag()) << "turned on the spot";
    EXPECT_EQ(map_->GetPathDestination(), before);

    // Shift with another modifier is a plain click.
    const Point at = UserTile();
    Mouse(EventKind::LeftButtonDown, 0, 3, Modifier::Shift | Modifier::Ctrl);
    EXPECT_EQ(map_->GetPathDestination(), Tile(at.x, at.y + 3));
}

TEST_F(MapInput, NoWalkWhileLoadingHeldBlockedOrWaitingForTheServer) {
    const struct {
        const char* what;
        std::function<void()> set;
        std::function<void()> clear;
    } cases[] = {
        {"held", [&] { map_->HoldUser(1000); }, [&] { Advance(1000); }},
        {"blocked", [&] { user_->SetBlockFlags(0x4, true); }, [&] { user_->SetBlockFlags(0, false); }},
        {"waiting", [&] { map_->SetActionState(1); }, [&] { map_->SetActionState(0); }},
        {"loading", [&] { map_->LoadMap(1, u"map"); }, [&] { map_->SetUserPosition(Tile(20, 16), Tile(8, 9)); }},
    };
    // Grows by one with each case, so the destinations run from (22, 17) to (25, 17) and one left
    // over from an earlier case cannot pass for the new one.
    int32_t dx = 2;
    for (const auto& c : cases) {
        c.set();
        // The press is taken even though it must not start a walk.
        EXPECT_TRUE(Mouse(EventKind::LeftButtonDown, dx, 1)) << c.what << ": every mouse event is taken";
        Mouse(EventKind::LeftButtonUp, dx, 1);
        EXPECT_FALSE(map_->GetPathFlag()) << c.what;
        c.clear();
        Mouse(EventKind::LeftButtonDown, dx, 1);
        EXPECT_TRUE(map_->GetPathFlag()) << c.what << ": walks once free";
        EXPECT_EQ(map_->GetPathDestination(), Tile(20 + dx, 17)) << c.what;
        Mouse(EventKind::LeftButtonUp, dx, 1);
        // The next case expects no path after its first click, so this one's must be gone.
        map_->ClearPath();
        ++dx;
    }
    // A hold while held is not extended.
    map_->HoldUser(300);
    // If this longer hold replaced the first, the player would still be blocked after 300 ms.
    map_->HoldUser(5000);
    Advance(300);
    EXPECT_EQ(user_->GetBlockFlags(), 0u);
}

TEST_F(MapInput, ADoubleClickWalksOnEightTilesAtATimeUntilTheNextPress) {
    // The goal is set again every step time x 7.
    Mouse(EventKind::LeftButtonDown, 1, 0);
    Mouse(EventKind::LeftButtonUp, 1, 0);
    Mouse(EventKind::LeftButtonDoubleClick, 1, 0);
    EXPECT_EQ(map_->GetMoveDest()->GetMode(), 1) << "the animated marker";
    // The clock stands still, but work already due runs: the first goal is set here, eight tiles
    // east of column 20.
    Advance(0);
    EXPECT_EQ(map_->GetPathDestination(), Tile(28, 16));
    // The player has walked four tiles.
    user_->StopWalking();
    // Moved by hand, so that the next goal is counted from column 24 and becomes 32.
    user_->SetTile(24, 16, true);
    map_->CenterView(Tile(24, 16));
    const uint32_t repeat = map_->GetSlideDuration() * MapPane::kHeldWalkSteps;
    // With a zero here, the unsigned `repeat - 1` below would wrap round to a huge wait.
    ASSERT_GT(repeat, 0u);
    Advance(repeat - 1);
    EXPECT_EQ(map_->GetPathDestination(), Tile(28, 16)) << "not before step time x 7";
    Advance(1);
    EXPECT_EQ(map_->GetPathDestination(), Tile(32, 16));
    // South-west: eight tiles diagonally.
    user_->StopWalking();
    user_->SetTile(20, 16, true);
    map_->CenterView(Tile(20, 16));
    // Three west and three south gives the direction south-west, so the goal is (20 - 8, 16 + 8).
    Mouse(EventKind::LeftButtonDoubleClick, -3, 3);
    Advance(0);
    EXPECT_EQ(map_->GetPathDestination(), Tile(12, 24));
    // The next press ends it (above the player's head: the tile just north is its body).
    user_->StopWalking();
    Mouse(EventKind::LeftButtonDown, 0, -2);
    EXPECT_EQ(map_->GetPathDestination(), Tile(20, 14));
    // Were the walk still repeating, a new goal would now be counted from (10, 10) and differ from
    // (20, 14).
    user_->SetTile(10, 10, true);
    Advance(5000);
    EXPECT_EQ(map_->GetPathDestination(), Tile(20, 14));

    // Shift+double click does nothing.
    Mouse(EventKind::LeftButtonUp, 0, -2);
    // The goal must stay even after the wait below, so no repeat was started either.
    Mouse(EventKind::LeftButtonDoubleClick, 4, 0, Modifier::Shift);
    Advance(1000);
    EXPECT_EQ(map_->GetPathDestination(), Tile(20, 14));
}

TEST_F(MapInput, EscEndsTargetPickingAndIsNeverTaken) {
    map_->SetTargetingMode(2);
    Event esc(EventKind::KeyDown);
    esc.key = 27;
    EXPECT_FALSE(map_->OnKeyEvent(&esc));
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    // Routed through the pane manager, it still reaches the panes beneath.
    map_->SetTargetingMode(2);
    // Counts the keys that get past the map and takes each of them.
    struct Beneath : Pane {
        bool OnKeyEvent(Event*) override {
            ++keys;
            return true;
        }
        int keys = 0;
    } beneath;
    const Rect whole{0, 0, 600, 800};
    beneath.Register(&whole, nullptr, nullptr, 0);
    Event routed(EventKind::KeyDown);
    routed.key = 27;
    panes_.HandleEvent(&routed);
    EXPECT_EQ(beneath.keys, 1);
    EXPECT_EQ(map_->GetTargetingMode(), 0);
    // The pane is a local object, so it is taken off the manager before it goes out of scope.
    beneath.Unregister();
}

TEST_F(MapInput, KeyboardStepsTurnFirstAndStayInTheMap) {
    map_->StepUser(S);
    EXPECT_EQ(user_->GetDirection(), static_cast<uint32_t>(S));
    EXPECT_FALSE(map_->GetPathFlag()) << "no marker for a keyboard step";
    Point dest;
    // South of (20, 16) is (20, 17), the tile the step already chose, so asking to walk there
    // again is refused.
    EXPECT_FALSE(user_->WalkTo(Tile(20, 17), 1, &dest)) << "the step went to the neighbour tile";

    user_->StopWalking();
    // From the corner a step north-west would lead to (-1, -1).
    user_->SetTile(0, 0, true);
    map_->StepUser(NW);
    EXPECT_EQ(user_->GetDirection(), static_cast<uint32_t>(NW)) << "turns even at the edge";
    EXPECT_FALSE(user_->WalkTo(Tile(20, 17), 1, &dest)) << "but no step off the map";
}

// Draws the map into an 800 by 600 canvas of its own, which is the current canvas for as long as
// the fixture lives.
class MapInputDrawing : public MapInput {
protected:
    MapInputDrawing() : canvas_(800, 600) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    // Members are destroyed after this body, so canvas_ still exists when the previous canvas
    // becomes current again.
    ~MapInputDrawing() override { Canvas::SetCurrent(previous_); }
    // Returns a copy, because the next draw writes over the same buffer. Rows are a stride apart,
    // so index it with GetStride() and not with 800.
    std::vector<uint16_t> Draw() {
        canvas_.ResetDrawState();
        map_->Draw(kPaneTop, kPaneLeft);
        return std::vector<uint16_t>(canvas_.GetPixels(), canvas_.GetPixels() + 600 * canvas_.GetStride());
    }
    uint16_t At(int32_t x, int32_t y) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }
    // Where the buckle shows: its screen column, or -1.
    int32_t BuckleX(int32_t y) const {
        // Scans from the left, so two frames are compared by the same edge of the buckle.
        for (int32_t x = 0; x < 800; ++x)
            if (At(x, y) == kBuckle) return x;
        return -1;
    }

    testsupport::IsolatedXdg xdg_;
    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(MapInputDrawing, TheMarkerShowsOnTheDestinationOnlyWhileAPathIsSet) {
    Mouse(EventKind::LeftButtonDown, 4, 2);
    ASSERT_TRUE(map_->GetPathFlag());
    const std::vector<uint16_t> marked = Draw();
    map_->ClearPath();
    const std::vector<uint16_t> plain = Draw();
    // The screen centre of the destination tile, four east and two south of the player's.
    const int32_t cx = 400 + 4 * 48, cy = 300 + 2 * 32;
    // The destination's centre is (592, 364) on the screen, and the box reaches a whole tile from
    // it each way: x from 544 to 640, y from 332 to 396.
    const Rect tile{cy - 32, cx - 48, cy + 32, cx + 48};
    int changed = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const size_t i = static_cast<size_t>(y) * canvas_.GetStride() + x;
            if (plain[i] == marked[i]) continue;
            ASSERT_TRUE(Rect::Contains(y, x, tile)) << x << "," << y;
            ++changed;
        }
    // Without this, a marker that is not drawn at all would pass.
    EXPECT_GT(changed, 10);
}

TEST_F(MapInputDrawing, TheIsolatedViewShowsOnlyThePlayerOnBlack) {
    const int32_t buckleY = 300 - 18;
    Draw();
    const int32_t buckle = BuckleX(buckleY);
    // Also fails when the buckle was not found, as BuckleX then gives -1.
    ASSERT_GT(buckle, 380);
    user_->SetIsolated(true);
    Draw();
    EXPECT_EQ(BuckleX(buckleY), buckle);
    int other = 0;
    // Looks at every third pixel both ways, leaving out a box of 48 columns and 96 rows to each
    // side of the centre, where the player stands.
    for (int32_t y = 0; y < 600; y += 3)
        for (int32_t x = 0; x < 800; x += 3)
            if (At(x, y) != 0 && (std::abs(x - 400) > 48 || std::abs(y - 300) > 96)) ++other;
    EXPECT_EQ(other, 0) << "nothing but the player";
}

TEST_F(MapInputDrawing, TheQuakeShakesNineStepsOf70msThenRests) {
    const int32_t buckleY = 300 - 18;
    Draw();
    const int32_t buckle = BuckleX(buckleY);
    ASSERT_GT(buckle, 380);
    user_->SetQuake(true);
    // Switching the quake on starts no step; the first frame takes it from -1 to 0.
    ASSERT_EQ(user_->GetQuakeStep(), -1);
    // {ms before the frame, horizontal offset}; the vertical one moves the buckle's row too, so
    // each frame is looked for on its own row.
    const struct {
        // A step ends only once more than 70 ms have passed: at 70 ms it is still step 0, at 71
        // step 1. Step 9 rests in the same way for 500 ms. The frame after that goes back to step
        // 0 but is still drawn unshaken, and the next one, with no time passed, shows -12, -15
        // again.
        uint32_t advance;
        int32_t step;
        int32_t dy, dx;
    } frames[] = {{0, 0, -12, -15}, {70, 0, -12, -15}, {1, 1, 9, 12},   {71, 2, -7, -9}, {71, 3, 5, 7},
                  {71, 4, -3, -5},   {71, 5, 2, 3},     {71, 6, -1, -2}, {71, 7, 1, 1},   {71, 8, 0, 0},
                  {71, 9, 0, 0},     {500, 9, 0, 0},    {1, 0, 0, 0},    {0, 0, -12, -15}};
    for (const auto& f : frames) {
        Advance(f.advance);
        Draw();
        EXPECT_EQ(user_->GetQuakeStep(), f.step);
        // In the first frame, for example, the buckle is looked for on row 282 - 12 = 270 and must
        // be 15 columns left of its resting place.
        EXPECT_EQ(BuckleX(buckleY + f.dy), buckle + f.dx) << "step " << f.step;
    }
    user_->SetQuake(false);
    Draw();
    EXPECT_EQ(BuckleX(buckleY), buckle);
}

TEST_F(MapInputDrawing, TheMiniMapMarksThePlayersTileWithAFiveByFiveSquare) {
    map_->ShowMiniMap(true);
    // Gives a picture to compare with whose square, around (30, 30), is well away from the pixels
    // checked below.
    user_->SetTile(30, 30, true);
    const std::vector<uint16_t> elsewhere = Draw();
    user_->SetTile(7, 5, true);
    Draw();
    // The mini-map has one pixel for a tile, so tile (7, 5) lies 7 right of and 5 below its
    // corner.
    const int32_t top = MapPane::kMiniMapTop + 5, left = MapPane::kMiniMapLeft + 7;
    for (int32_t y = top - 3; y <= top + 3; ++y)
        for (int32_t x = left - 3; x <= left + 3; ++x) {
            // The loops cover 7 by 7 pixels: the inner 25 must have changed, and the ring of 24
            // around them must not, which fixes the square's size as well as its place.
            const bool inside = std::abs(y - top) <= 2 && std::abs(x - left) <= 2;
            EXPECT_EQ(inside, At(x, y) != elsewhere[static_cast<size_t>(y) * canvas_.GetStride() + x]) << x << "," << y;
        }
}

}  // namespace mapinputtest
