// The player's own walk: planned with the map screen's search, announced to the server in runs
// of one direction, each step sent as it starts and played without waiting; the server's answers
// confirm the steps or put the character back.
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/FunctionObject.h"
#include "graphics/HumanImageLib.h"
#include "graphics/YPFState.h"
#include "net/packets/CChangeDirPacket.h"
#include "net/packets/CMovePacket.h"
#include "net/packets/CMovePathPacket.h"
#include "net/packets/SMovePacket.h"
#include "platform/Clock.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Direction.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"

namespace {

constexpr int32_t kPersonalShopDialog = 34;
constexpr int32_t kExchangeDialog = 21;
// Reach in tiles, to each side, of the square that IsNearMarkedTile searches.
constexpr int32_t kMarkedReach = 5;

Point Neighbour(const Point& tile, int32_t direction) {
    const Point step = GetDirectionStep(direction);
    // Point takes y before x here, as where OnMovePacket builds one from a packet; swapping the
    // two would mirror the step.
    return Point{tile.y + step.y, tile.x + step.x};
}

}  // namespace

// A range test, so it depends on the order of the walk states: kIdle has to stay outside the span
// from kStepping to kWaiting, because StartStep sets kIdle for a moment to make this answer false.
bool UserObject::IsWalking() { return walkState_ >= kStepping && walkState_ <= kWaiting; }

bool UserObject::CanTurnNow() {
    // A negative action means that none is playing, and so nothing holds the character.
    const int32_t action = GetPlayingAction();
    return action < 0 || HumanImageLib::IsMoveAction(static_cast<uint32_t>(action)) || action <= 7 ||
           (action >= 72 && action <= 631);
}

bool UserObject::IsBusy() {
    if (!CanTurnNow()) return true;
    // Without an animation the state is kNone, and CanTurnNow alone decides.
    const uint16_t state = animation_ ? animation_->GetState() : YPFState::kNone;
    return state >= 16 && state <= 23;
}

void UserObject::TakeRoute(const std::vector<Point>& route, int32_t stopFlag, MovePath& out) {
    out.EraseFrom(0);
    // The route runs from the goal back to the start, which is left out.
    Point last = route.empty() ? Point{} : route.back();
    // The test runs before the decrement, so i goes from size - 1 down to 1 and the tile read is
    // the one before it. A route of 4 gives tiles 2, 1 and 0, in walking order; an empty route or
    // one holding just the start gives no steps.
    for (size_t i = route.size(); i-- > 1;) {
        const Point& tile = route[i - 1];
        // A tile repeated in the route would make a step with no direction, which StartStep
        // answers by stopping the walk.
        if (tile == last) continue;
        last = tile;
        MoveStep step;
        step.tile = tile;
        ReadTileProps(tile, step);
        step.stop = stopFlag;
        out.Push(step);
    }
}

bool UserObject::WalkTo(const Point& tile, int32_t stopFlag, Point* outDest) {
    // Asking again for the current destination changes nothing. ClearWalkTarget resets
    // destination_ when a walk ends, so the same tile can be asked for later.
    if (tile == destination_ || IsBusy()) return false;
    MapPane* map = MapPane::Instance();
    if (!map) return false;
    std::vector<Point> route;
    const bool idle = !IsWalking() || path_.IsEmpty();
    if (idle) {
        if (!map->FindPath(tile_, tile_, tile, true, &route)) return false;
        MovePath fresh;
        TakeRoute(route, stopFlag, fresh);
        if (fresh.IsEmpty()) return false;
        path_ = fresh;
    } else {
        // The first step has already been sent and may still be playing, so it stays and the new
        // route is searched from its tile. It is copied because path_ is emptied before it is put
        // back.
        const MoveStep first = *path_.StepAt(0);
        // The front of the route is its goal. If that is already the destination, the present path
        // stands and nothing is announced again.
        if (!map->FindPath(tile_, first.tile, tile, true, &route) || route.empty() || route.front() == destination_)
            return false;
        MovePath fresh;
        TakeRoute(route, stopFlag, fresh);
        path_.EraseFrom(0);
        path_.Push(first);
        for (int32_t i = 0; i < fresh.Size(); ++i) path_.Push(*fresh.StepAt(i));
    }
    AnnouncePath();
    if (outDest) *outDest = destination_;
    // While a walk is on, EndUserStep or OnMovePacket takes up the new path when the current step
    // is settled; starting here as well would send a second step on top of it.
    if (walkState_ == kIdle) StartStep();
    return true;
}

