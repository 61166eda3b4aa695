// The player's own walk over the generated map 1: what is announced and sent for each step, the
// step numbers, the server's answers, pending actions and the tiles' slides.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FunctionObject.h"
#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "net/packets/CChangeDirPacket.h"
#include "net/packets/CMovePacket.h"
#include "net/packets/CMovePathPacket.h"
#include "net/packets/SMovePacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/world/MapScreenFixture.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Direction.h"
#include "world/MapData.h"
#include "world/MoveStep.h"
#include "world/UserObject.h"

namespace userwalktest {

namespace {

constexpr uint32_t kId = 7001;

// Runs as "E7,E3": direction name and step count.
std::string RunsText(const packetparts::Path& path) {
    // The table is indexed by direction number, so its order must match the numbers in the
    // packets. A run byte holds the direction in its high four bits and the step count in its low
    // four: 0x27 becomes "S7". The high half can reach 15, so values from 8 up print "?" instead
    // of reading past the table.
    static const char* const kNames[] = {"N", "E", "S", "W", "NE", "SE", "SW", "NW"};
    std::string text;
    for (uint8_t run : path.directions) {
        if (!text.empty()) text += ",";
        const int d = run >> 4;
        text += (d < 8 ? kNames[d] : "?") + std::to_string(run & 0x0F);
    }
    return text;
}

// Counts its calls in an int that belongs to the test. The tests hand the action over with new and
// never delete it, so the count must live outside it to be readable afterwards.
class CountingAction : public FunctionObject {
public:
    explicit CountingAction(int* runs) : runs_(runs) {}
    void Call(uint32_t) override { ++*runs_; }
    size_t GetSize() const override { return sizeof(*this); }

private:
    int* runs_;
};

// Puts one player on tile (20, 16) and records the three packet kinds a walk can send. A test
// starts a walk, lets time pass with Play, plays the server's part with Answer, then compares the
// recorded packets with the player's state. No answer comes by itself: a step stays unconfirmed
// until the test calls Answer.
class UserWalk : public MapScreen {
protected:
    UserWalk() : canvas_(64, 64) {
        canvas_.Create(0);
        // The previous canvas is kept because canvas_ dies with the fixture, and the destructor
        // must not leave it as the current one.
        previous_ = Canvas::SetCurrent(&canvas_);
        MapPane::SetPacketSender([this](CPacket* packet) {
            // The contents are copied out, so the records do not depend on how long the packet
            // lives. Packets of other kinds are ignored.
            if (auto* path = dynamic_cast<CMovePathPacket*>(packet)) paths_.push_back(path->path);
            if (auto* move = dynamic_cast<CMovePacket*>(packet)) moves_.push_back(*move);
            if (auto* turn = dynamic_cast<CChangeDirPacket*>(packet)) turns_.push_back(turn->direction);
        });
        user_ = PlaceUser(kId, 1, Tile(20, 16));
        // Placing the player may itself send packets. Dropping them here lets the tests count from
        // zero.
        paths_.clear();
        moves_.clear();
        turns_.clear();
    }
    ~UserWalk() override { Canvas::SetCurrent(previous_); }

