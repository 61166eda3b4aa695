// Walking of the characters the server moves: paths taken from its path messages, steps played
// as walk actions or glides, holds at the end of each run until the server confirms a tile.
#include <cstdio>

#include "app/FunctionObject.h"
#include "graphics/YPFState.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMovePathPacket.h"
#include "ui/core/PaneMan.h"
#include "world/Direction.h"
#include "world/EffectRunner.h"
#include "world/HumanObject.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"

namespace {

// Consecutive steps alternate between the two halves of the walk cycle.
uint32_t OtherHalf(uint32_t kind) {
    switch (kind) {
    case 1: return 2;
    case 2: return 1;
    case 4: return 5;
    case 5: return 4;
    default: return kind;
    }
}

Point Tile(int32_t x, int32_t y) {
    Point tile;
    return MakePoint(tile, x, y);
}

}  // namespace

void HumanObject::ReadTileProps(const Point& tile, MoveStep& out) const {
    out.flags = 0;
    out.argument = 0;
    out.word = 0;
    out.byte = 0;
    const MapPane* map = MapPane::Instance();
    if (!map) return;
    TileCell cell;
    map->GetTileProps(tile.x, tile.y, cell);
    out.flags = cell.flags;
    out.argument = cell.extra;
    out.word = cell.extraWord;
    out.byte = cell.extraByte;
}

void HumanObject::StartTileEffect(uint16_t effect) {
    const Point tile = tile_;
    new EffectRunner(&tile, static_cast<const Point*>(nullptr), effect);
}

void HumanObject::SnapToTile() { SetPosition(TileToPixelX(tile_.x), TileToPixelY(tile_.y)); }

void HumanObject::SetMovePath(const SMovePathPacket& packet) {
    const packetparts::Path& message = packet.path;
    const Point start = Tile(message.startX, message.startY);
    const Point end = Tile(message.endX, message.endY);
    turnPending_ = false;
    waiting_ = false;
    if (start == end) {
        StopOn(start, message.startValue);
        return;
    }
    // Where the character is: on its way into the step being walked, or on its own tile. A
    // held or standing character walks from where it stands; what was left of its old path goes.
    Point current = tile_;
    MoveStep model;
    model.stop = 0;
    if (stepping_ && !path_.IsEmpty()) {
        path_.At(0, &model);
        current = model.tile;
        path_.EraseFrom(1);
    } else {
        path_.EraseFrom(0);
    }
    // A path without runs has nowhere to go but its end.
    if (end == current || message.directions.empty()) {
        StopOn(end, message.endValue);
        return;
    }

    MovePath list;
    Point at = start;
    for (const uint8_t run : message.directions) {
        const int32_t direction = run >> 4;
        if (!IsValidDirection(direction)) {
            std::fprintf(stderr, "character %u: path run %02x has no direction; skipped\n", id_, run);
            continue;
        }
        const Point step = GetDirectionStep(direction);
        const int32_t count = (run & 0x0F) == 0 ? 1 : run & 0x0F;
        for (int32_t i = 1; i <= count; ++i) {
            MakePoint(at, at.x + step.x, at.y + step.y);
            MoveStep next = model;
            next.tile = at;
            next.runEnd = i == count;
            list.Push(next);
        }
    }
    if (list.IsEmpty()) {
        StopOn(end, message.endValue);
        return;
    }
    list.StepAt(list.Size() - 1)->runEnd = 1;

    int32_t first = 0;
    for (int32_t i = 0; i < list.Size(); ++i) {
        if (list.StepAt(i)->tile == current) {
            first = i + 1;
            break;
        }
    }
    if (first == 0 && start != current) {
        // Fallen behind: the tiles up to the path's start first, with the shorter steps.
        for (Point p = current; p != start;) {
            const Point step = GetDirectionStep(GetDirectionBetween(p, start));
            MakePoint(p, p.x + step.x, p.y + step.y);
            MoveStep connect = model;
            connect.tile = p;
            connect.runEnd = 0;
            path_.Push(connect);
        }
        fastSteps_ = true;
    }
    for (int32_t i = first; i < list.Size(); ++i) path_.Push(*list.StepAt(i));
    if (!stepping_) WalkStep(stepKind_);
}

void HumanObject::StopOn(const Point& tile, uint8_t facing) {
    path_.EraseFrom(0);
    if (stepping_) {
        MoveStep last;
        last.tile = tile;
        path_.Push(last);
        CutStep();
    }
    if (IsValidDirection(facing))
        SetDirection(facing);
    else
        std::fprintf(stderr, "character %u: facing %u is no direction; kept\n", id_, facing);
    SetTile(tile.x, tile.y, true);
    UpdateAnimation();
}