void UserObject::AnnouncePath() {
    if (path_.IsEmpty()) return;
    // With a step in progress and more behind it, the announcement begins at that step's tile and
    // leaves the step out. A path of a single step is announced from the character's own tile.
    const bool fromStep = IsWalking() && path_.Size() > 1;
    Point at = fromStep ? path_.StepAt(0)->tile : tile_;
    const int32_t first = fromStep ? 1 : 0;
    CMovePathPacket* packet = new CMovePathPacket;
    packetparts::Path& message = packet->path;
    message.startX = static_cast<uint16_t>(at.x);
    message.startY = static_cast<uint16_t>(at.y);
    int32_t runDirection = -1, runSteps = 0;
    int32_t cut = path_.Size();
    // Marks from an earlier announcement are cleared first, as kept steps may now lie in the
    // middle of a run.
    for (int32_t i = 0; i < path_.Size(); ++i) path_.StepAt(i)->runEnd = 0;
    for (int32_t i = first; i < path_.Size(); ++i) {
        MoveStep* step = path_.StepAt(i);
        const int32_t direction = GetDirectionBetween(at, step->tile);
        at = step->tile;
        if (direction == runDirection && runSteps < kMaxRunSteps) {
            ++runSteps;
            // One byte holds a run: the direction in the high four bits, the number of steps in
            // the low four. Three steps in direction 2 go from 0x21 through 0x22 to 0x23. At
            // kMaxRunSteps a new run begins, even in the same direction.
            message.directions.back() = static_cast<uint8_t>(direction << 4 | runSteps);
        } else {
            if (static_cast<int32_t>(message.directions.size()) == kMaxRuns) {
                // A winding route needs more runs than the message holds: the walk ends where
                // the last announced run does, so that announcement and walk agree.
                cut = i;
                break;
            }
            // A new run closes the one before it; the last run has no successor and is closed
            // after the loop.
            if (i > first) path_.StepAt(i - 1)->runEnd = 1;
            runDirection = direction;
            runSteps = 1;
            message.directions.push_back(static_cast<uint8_t>(direction << 4 | 1));
        }
        if (i == first) message.startValue = static_cast<uint8_t>(direction);
    }
    // The cut comes before the end mark and the destination are set, since both are taken from the
    // last step that remains.
    if (cut < path_.Size()) path_.EraseFrom(cut);
    path_.StepAt(path_.Size() - 1)->runEnd = 1;
    destination_ = path_.StepAt(path_.Size() - 1)->tile;
    message.endX = static_cast<uint16_t>(destination_.x);
    message.endY = static_cast<uint16_t>(destination_.y);
    message.endValue = static_cast<uint8_t>(runDirection < 0 ? direction_ : static_cast<uint32_t>(runDirection));
    MapPane::Send(packet);
}