    Point At() {
        Point tile;
        user_->GetTile(tile);
        return tile;
    }
    // Lets the steps play, 10 ms a tick.
    void Play(uint32_t ms) {
        // A time that is not a multiple of 10 is rounded up to the next tick, so Play(15) advances
        // 20 ms. Play(0) advances nothing.
        for (uint32_t t = 0; t < ms; t += 10) Advance(10);
    }
    // Plays the server's reply to one step. `handled` is the return value expected from
    // OnMovePacket, checked on each call.
    void Answer(int32_t x, int32_t y, uint8_t sequence, bool accepted, bool handled = true) {
        SMovePacket answer;
        answer.x = static_cast<uint16_t>(x);
        answer.y = static_cast<uint16_t>(y);
        // The low seven bits carry the step number and the top bit means accepted: step 9 accepted
        // is 0x89, refused 0x09. The number must stay below 128 or it would set the accepted bit
        // itself.
        answer.result = static_cast<uint8_t>(sequence | (accepted ? 0x80 : 0));
        EXPECT_EQ(user_->OnMovePacket(answer), handled);
    }
    // The map gives out its cells as const. The cast lets a test change the ground in place, which
    // it must do before WalkTo if the route is to take the change into account.
    TileCell& Cell(int32_t x, int32_t y) { return const_cast<TileCell&>(*map_->GetMap()->GetTileCell(x, y)); }

    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
    UserObject* user_ = nullptr;
    std::vector<packetparts::Path> paths_;
    std::vector<CMovePacket> moves_;
    std::vector<uint8_t> turns_;
};

TEST_F(UserWalk, AStraightWalkIsAnnouncedInRunsOfSevenAndEachStepIsSent) {
    Point dest;
    // The view reaches 10 tiles south of the player.
    ASSERT_TRUE(user_->WalkTo(Tile(20, 26), 1, &dest));
    EXPECT_EQ(dest, Tile(20, 26));
    ASSERT_EQ(paths_.size(), 1u);
    // Ten tiles in one direction are split as 7 + 3, giving the bytes 0x27 and 0x23.
    EXPECT_EQ(RunsText(paths_[0]), "S7,S3");
    EXPECT_EQ(paths_[0].startX, 20);
    EXPECT_EQ(paths_[0].startY, 16);
    EXPECT_EQ(paths_[0].startValue, 2);
    EXPECT_EQ(paths_[0].endY, 26);
    EXPECT_EQ(paths_[0].endValue, 2);
    ASSERT_EQ(moves_.size(), 1u) << "the first step starts at once";
    EXPECT_EQ(moves_[0].direction, 2);
    EXPECT_EQ(moves_[0].step, 0);
    EXPECT_EQ(moves_[0].kind, 2) << "the foot flips from 1";
    EXPECT_EQ(user_->GetDirection(), 2u);
    EXPECT_TRUE(turns_.empty()) << "the turn goes with the step";

    EXPECT_FALSE(user_->WalkTo(Tile(20, 26), 1, nullptr)) << "the current destination again";
    EXPECT_EQ(paths_.size(), 1u);

    // No answer is given during this time, yet all ten steps go out: the walk does not wait for
    // the server between steps, only after the last one.
    Play(6000);
    EXPECT_EQ(At(), Tile(20, 26));
    ASSERT_EQ(moves_.size(), 10u);
    for (size_t i = 0; i < moves_.size(); ++i) {
        EXPECT_EQ(moves_[i].step, i);
        // The seven steps of the first run are numbers 0 to 6 and the three of the second are 7 to
        // 9, so the flag marks steps 6 and 9.
        const bool runEnd = i == 6 || i == 9;
        EXPECT_EQ((moves_[i].kind & CMovePacket::kFlagged) != 0, runEnd) << i;
        // The low two bits alternate between 2 and 1 with each step, starting at 2, whatever the
        // run-end flag says.
        EXPECT_EQ(moves_[i].kind & 3, i % 2 == 0 ? 2 : 1) << i;
    }
    EXPECT_EQ(user_->GetWalkState(), UserObject::kWaiting) << "the last step waits for the server";
    // Only step 9 is ever answered, and that is enough to end the walk; steps 0 to 8 need no
    // answers of their own.
    Answer(20, 26, 9, true);
    EXPECT_EQ(user_->GetWalkState(), UserObject::kIdle);
    EXPECT_FALSE(user_->IsWalking());
}

TEST_F(UserWalk, AWindingPathKeepsElevenRunsAndEndsWhereTheyEnd) {
    // Walls across the view's rows south of the player, their gaps at alternate ends (the view
    // spans columns 10 to 28): a zigzag of many runs.
    for (int32_t y = 17; y <= 25; y += 2)
        for (int32_t x = 10; x <= 28; ++x) {
            // Integer division makes the gaps alternate: 17 / 2 = 8 is even, so row 17 opens at
            // column 28; 19 / 2 = 9 is odd, so row 19 opens at column 10; rows 21, 23 and 25 go on
            // the same way.
            const bool gap = (y / 2) % 2 == 0 ? x == 28 : x == 10;
            if (!gap) Cell(x, y).flags |= MapData::kBlocked;
        }
    ASSERT_TRUE(user_->WalkTo(Tile(20, 26), 1, nullptr));
    ASSERT_EQ(paths_.size(), 1u);
    // The full zigzag needs more runs than this, so the announcement stops at eleven. The player's
    // own destination must be shortened with it, or the client would walk further than it told the
    // server.
    EXPECT_EQ(paths_[0].directions.size(), 11u) << RunsText(paths_[0]);
    const Point dest = user_->GetDestination();
    EXPECT_EQ(paths_[0].endX, dest.x);
    EXPECT_EQ(paths_[0].endY, dest.y);
    EXPECT_NE(dest, Tile(20, 26)) << "cut short of the goal";
    // Walking the announcement from its start reaches the stored destination.
    Point walked = Tile(paths_[0].startX, paths_[0].startY);
    // Each run adds its direction's step times its count: 0x23 moves three rows south.
    for (uint8_t run : paths_[0].directions) {
        const Point step = GetDirectionStep(run >> 4);
        walked = Tile(walked.x + step.x * (run & 0x0F), walked.y + step.y * (run & 0x0F));
    }
    EXPECT_EQ(walked, dest);
}

TEST_F(UserWalk, TheStepNumberWrapsAndOlderStepsAreTold) {
    // 130 steps back and forth between two tiles, each confirmed.
    for (int i = 0; i < 130; ++i) {
        // Even rounds walk east to column 21 and odd rounds back to 20, so after round 129 the
        // player stands on column 20 again.
        const int32_t x = i % 2 == 0 ? 21 : 20;
        ASSERT_TRUE(user_->WalkTo(Tile(x, 16), 0, nullptr)) << i;
        // Long enough for the single step to finish, so each answer finds the player already
        // waiting for it.
        Play(600);
        Answer(x, 16, static_cast<uint8_t>(i % 128), true);
    }
    EXPECT_EQ(moves_[127].step, 127);
    EXPECT_EQ(moves_[128].step, 0);
    // The counter holds the number of the next step. After 130 steps it is 130 - 128 = 2.
    EXPECT_EQ(user_->GetMoveSequence(), 2);

    // Sequence 0 is the latest answered when the next is 1; 126 after the wrap is older.
    ASSERT_TRUE(user_->WalkTo(Tile(25, 16), 1, nullptr));
    const uint8_t latest = moves_.back().step;
    // The step under way is number 2. Counted round the wrap, 126 lies four steps behind it, so it
    // is older although the plain number is larger. The last argument expects OnMovePacket to
    // return false.
    Answer(21, 16, 126, true, false);
    EXPECT_EQ(user_->GetWalkState(), UserObject::kStepping) << "an accepted older step changes nothing";
    // Column 21 is the tile being stepped into, so the answer agrees with the walk and confirms
    // the step while it is still playing.
    Answer(21, 16, latest, true);
    EXPECT_EQ(user_->GetWalkState(), UserObject::kConfirmed);
}

// The server's answers: accepted or refused, for the latest step or an older one, on the
// expected tile, elsewhere or at the destination.
TEST_F(UserWalk, AnswersPutTheCharacterWhereTheServerSays) {
    // One answer and its outcome. `x` is the column the server names, `atX` the column the player
    // must end on, and `pathEnds` the number of empty paths sent because of the answer. With
    // `playMs` at 0 the answer arrives while the first step, from column 20 into 21, has just
    // begun.
    struct Case {
        const char* what;
        bool accepted;
        bool older;
        int32_t x;  // row 16
        int32_t playMs;
        int32_t state;
        int32_t atX;
        size_t pathEnds;
    } cases[] = {
        {"accepted on the expected tile while stepping", true, false, 21, 0, UserObject::kConfirmed, 20, 0},
        {"accepted elsewhere while stepping", true, false, 23, 0, UserObject::kIdle, 23, 0},
        {"accepted older step", true, true, 22, 0, UserObject::kStepping, 20, 0},
        {"refused older step", false, true, 22, 0, UserObject::kWaiting, 20, 0},
        {"refused latest elsewhere", false, false, 20, 0, UserObject::kIdle, 20, 1},
        {"refused latest at the destination", false, false, 24, 0, UserObject::kIdle, 24, 0},
    };
    for (const Case& c : cases) {
        // Each row starts again from a standing player on (20, 16) with the view centred there,
        // since the row before may have moved or stopped it. Paths sent by this reset are dropped
        // afterwards.
        user_->StopWalking();
        user_->SetTile(20, 16, true);
        map_->CenterView(Tile(20, 16));
        paths_.clear();
        ASSERT_TRUE(user_->WalkTo(Tile(24, 16), 1, nullptr)) << c.what;
        // Drops the walk's own announcement, so that what is counted below was caused by the
        // answer alone.
        paths_.clear();
        Play(static_cast<uint32_t>(c.playMs));
        const uint8_t latest = moves_.back().step;
        // Adding 127 modulo 128 is one step back round the wrap: 5 gives 4 and 0 gives 127. Only
        // an accepted older answer is expected to go unhandled; a refused older one still stops
        // the walk to wait.
        Answer(c.x, 16, c.older ? static_cast<uint8_t>((latest + 127) % 128) : latest, c.accepted, !(c.accepted && c.older));
        EXPECT_EQ(user_->GetWalkState(), c.state) << c.what;
        EXPECT_EQ(At(), Tile(c.atX, 16)) << c.what;
        EXPECT_EQ(paths_.size(), c.pathEnds) << c.what;
        // A path without runs is how the client tells the server that the walk has ended.
        for (const auto& end : paths_) EXPECT_TRUE(end.directions.empty()) << c.what;
    }
}

TEST_F(UserWalk, InWalkStateFourTheAnswerWalksOnOrEnds) {
    ASSERT_TRUE(user_->WalkTo(Tile(21, 16), 1, nullptr));
    // Outlasts the only step, so the player has arrived and nothing but the answer is outstanding.
    Play(700);
    ASSERT_EQ(user_->GetWalkState(), UserObject::kWaiting);
    Answer(21, 16, moves_.back().step, true);
    EXPECT_EQ(user_->GetWalkState(), UserObject::kIdle);
    EXPECT_EQ(At(), Tile(21, 16));
}

TEST_F(UserWalk, ReRoutingKeepsTheStepUnderWayAndAPendingActionEndsTheWalk) {
    ASSERT_TRUE(user_->WalkTo(Tile(26, 16), 1, nullptr));
    // No time passes between the two calls, so the step into (21, 16) is still under way when the
    // route changes.
    ASSERT_TRUE(user_->WalkTo(Tile(21, 20), 1, nullptr));
    ASSERT_EQ(paths_.size(), 2u);
    EXPECT_EQ(paths_[1].startX, 21) << "announced from the tile being stepped into";
    EXPECT_EQ(paths_[1].startY, 16);
    MoveStep first;
    user_->GetPath().At(0, &first);
    EXPECT_EQ(first.tile, Tile(21, 16)) << "the step under way stays first";

    int runs = 0;
    // Setting an action during a step cuts the walk to that step. The action then needs both the
    // step's end and the server's answer: neither the 700 ms nor the call itself runs it.
    user_->SetPendingAction(new CountingAction(&runs));
    EXPECT_EQ(runs, 0) << "waits for the step's end";
    EXPECT_EQ(user_->GetWalkState(), UserObject::kLastStep);
    Play(700);
    EXPECT_EQ(runs, 0) << "the step's end waits for the server";
    EXPECT_EQ(user_->GetWalkState(), UserObject::kWaiting);
    paths_.clear();
    Answer(21, 16, moves_.back().step, true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(At(), Tile(21, 16));
    ASSERT_EQ(paths_.size(), 1u) << "the walk ends with a path end";
    EXPECT_TRUE(paths_[0].directions.empty());
    EXPECT_FALSE(user_->IsWalking());

    // With no step left to wait for, the action runs inside SetPendingAction, which takes the
    // shared count from 1 to 2.
    user_->StopWalking();
    user_->SetPendingAction(new CountingAction(&runs));
    EXPECT_EQ(runs, 2) << "idle: at once";
}

TEST_F(UserWalk, SomeoneOnTheNextTileIsWalkedAround) {
    ASSERT_TRUE(user_->WalkTo(Tile(24, 16), 1, nullptr));
    // The character appears on column 22 after the route was planned and the step into 21 has
    // begun, so the obstacle can only be noticed when the second step starts.
    auto* other = new HumanObject(HumanLook{}, 0, 0, 0, 0, 99, u"other", 100, 22, 16);
    map_->AddObject(other);
    Play(600);
    ASSERT_EQ(moves_.size(), 2u);
    EXPECT_NE(moves_[1].direction, 1) << "not east into the other character";
    EXPECT_EQ(paths_.size(), 2u) << "the way around is announced";
}

TEST_F(UserWalk, ASlidingTileSlidesOnUntilATileRefuses) {
    // A slow-down of 0 per cent slows nothing (and divides by nothing).
    Cell(21, 16).flags |= MoveStep::kSliding | MoveStep::kSlowDown;
    Cell(21, 16).extra = 3;
    Cell(24, 16).flags |= MapData::kBlocked;
    ASSERT_TRUE(user_->WalkTo(Tile(21, 16), 0, nullptr));
    Play(700);
    // Only the step onto the sliding tile is answered. The slide that follows, over columns 22 and
    // 23, gets no answer from the test and still plays to its end.
    Answer(21, 16, moves_.back().step, true);
    Play(3000);
    EXPECT_EQ(At(), Tile(23, 16)) << "two tiles slid, the third is blocked";
}

// The test world marks the square of columns 26 to 28, rows 12 to 14 beside the market.
TEST_F(UserWalk, MarkedTilesCountWithinFiveTilesEitherWay) {
    struct Case {
        int32_t x, y;
        bool near;
    } cases[] = {
        {20, 16, false}, {21, 16, true},  {21, 9, true},  {21, 19, true}, {21, 20, false},
        {33, 13, true},  {34, 13, false}, {27, 13, true}, {0, 0, false},  {27, 7, true},
        {27, 6, false},
    };
    for (const Case& c : cases) {
        user_->SetTile(c.x, c.y, true);
        EXPECT_EQ(user_->IsNearMarkedTile(), c.near) << c.x << ", " << c.y;
    }
}

// A personal shop opens only for a free character: standing, unblocked, no server state flag, no
// marked tile near, in its own form.
TEST_F(UserWalk, TradingNeedsAFreeCharacter) {
    // `apply` puts the player into one state just before CanTrade is asked. It returns void
    // because ASSERT_TRUE needs that; a failed assertion inside it leaves only the lambda, not the
    // test.
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool can;
    } cases[] = {
        {"standing in the market", [] {}, true},
        {"walking", [this] { ASSERT_TRUE(user_->WalkTo(Tile(20, 20), 1, nullptr)); }, false},
        {"held", [this] { user_->SetBlockFlags(UserObject::kHeld, true); }, false},
        {"confused", [this] { user_->SetBlockFlags(UserObject::kConfused, true); }, false},
        {"another block flag", [this] { user_->SetBlockFlags(0x10, true); }, false},
        {"state flag A", [this] { user_->SetFlagA(true); }, false},
        {"state flag B", [this] { user_->SetFlagB(true); }, false},
        {"beside the marked square", [this] { user_->SetTile(22, 16, true); }, false},
        {"in a monster's form",
         [this] {
             HumanLook look;
             look.flags = HumanLook::kMonsterForm;
             look.body = HumanObject::kMonsterFormBase + 2;
             user_->SetAppearance(look);
         },
         false},
    };
    for (const Case& c : cases) {
        user_->StopWalking();
        user_->SetBlockFlags(0, false);
        user_->SetFlagA(false);
        user_->SetFlagB(false);
        user_->SetAppearance(HumanLook{});
        // Column 20 lies one tile outside the marked square's reach, so trading is possible here.
        // The row that moves to column 22 is inside it.
        user_->SetTile(20, 16, true);
        c.apply();
        EXPECT_EQ(user_->CanTrade(), c.can) << c.what;
    }
}

// Items cannot be used while the personal shop or the exchange shows.
TEST_F(UserWalk, ItemsWaitForTheShopAndTheExchange) {
    const std::filesystem::path skin = WorldServices::ProgramFolder() / "Skins" / "Default.skn";
    ASSERT_TRUE(std::filesystem::exists(skin));
    SkinMan skins(platform::FromUtf8(skin.string()), u"");
    std::vector<std::unique_ptr<ModelessDialogPane>> dialogs;
    for (const int32_t kind : {34, 21}) {
        const int32_t index = skins.GetDialogEntry(kind).holder;
        // Dialogs name their holder by index and two may share one, so a holder is made only where
        // none exists yet.
        if (!skins.GetHolder(index)) {
            Holder* holder = skins.CreateHolder(index, 0);
            Rect r{0, 0, 600, 800};
            holder->Register(&r, nullptr, nullptr, 2);
        }
        // The test owns the panes while the skin manager gets plain pointers, so the panes must
        // stay alive until they are unregistered at the end.
        dialogs.push_back(std::make_unique<ModelessDialogPane>());
        skins.BuildDialog(kind, dialogs.back().get(), nullptr, nullptr);
        skins.ShowDialog(kind, false);
    }
    EXPECT_TRUE(user_->CanUseItems()) << "both hidden";
    // Each dialog is shown alone, which proves that either one is enough to block items and that
    // hiding it lifts the block.
    for (const int32_t kind : {34, 21}) {
        skins.ShowDialog(kind, true);
        EXPECT_FALSE(user_->CanUseItems()) << kind;
        skins.ShowDialog(kind, false);
        EXPECT_TRUE(user_->CanUseItems()) << kind;
    }
    // Panes and holders are unregistered while they still exist, before the holders are closed and
    // the locals destroyed. Holder indexes without a holder give null and are skipped.
    for (auto& d : dialogs) d->Unregister();
    for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h)
        if (Holder* holder = skins.GetHolder(h)) holder->Unregister();
    skins.CloseAllHolders();
}

// A confused character strays a tile every 250 ms while it stands, as a keyboard step: it turns
// first, and no destination marker shows. Held alone, it stays.
TEST_F(UserWalk, AConfusedCharacterStraysUntilItsMindClears) {
    user_->SetBlockFlags(UserObject::kHeld, true);
    user_->StartWandering();
    Play(1000);
    EXPECT_TRUE(paths_.empty()) << "held without confusion";

    const uint32_t facing = user_->GetDirection();
    user_->SetBlockFlags(UserObject::kConfused, true);
    user_->StartWandering();
    // Together with the next 20 ms this makes 260 ms, just past the 250 ms interval: nothing may
    // happen at 240 and one stray must have started by 260.
    Play(240);
    EXPECT_TRUE(paths_.empty());
    Play(20);
    ASSERT_EQ(paths_.size(), 1u) << "the first stray after 250 ms";
    // The stray's direction comes from the program's generator, seeded with the elapsed time.
    platform::SeedRandom(Application::Instance() ? Application::Instance()->GetElapsedTime() : 0);
    const uint8_t direction = static_cast<uint8_t>(platform::Random() % 8);
    EXPECT_EQ(paths_[0].startValue, direction);
    ASSERT_EQ(paths_[0].directions.size(), 1u);
    // Direction 3 with one step gives 0x31.
    EXPECT_EQ(paths_[0].directions[0], direction << 4 | 1) << "one tile";
    EXPECT_EQ(turns_, direction != facing ? std::vector<uint8_t>{direction} : std::vector<uint8_t>{})
        << "turned on the spot first";
    EXPECT_FALSE(map_->GetPathFlag()) << "no marker for a stray";

    Play(250);
    EXPECT_EQ(paths_.size(), 1u) << "no new stray while the step is under way";
    Play(600);
    ASSERT_EQ(user_->GetWalkState(), UserObject::kWaiting);
    // The step has ended, so At() is the tile it led to and the answer agrees with the client.
    // Without an answer the player would stay waiting and not stray again.
    Answer(At().x, At().y, moves_.back().step, true);
    Play(260);
    EXPECT_EQ(paths_.size(), 2u) << "standing again, it strays on";

    user_->SetBlockFlags(UserObject::kConfused, false);
    Play(2000);
    // The count is taken only after 2000 ms, so that a stray already under way cannot be mistaken
    // for a new one.
    const size_t strays = paths_.size();
    Play(1000);
    EXPECT_EQ(paths_.size(), strays) << "the timer ends with the confusion";
}

// Stepping onto a tile with an effect plays it there.
TEST_F(UserWalk, ATileEffectPlaysWhenTheStepEnds) {
    Cell(21, 16).flags |= MoveStep::kTileEffect;
    // The effect's number goes in the high byte of the word.
    Cell(21, 16).extraWord = static_cast<uint16_t>(worldgen::kBurstEffect << 8);
    UITrace::Enable(true);
    UITrace::Take();
    ASSERT_TRUE(user_->WalkTo(Tile(22, 16), 1, nullptr));
    // Counts the matching trace lines since the last look. Take also empties the trace, so the
    // second call sees only what came after the first; the call above discards earlier lines in
    // the same way.
    const auto started = [] {
        size_t n = 0;
        for (const std::string& line : UITrace::Take())
            n += line == "effect started " + std::to_string(worldgen::kBurstEffect);
        return n;
    };
    EXPECT_EQ(started(), 0u) << "not before the step ends";
    Play(1500);
    EXPECT_EQ(At(), Tile(22, 16));
    EXPECT_EQ(started(), 1u) << "once, on the tile with the effect";
    // The trace is switched through static calls, so it would stay on for later tests in the same
    // program.
    UITrace::Enable(false);
}

}  // namespace

}  // namespace userwalktest
