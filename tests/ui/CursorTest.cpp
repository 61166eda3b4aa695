// The pointer pane with the test world's cursor sprite: shapes, the lock, the one-shot shapes
// falling back, its bounds and its drawing at the mouse.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "tests/support/TempDir.h"
#include "tests/ui/SpriteRig.h"
#include "tools/worldgen/lib/SpriteContent.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"

namespace {

class CursorTest : public ::testing::Test {
protected:
    explicit CursorTest(std::vector<uint8_t> sprite = worldgen::BuildCursorSprite()) {
        manager_.SetClock([this] { return now_; });
        rig_.Install(Cursor::kSpriteSlot, Cursor::kSpriteEntry, sprite);
        cursor_ = std::make_unique<Cursor>();
    }

    void RunFor(uint32_t ms) {
        for (uint32_t end = now_ + ms; now_ < end; ++now_) manager_.Tick();
    }

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    PaneMan manager_;
    uitest::SpriteRig rig_{800, 600};
    std::unique_ptr<Cursor> cursor_;
    uint32_t now_ = 0;
};

TEST_F(CursorTest, ShapesFollowTheLock) {
    EXPECT_EQ(cursor_->GetState(), 0);
    cursor_->SetState(4);
    EXPECT_EQ(cursor_->GetState(), 4);
    cursor_->LockState();
    cursor_->SetState(0);
    EXPECT_EQ(cursor_->GetState(), 4);
    cursor_->UnlockState();
    cursor_->SetState(0);
    EXPECT_EQ(cursor_->GetState(), 0);
}

TEST_F(CursorTest, OneShotShapesPlayOnceAndFallBackEvenWhileLocked) {
    cursor_->SetState(2);
    cursor_->SetState(3);
    EXPECT_EQ(cursor_->GetState(), 2);  // the state stays while the animation plays
    cursor_->LockState();
    RunFor(300);
    EXPECT_EQ(cursor_->GetState(), 0);
    // Asked again, a one-shot shape restarts; cut off by its restart it does not fall back early.
    cursor_->UnlockState();
    cursor_->SetState(4);
    cursor_->SetState(1);
    RunFor(100);
    cursor_->SetState(1);
    EXPECT_EQ(cursor_->GetState(), 4);
    RunFor(100);
    EXPECT_EQ(cursor_->GetState(), 4);
    RunFor(200);
    EXPECT_EQ(cursor_->GetState(), 0);
}

TEST_F(CursorTest, BoundsAndDrawingFollowTheMouse) {
    cursor_->SetMousePosition(Point{100, 200});
    Rect bounds;
    cursor_->GetBounds(&bounds);
    EXPECT_EQ(bounds, (Rect{100, 200, 120, 212}));  // the 12 x 20 arrow, its tip the hot spot
    cursor_->SetState(1);  // the pressed animation: the union of its frames, one pixel bigger
    cursor_->GetBounds(&bounds);
    EXPECT_EQ(bounds, (Rect{100, 200, 122, 214}));

    rig_.Fill(0x1234);
    manager_.GetLayer(Cursor::kLayer).Draw();
    EXPECT_EQ(rig_.At(200 + 1, 100 + 5) != 0x1234, true);
    EXPECT_EQ(rig_.At(199, 99), 0x1234);
}

// Archive data may give an action elements without frames: the bounds are then an empty
// rectangle at the mouse, not an overflowed one.
class CursorWithBrokenAction : public CursorTest {
protected:
    CursorWithBrokenAction() : CursorTest(Sprite()) {}
    static std::vector<uint8_t> Sprite() {
        worldgen::YPFFileDesc file;
        auto& o = file.objects.emplace_back();
        o.frames.push_back(uitest::SolidFrame(4, 4, 1));
        o.states.emplace_back().elems = {{1, 0, 100, 0, 0, {}}};
        o.actions.push_back({{}, {}, {{0, 100, {}}}});
        o.actions.push_back({{}, {}, {{40, 100, {}}, {41, 100, {}}}});
        return file.Build();
    }
};

TEST_F(CursorWithBrokenAction, GivesAnEmptyRectangleAtTheMouse) {
    cursor_->SetMousePosition(Point{590, 790});
    cursor_->SetState(1);
    Rect bounds;
    cursor_->GetBounds(&bounds);
    EXPECT_EQ(bounds, (Rect{590, 790, 590, 790}));
}

}  // namespace