void UserObject::StartStep() {
    if (path_.IsEmpty()) return;
    MapPane* map = MapPane::Instance();
    GameObject* there = nullptr;
    if (map && map->GetObjects() && map->GetObjects()->FindAtTile(path_.StepAt(0)->tile, &there) && there != this) {
        // Someone stands in the way: around them, or stop here.
        const Point last = path_.StepAt(path_.Size() - 1)->tile;
        std::vector<Point> route;
        MovePath fresh;
        if (map->FindPath(tile_, tile_, last, true, &route)) TakeRoute(route, path_.StepAt(0)->stop, fresh);
        if (fresh.IsEmpty()) {
            // The action runs while the walk state is still unchanged, and the path end is sent
            // before StopWalking clears the rest.
            RunPendingAction();
            SendPathEnd();
            StopWalking();
            return;
        }
        path_ = fresh;
        const int32_t state = walkState_;
        // The detour starts at the tile the character stands on and its first step has not been
        // sent. Passing for idle makes AnnouncePath include that step instead of skipping it as
        // one already under way.
        walkState_ = kIdle;
        AnnouncePath();
        walkState_ = state;
    }
    const MoveStep step = *path_.StepAt(0);
    const int32_t direction = GetDirectionBetween(tile_, step.tile);
    if (direction == kNoDirection) {
        std::fprintf(stderr, "player: step to (%d, %d) is not next to (%d, %d); walk stopped\n", step.tile.x,
                     step.tile.y, tile_.x, tile_.y);
        StopWalking();
        return;
    }
    // EndUserStep goes straight on from kStepping, but holds a kLastStep until the server has
    // answered.
    walkState_ = path_.Size() > 1 ? kStepping : kLastStep;
    // Walking already: the turn goes with the step rather than as a packet of its own.
    if (static_cast<uint32_t>(direction) != direction_) SetDirection(static_cast<uint32_t>(direction));
    // The feet alternate between 1 and 2. A finished walk leaves foot_ at 1, so the next one
    // begins with 2.
    foot_ = foot_ == 1 ? 2 : 1;

    auto* move = new CMovePacket;
    move->direction = static_cast<uint8_t>(direction);
    move->step = sequence_;
    move->kind = static_cast<uint8_t>(foot_ | (step.runEnd ? CMovePacket::kFlagged : 0));
    MapPane::Send(move);
    // The number runs from 0 to 127 and wraps, because the answer carries it in seven bits beside
    // the accepted bit. After sending, sequence_ is the number of the next step, which
    // OnMovePacket relies on.
    sequence_ = static_cast<uint8_t>((sequence_ + 1) % 128);

    // stopFlag_ still belongs to the previous step here, so it has to be tested before this step's
    // flag replaces it.
    if (stopFlag_) StopEmotionTimer();
    stopFlag_ = step.stop;

    float speed = speed_;
    // A percentage of 0 would divide by zero: such a tile does not slow the step.
    if ((step.flags & MoveStep::kSlowDown) && step.SlowDown() != 0) speed = speed * 100.0f / step.SlowDown();
    const uint16_t state = GetMotionState(static_cast<uint32_t>(foot_));
    uint32_t shortest = 0;
    if (animation_) animation_->GetActionDuration(state, &shortest, nullptr);
    const uint32_t duration = static_cast<uint32_t>(shortest * speed / 100.0f);
    // Each step gets its own number, passed to the timer or the end callback, so that a late call
    // for an abandoned step is told apart and ignored.
    ++userStep_;
    stepActive_ = true;
    // A slide holds one pose and is ended by a timer; a normal step is ended by its own action.
    // Without an animation the timer serves too, or the step would never end.
    if (slideCount_ != 0 || !animation_) {
        if (animation_) animation_->SetState(static_cast<uint16_t>(direction_ + (IsRunning() ? 48 : 40)));
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kSlideTimer, duration, userStep_, 0);
    } else {
        animation_->PlayAction(state, speed,
                               new SingleParamMemberFunctionObject<UserObject, uint32_t>(
                                   this, &UserObject::OnStepAction, userStep_));
    }
    // The view gets the same duration as the step, so that both finish together.
    if (map) map->StartViewSlide(direction, duration);
}

void UserObject::OnStepAction(uint32_t done, uint32_t step) {
    if (step == userStep_ && stepActive_) EndUserStep(done);
}

void UserObject::EndUserStep(uint32_t done) {
    stepActive_ = false;
    MapPane* map = MapPane::Instance();
    if (map) map->SetActionState(0);
    if (path_.IsEmpty()) {
        EndWalk();
        return;
    }
    const MoveStep step = *path_.StepAt(0);
    // A step cut short still takes the character to the step's tile, since the move was sent when
    // it began. The rest of the path is dropped, and here the state is idle before the pending
    // action runs.
    if (!done) {
        const int32_t direction = GetDirectionBetween(tile_, step.tile);
        SetTile(step.tile.x, step.tile.y, true);
        if (map && direction != kNoDirection) map->ScrollView(direction);
        path_.EraseFrom(0);
        UpdateAnimation();
        walkState_ = kIdle;
        foot_ = 1;
        ClearWalkTarget();
        RunPendingAction();
        return;
    }
    const Point next = Neighbour(tile_, static_cast<int32_t>(direction_));
    SetTile(next.x, next.y, true);
    if (map) map->ScrollView(static_cast<int32_t>(direction_));
    MoveStep here;
    ReadTileProps(tile_, here);
    bool slid = false;
    // Only a slide not already under way can begin; the tiles crossed during one do not start
    // another.
    if ((here.flags & MoveStep::kSliding) && slideCount_ == 0) {
        if (!SetUpSlide(here)) {
            RunPendingAction();
            StopWalking();
            return;
        }
        slid = true;
    }
    if (here.flags & MoveStep::kTileEffect) StartTileEffect(here.TileEffect());

    // The finished step stays at the front of path_ while waiting; OnMovePacket removes it when
    // the answer comes.
    if (walkState_ == kLastStep) {
        if (stopFlag_)
            PauseBeforeIdle(static_cast<uint32_t>(foot_), kStopPauseMs);
        else
            UpdateAnimation();
        walkState_ = kWaiting;
        return;
    }
    // SetUpSlide has replaced the path, so its front is the next tile to enter and not the step
    // just finished.
    if (!slid) path_.PopFront();
    if (pendingAction_) {
        RunPendingAction();
        SendPathEnd();
        StopWalking();
    } else if (!path_.IsEmpty()) {
        StartStep();
    } else {
        EndWalk();
    }
}

