// A character's walk path kept step by step, and the marker on the tile the player walks to:
// made with the player's character, facing its way, still or animated, drawn under everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Message.h"
#include "graphics/Canvas.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/YPFState.h"
#include "net/packets/SUserAppearancePacket.h"
#include "tests/world/MapScreenFixture.h"
#include "world/Direction.h"
#include "world/HumanObject.h"
#include "world/MoveDestObject.h"
#include "world/MovePath.h"
#include "world/UserObject.h"

namespace {

// Builds n steps along row 20, at columns 10, 11, 12 and so on, with only the last one marked as a
// run's end. The distinct columns show which steps survive an operation.
MovePath PathOf(int n) {
    MovePath path;
    for (int i = 0; i < n; ++i) {
        MoveStep step;
        MakePoint(step.tile, 10 + i, 20);
        step.runEnd = i == n - 1;
        path.Push(step);
    }
    return path;
}

// Reads the path through At, which copies each step out, so the path is left unchanged.
std::vector<int32_t> Columns(const MovePath& path) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < path.Size(); ++i) {
        MoveStep step;
        path.At(i, &step);
        out.push_back(step.tile.x);
    }
    return out;
}

}  // namespace

TEST(MovePath, OutOfRangeGivesTheDefaultStep) {
    const MovePath path = PathOf(5);
    // Index 5 is one past the end of five steps; the others are below zero and far beyond.
    for (int32_t i : {5, -1, 1000}) {
        MoveStep step;
        // These two fields start out different from their defaults, which proves that At
        // overwrites the caller's step rather than leaving it alone.
        step.stop = 0;
        step.confirmed = 1;
        path.At(i, &step);
        EXPECT_EQ(step.tile, (Point{-1, -1})) << i;
        EXPECT_EQ(step.stop, 1) << i;
        EXPECT_EQ(step.runEnd, 0) << i;
        EXPECT_EQ(step.confirmed, 0) << i;
        EXPECT_EQ(step.flags | step.argument | step.word | step.byte, 0u) << i;
    }
    MoveStep last;
    path.At(4, &last);
    // Point lists its row first, so {20, 14} is column 14 on row 20, the tile of step 4.
    EXPECT_EQ(last.tile, (Point{20, 14}));
    EXPECT_EQ(last.runEnd, 1);

    Point first;
    path.FirstTile(&first);
    EXPECT_EQ(first, (Point{20, 10}));
    // `first` still holds the earlier tile, so an empty path must write (-1, -1) over it.
    MovePath().FirstTile(&first);
    EXPECT_EQ(first, (Point{-1, -1}));
}

// The argument is the number of steps to keep. For five steps, 1 to 4 keep that many; 0, a
// negative number, or 5 and more empty the path, so passing the full size does not mean keeping
// everything.
TEST(MovePath, EraseFromKeepsTheFirstStepsOrEmptiesThePath) {
    struct Case {
        int32_t n;
        std::vector<int32_t> kept;
    } cases[] = {{0, {}}, {5, {}}, {7, {}}, {-2, {}}, {2, {10, 11}}, {1, {10}}, {4, {10, 11, 12, 13}}};
    for (const Case& c : cases) {
        MovePath path = PathOf(5);
        path.EraseFrom(c.n);
        EXPECT_EQ(Columns(path), c.kept) << c.n;
        EXPECT_EQ(path.IsEmpty(), c.kept.empty()) << c.n;
    }
}

TEST(MovePath, PopFrontTakesStepZeroAndLeavesAnEmptyPathAlone) {
    MovePath path = PathOf(3);
    path.PopFront();
    EXPECT_EQ(Columns(path), (std::vector<int32_t>{11, 12}));
    path.StepAt(0)->confirmed = 1;
    MoveStep step;
    path.At(0, &step);
    EXPECT_EQ(step.confirmed, 1) << "StepAt reaches the step itself";
    // Two steps are left and three pops follow, so the last one meets an empty path.
    path.PopFront();
    path.PopFront();
    path.PopFront();
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(path.Size(), 0);
}

