#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/Event.h"
#include "tests/support/TempDir.h"
#include "ui/PaneMan.h"

namespace {

// An application whose clock the test sets.
class ClockedApp : public Application {
public:
    ClockedApp() : Application(nullptr, u"Zemko", u"Morvai") {}
    void SetClock(uint32_t ms) { elapsed_ = ms; }
};

class Counted : public LObject {
public:
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }

private:
    int& deleted_;
};

class FrameTick : public ::testing::Test {
protected:
    testsupport::IsolatedXdg xdg_;
    ClockedApp app_;
    BlackHole bin_;
    PaneMan panes_;
};

TEST_F(FrameTick, TheBinIsFlushedOnDueFramesEvery16Ms) {
    int deleted = 0;
    bin_.Put(new Counted(deleted));
    panes_.Tick();
    EXPECT_EQ(deleted, 1);

    bin_.Put(new Counted(deleted));
    for (uint32_t now : {1u, 8u, 15u}) {
        app_.SetClock(now);
        panes_.Tick();
        EXPECT_EQ(deleted, 1) << now;
    }
    app_.SetClock(16);
    panes_.Tick();
    EXPECT_EQ(deleted, 2);
}

TEST_F(FrameTick, AnUnhandledCloseRequestQuits) {
    Event other(EventKind::KeyDown);
    panes_.HandleEvent(&other);
    EXPECT_FALSE(app_.IsQuitting());
    Event close(EventKind::CloseRequest);
    panes_.HandleEvent(&close);
    EXPECT_TRUE(app_.IsQuitting());
}

}  // namespace