// Replaces the rest of the walk with steps straight ahead, up to the first tile that cannot be
// entered. If the tile asks for 4 and the third is barred, path_ holds two steps and slideCount_
// is 2. False means that not even one step was possible, and path_ is then empty.
bool UserObject::SetUpSlide(const MoveStep& tile) {
    MapPane* map = MapPane::Instance();
    path_.EraseFrom(0);
    Point from = tile_;
    for (int32_t i = 0; map && i < tile.SlideCount(); ++i) {
        const Point to = Neighbour(from, static_cast<int32_t>(direction_));
        // Off the map the tile answers "cannot be entered".
        if (!map->CanMoveTo(from, to)) break;
        MoveStep step;
        step.tile = to;
        ReadTileProps(to, step);
        step.stop = stopFlag_;
        path_.Push(step);
        ++slideCount_;
        from = to;
    }
    if (!path_.IsEmpty()) destination_ = path_.StepAt(path_.Size() - 1)->tile;
    return !path_.IsEmpty();
}

void UserObject::EndWalk() {
    if (stopFlag_)
        PauseBeforeIdle(static_cast<uint32_t>(foot_), kStopPauseMs);
    else
        UpdateAnimation();
    walkState_ = kIdle;
    foot_ = 1;
    ClearWalkTarget();
}

void UserObject::RunPendingAction() {
    // The action is moved out before the call, so it may set a new pending action without
    // destroying itself, and it cannot run twice. It is deleted on return.
    std::unique_ptr<FunctionObject> action = std::move(pendingAction_);
    if (action) action->Call(0);
}

void UserObject::ClearWalkTarget() {
    destination_ = Point{-1, -1};
    if (MapPane* map = MapPane::Instance()) map->ClearPath();
}

// Abandons a step in progress, where EndWalk closes a walk whose steps are done. The step number
// and stepActive_ change before the action is stopped, so an end callback arriving from that finds
// nothing to finish.
void UserObject::StopWalking() {
    ++userStep_;
    const bool wasStepping = stepActive_;
    stepActive_ = false;
    if (PaneMan* panes = PaneMan::Instance())
        panes->KillTimer(this, static_cast<int32_t>(kSlideTimer), false, 0, false, 0);
    if (wasStepping && animation_) animation_->StopAction();
    path_.EraseFrom(0);
    UpdateAnimation();
    walkState_ = kIdle;
    slideCount_ = 0;
    foot_ = 1;
    ClearWalkTarget();
}

// Announces a path of no length, with start and end both on the present tile, then the direction
// the character faces.
void UserObject::SendPathEnd() {
    auto* end = new CMovePathPacket;
    packetparts::Path& message = end->path;
    message.startX = message.endX = static_cast<uint16_t>(tile_.x);
    message.startY = message.endY = static_cast<uint16_t>(tile_.y);
    message.startValue = message.endValue = static_cast<uint8_t>(direction_);
    MapPane::Send(end);
    auto* turn = new CChangeDirPacket;
    turn->direction = static_cast<uint8_t>(direction_);
    MapPane::Send(turn);
}

void UserObject::PlaceAt(const Point& tile) {
    SetTile(tile.x, tile.y, true);
    if (MapPane* map = MapPane::Instance()) map->CenterView(tile);
}