// Draws the marker on a canvas of its own so that single pixels can be read back. MakePlayer
// creates the player through the map, which makes the marker with it.
class WalkMarker : public MapScreen {
protected:
    WalkMarker() : canvas_(200, 200) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    ~WalkMarker() override {
        // The player goes while this fixture's canvas is still the current one; only then is the
        // previous canvas put back.
        map_->DisposeUser();
        Canvas::SetCurrent(previous_);
    }
    // The direction travels in the packet's `last` field. Calling this again updates the same
    // player through the same object id.
    UserObject* MakePlayer(uint8_t direction) {
        SUserAppearancePacket appearance;
        appearance.objectId = 7001;
        appearance.last = direction;
        map_->OnUserAppearance(appearance);
        return UserObject::Instance();
    }
    // Blackens the pixels and empties the depth, so that any non-zero pixel afterwards was drawn
    // by the marker. The draw state is reset on both sides of the fill, or its colour-fill mode
    // would carry over into the next drawing.
    void Clear() {
        const Rect all{0, 0, 200, 200};
        canvas_.ResetDrawState();
        canvas_.SetColor(Color{0, 0, 0, 255});
        canvas_.SetDrawMode(DrawMode::ColorFill);
        canvas_.FillRect(&all);
        canvas_.ResetDrawState();
        canvas_.ClearDepth(nullptr);
    }
    // Rows are the stride apart, which need not equal the canvas's width.
    uint16_t At(int32_t x, int32_t y) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }
    // The arrow's tip towards `direction` is lit, the opposite one dark.
    void ExpectArrow(int32_t direction, const char* what) {
        const Point step = GetDirectionStep(direction);
        EXPECT_NE(At(100 + step.x * 16, 100 + step.y * 8), 0) << what << ", direction " << direction;
        EXPECT_EQ(At(100 - step.x * 16, 100 - step.y * 8), 0) << what << ", direction " << direction;
    }

    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(WalkMarker, MadeWithThePlayerItFacesTheWayThePlayerFaces) {
    UserObject* user = MakePlayer(3);
    MoveDestObject* marker = map_->GetMoveDest();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetDirection(), 3);
    EXPECT_EQ(marker->GetMode(), 0);
    EXPECT_EQ(marker->GetState(), nullptr);

    for (uint8_t mode : {0, 1}) {
        marker->SetMode(mode);
        for (uint32_t d = 0; d < 8; ++d) {
            // Only the player is turned. The marker has to follow by itself, both in its own
            // direction and, in mode 1, in the state number of its animation.
            user->SetDirection(d);
            EXPECT_EQ(marker->GetDirection(), static_cast<int32_t>(d));
            if (mode == 1) {
                ASSERT_NE(marker->GetState(), nullptr);
                EXPECT_EQ(marker->GetState()->GetState(), d) << "the animation follows";
            }
            Clear();
            marker->Draw(100, 100);
            ExpectArrow(static_cast<int32_t>(d), mode ? "animated" : "still");
        }
    }
    marker->SetMode(0);
    EXPECT_EQ(marker->GetState(), nullptr) << "mode 0 lets the animation go";

    // A turn told without its direction changes nothing.
    Message bare(UserObject::kDirectionChanged);
    user->Notify(&bare);
    EXPECT_EQ(marker->GetDirection(), 7);

    // A second appearance updates the player; the marker stays the one made with it.
    MakePlayer(1);
    EXPECT_EQ(map_->GetMoveDest(), marker);
    map_->DisposeUser();
    EXPECT_EQ(map_->GetMoveDest(), nullptr);
}

TEST_F(WalkMarker, ItLiesUnderEveryObjectAndRestoresTheDepthState) {
    UserObject* user = MakePlayer(0);
    MoveDestObject* marker = map_->GetMoveDest();
    int16_t* depth = canvas_.GetDepthBuffer();
    // A cell per two by two pixels.
    const size_t cells = static_cast<size_t>(canvas_.GetPitch() / 2) * 100;
    // On empty depth it shows and leaves the depth as it was.
    Clear();
    marker->Draw(100, 100);
    EXPECT_NE(At(100, 92), 0);
    EXPECT_EQ(std::count(depth, depth + cells, kEmptyDepth), static_cast<ptrdiff_t>(cells)) << "no depth written";
    // Anything drawn before it, however far back, keeps its pixels.
    Clear();
    // Fills every cell with a depth very far back. The marker must lose even against this, so all
    // pixels around its position stay black.
    std::fill(depth, depth + cells, static_cast<int16_t>(-32766));
    marker->Draw(100, 100);
    for (int32_t y = 80; y < 120; ++y)
        for (int32_t x = 70; x < 130; ++x) ASSERT_EQ(At(x, y), 0) << x << ", " << y;
    // Drawing under everything needs other depth settings; they must be back to per-pixel testing
    // with writing on, or the objects drawn next would be affected.
    EXPECT_EQ(canvas_.GetDepthMode(), DepthMode::PerPixel);
    EXPECT_EQ(canvas_.GetDepthWrite(), 1u);

    // Once the player's character goes, the marker no longer follows it.
    MoveDestObject orphan;
    user->Dispose();
    user->SetDirection(5);
    // It keeps 0, the direction the player was made with, and does not take the 5 set after
    // Dispose.
    EXPECT_EQ(orphan.GetDirection(), 0);
}