void HumanObject::CutStep() {
    if (!stepping_) return;
    if (gliding_) {
        if (PaneMan* panes = PaneMan::Instance())
            panes->KillTimer(this, static_cast<int32_t>(kGlideTimer), false, 0, false, 0);
    } else if (animation_) {
        // The walk action's end runs EndStep.
        animation_->StopAction();
    }
    if (stepping_) EndStep(0, stepKind_);
}

void HumanObject::WalkStep(uint32_t kind) {
    SnapToTile();
    while (!path_.IsEmpty() && path_.StepAt(0)->tile == tile_) path_.PopFront();
    if (path_.IsEmpty()) return;
    const int32_t direction = GetDirectionBetween(tile_, path_.StepAt(0)->tile);
    if (direction != kNoDirection && static_cast<uint32_t>(direction) != direction_)
        SetDirection(static_cast<uint32_t>(direction));

    MoveStep here;
    ReadTileProps(tile_, here);
    double factor = 1.0;
    // A walking byte of 0 would make the step endless: such a tile walks at the normal pace.
    if ((here.flags & MoveStep::kSlowDown) && here.SlowDown() != 0) factor = here.SlowDown() * 0.01;
    const uint16_t state = GetMotionState(kind);

    // A step's end from an earlier step (cut short, its callback called late) must not end this
    // one: each step has its own number.
    ++stepNumber_;
    if (glideSteps_ > 0 || !animation_) {
        if (glideSteps_ > 0) --glideSteps_;
        const uint32_t glide = direction_ + (IsMonsterForm() ? 32 : IsArmed() ? 48 : 40);
        uint32_t shortest = 0;
        if (animation_) {
            animation_->SetState(static_cast<uint16_t>(glide));
            animation_->GetActionDuration(state, &shortest, nullptr);
        }
        glideTime_ = static_cast<int32_t>(shortest * speed_ * 0.01 / factor);
        const Point step = GetDirectionStep(static_cast<int32_t>(direction_));
        MakePoint(glideVector_, step.x * kTileWidth, step.y * kTileHeight);
        glideStart_ = Now();
        glideOffset_ = Point{};
        gliding_ = true;
        if (PaneMan* panes = PaneMan::Instance())
            panes->SetTimer(this, kGlideTimer, static_cast<uint32_t>(glideTime_), kind, 0);
    } else {
        animation_->PlayAction(state, static_cast<float>(speed_ / factor),
                               new SingleParamMemberFunctionObject<HumanObject, uint32_t>(
                                   this, &HumanObject::OnStepActionEnd, stepNumber_));
    }
    stepping_ = true;
    stepKind_ = kind;
}

void HumanObject::OnStepActionEnd(uint32_t completed, uint32_t step) {
    if (step == stepNumber_ && stepping_ && !gliding_) EndStep(completed, stepKind_);
}

void HumanObject::EndStep(uint32_t, uint32_t kind) {
    if (!stepping_) return;
    stepping_ = false;
    gliding_ = false;
    SnapToTile();
    glideOffset_ = Point{};
    glideVector_ = Point{};
    if (path_.IsEmpty()) {
        UpdateAnimation();
        return;
    }
    MoveStep step;
    path_.At(0, &step);
    path_.PopFront();
    SetTile(step.tile.x, step.tile.y, true);

    MoveStep here;
    ReadTileProps(tile_, here);
    if (here.flags & MoveStep::kTileEffect) StartTileEffect(here.TileEffect());
    if (here.flags & MoveStep::kSliding) glideSteps_ = here.SlideCount();

    if (step.runEnd && !step.confirmed) {
        // The walking pose stays while the walk waits.
        HoldSteps();
        return;
    }
    if (!path_.IsEmpty()) {
        WalkStep(OtherHalf(kind));
    } else {
        if (turnPending_ && turnDirection_ != -1) SetDirection(static_cast<uint32_t>(turnDirection_));
        turnPending_ = false;
    }
    // A step that started here plays on: choosing the pose again would cut it.
    if (!stepping_) UpdateAnimation();
}

void HumanObject::ConfirmStep(const SMoveHumanAckPacket& packet) {
    const Point tile = Tile(packet.value1, packet.value2);
    int32_t found = -1;
    for (int32_t i = 0; i < path_.Size(); ++i) {
        if (path_.StepAt(i)->tile == tile) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    for (int32_t i = 0; i <= found; ++i) path_.StepAt(i)->confirmed = 1;
    if (found == path_.Size() - 1 && !waiting_) {
        turnPending_ = true;
        turnDirection_ = -1;
    }
    if (!waiting_) return;
    waiting_ = false;
    if (path_.IsEmpty()) {
        turnPending_ = false;
        UpdateAnimation();
    } else {
        WalkStep(OtherHalf(stepKind_));
    }
}

void HumanObject::HoldSteps() {
    fastSteps_ = false;
    waiting_ = true;
}