bool UserObject::OnMovePacket(const SMovePacket& packet) {
    const bool accepted = (packet.result & 0x80) != 0;
    // The top bit says whether the step was accepted, the other seven which step is meant. With
    // sequence_ at 0, the latest step is 127, as (127 + 1) % 128 is 0.
    const uint8_t answered = packet.result & 0x7F;
    const bool latest = (answered + 1) % 128 == sequence_;
    const Point at{packet.y, packet.x};
    if (!accepted && !latest) {
        walkState_ = kWaiting;
        return true;
    }
    if (!accepted) {
        // Compared before StopWalking, which resets destination_.
        const bool arrived = at == destination_;
        StopWalking();
        PlaceAt(at);
        if (arrived) return true;
        RunPendingAction();
        UpdateAnimation();
        walkState_ = kIdle;
        SendPathEnd();
        return true;
    }
    if (!latest) return false;
    const bool stepping = walkState_ == kStepping || walkState_ == kLastStep;
    // During a step tile_ is still the tile being left, while the server already reports the one
    // being entered. Once EndUserStep has run, tile_ itself is the tile to expect.
    const Point expected = stepping ? Neighbour(tile_, static_cast<int32_t>(direction_)) : tile_;
    if (at != expected) {
        StopWalking();
        PlaceAt(at);
        // Short of the destination without an action to run, the character stands there.
        if (pendingAction_) {
            RunPendingAction();
            SendPathEnd();
        }
        return true;
    }
    if (walkState_ == kWaiting) {
        // A slide set up at the end of the step has already replaced the path, so there is no
        // finished step to remove.
        if (slideCount_ == 0) path_.PopFront();
        if (pendingAction_) {
            RunPendingAction();
            SendPathEnd();
            StopWalking();
        } else if (!path_.IsEmpty()) {
            StartStep();
        } else {
            EndWalk();
        }
    } else if (stepping) {
        // The answer came before the step finished playing. EndUserStep then carries on without
        // waiting, even if this was the last step.
        walkState_ = kConfirmed;
    }
    return true;
}

// Takes ownership of the action and deletes one still pending. A standing character runs it at
// once; otherwise the walk is cut to the step in progress and the action follows it.
void UserObject::SetPendingAction(FunctionObject* action) {
    pendingAction_.reset(action);
    if (walkState_ == kIdle && path_.IsEmpty()) {
        RunPendingAction();
        return;
    }
    if (walkState_ == kStepping) walkState_ = kLastStep;
    path_.EraseFrom(1);
    // With an action to come, the path end is sent after it has run; without one, the shortened
    // path has to be announced here.
    if (!action && !path_.IsEmpty()) AnnouncePath();
}

bool UserObject::IsNearMarkedTile() const {
    const MapPane* map = MapPane::Instance();
    if (!map) return false;
    // Searches a square of 11 by 11 tiles with the character in the middle.
    for (int32_t dy = -kMarkedReach; dy <= kMarkedReach; ++dy)
        for (int32_t dx = -kMarkedReach; dx <= kMarkedReach; ++dx)
            if (map->IsMarkedCell(tile_.x + dx, tile_.y + dy)) return true;
    return false;
}

bool UserObject::CanTrade() {
    // blockFlags_ must be entirely zero here, whereas AttackTarget tests only the bits of
    // kBlockedMask.
    return !HumanObject::IsWalking() && !IsBlocked() && !flagA_ && !flagB_ && !IsNearMarkedTile() &&
           blockFlags_ == 0 && !IsMonsterForm();
}

bool UserObject::CanUseItems() const {
    if (TradeLink::Get().IsManufactureDialogShown()) return false;
    const SkinMan* skins = SkinMan::Instance();
    // Without a SkinMan neither dialog can be showing, so items are allowed.
    return !skins || !(skins->IsDialogVisible(kPersonalShopDialog) || skins->IsDialogVisible(kExchangeDialog));
}

void UserObject::StartWandering() {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kWanderTimer, kWanderMs, 0, 0);
}

void UserObject::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kEmotionReadyTimer) {
        emotionReady_ = true;
        return;
    }
    if (id == kEmoticonReadyTimer) {
        emoticonReady_ = true;
        return;
    }
    if (id == kSlideTimer) {
        // Counted down before the step ends, so on the last tile of a slide slideCount_ is 0 and a
        // sliding tile there can begin a new one.
        if (slideCount_ != 0) --slideCount_;
        if (a == userStep_ && stepActive_) EndUserStep(1);
        return;
    }
    if (id == kWanderTimer) {
        // Once kConfused is cleared the timer is not set again, and the wandering ends by itself.
        if (!(blockFlags_ & kConfused)) return;
        // Set again before the walking test, so a walk in progress skips one turn without ending
        // the wandering.
        StartWandering();
        if (IsWalking()) return;
        const Application* app = Application::Instance();
        platform::SeedRandom(app ? app->GetElapsedTime() : 0);
        const int32_t direction = platform::Random() % 8;
        // As a keyboard step: the character turns first, and no destination marker shows.
        if (MapPane* map = MapPane::Instance()) map->StepUser(direction);
        return;
    }
    HumanObject::OnTimer(id, a, b);
}
