// The map screen's walking input: clicks and double clicks on the ground, Shift+click turns, the
// held-mouse walk, keyboard steps and the holds that keep the player still.
#include <algorithm>
#include <memory>

#include "app/Event.h"
#include "app/FunctionObject.h"
#include "graphics/ItemsLink.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "world/Direction.h"
#include "world/FindObjectFunc.h"
#include "world/IDGameObject.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/MoveDestObject.h"
#include "world/ObjectList.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

namespace {

constexpr uint8_t kEscape = 27;

Point UserTile(const UserObject* user) {
    Point tile;
    user->GetTile(tile);
    return tile;
}

}  // namespace

// A user carrying both kHeld and kConfused counts as not held, so path requests still go out for
// them. The stricter checks in OnLeftDown's turn and in OnLeftDoubleClick refuse on any block flag
// at all.
bool MapPane::IsHeld(const UserObject* user) {
    const uint32_t flags = user->GetBlockFlags();
    return (flags & UserObject::kHeld) != 0 && (flags & UserObject::kConfused) == 0;
}

// Tries the kinds in a fixed order, direction, then objects, then the tile, and returns the kind
// that was hit or 0. A direction request ends there, whatever else the mask holds. Note that y
// comes before x in the arguments.
uint32_t MapPane::PickAt(int32_t y, int32_t x, Locator& out, uint32_t mask) const {
    // From view to map pixels: with the origin at x 1000, a slide offset of 20 and the mouse at
    // 300, the point is 1280.
    const Point at{viewOrigin_.y - slideOffset_.y + y, viewOrigin_.x - slideOffset_.x + x};
    if (mask & kPickDirection) {
        const UserObject* user = UserObject::Instance();
        Point from;
        if (user) user->GetPosition(from);
        Point delta;
        out.SetDirection(static_cast<uint32_t>(GetDirectionOfStep(MakePoint(delta, at.x - from.x, at.y - from.y))));
        return kPickDirection;
    }
    out.Clear();
    if (mask & kPickObject) {
        FindObjectFunc find(at, mask & kPickObject, false);
        objects_->IterateDrawingOrder(find);
        if (find.GetResult()) {
            out.SetObject(find.GetResult());
            return find.GetResultKind();
        }
    }
    // The size is checked first because clamping to 0..width - 1 needs at least one tile.
    if ((mask & kPickTile) && map_ && map_->GetWidth() > 0 && map_->GetHeight() > 0) {
        const int32_t width = static_cast<int32_t>(map_->GetWidth());
        const int32_t height = static_cast<int32_t>(map_->GetHeight());
        // A point beyond the map gives the nearest edge tile: on a map 50 tiles wide, column 53
        // becomes 49 and column -2 becomes 0.
        const int32_t column = std::clamp(PixelToTileX(at.x), 0, width - 1);
        const int32_t row = std::clamp(PixelToTileY(at.y), 0, height - 1);
        out.SetTile(column, row);
        return kPickTile;
    }
    return 0;
}

bool MapPane::OnMouseEvent(Event* event) {
    // While a map loads, each mouse event is swallowed and hover, locator and tooltip are dropped,
    // so nothing keeps pointing into the old view.
    if (loading_) {
        Cursor::SetCurrentState(kNormalCursor);
        SetHover(-1);
        SetLocator(nullptr);
        HideToolTip();
        return true;
    }
    switch (event->kind) {
        case EventKind::MouseMove:
            OnMouseMove(event);
            break;
        case EventKind::LeftButtonDown:
            OnLeftDown(event);
            break;
        case EventKind::LeftButtonDoubleClick:
            OnLeftDoubleClick(event);
            break;
        case EventKind::LeftButtonUp:
            // The chase of a clicked target lasts while the button is held.
            if (GetFocusPart() != -1) {
                SetFocus(-1);
                SetTargetTracking(0);
            }
            Cursor::SetCurrentState(kNormalCursor);
            break;
        case EventKind::RightButtonDown:
        case EventKind::RightButtonDoubleClick:
            OnRightClick(event);
            break;
        case EventKind::RightButtonUp:
            ItemsLink::Get().DeleteItemEstimate();
            break;
        default:
            break;
    }
    return true;
}

void MapPane::OnLeftDown(Event* event) {
    // Comes before the blocked check, so any new press ends a held walk even when the click itself
    // is then ignored.
    StopHeldWalk();
    UserObject* user = UserObject::Instance();
    if (user && user->IsBlocked()) return;
    // The item or action armed for the next click lets the click go on as a plain one.
    if (targetingMode_ == 3) {
        CancelTargeting();
    } else if (PickTarget(event)) {
        return;
    }
    // Part 0 marks the button as held; the button-up case looks for it to know there is a chase to
    // end.
    SetFocus(0);
    SetTargetTracking(0);
    Locator picked;
    if (event->modifiers == Modifier::Shift) {
        PickAt(event->y, event->x, picked, kPickDirection);
        // A refused turn also skips the targeting below.
        if (actionState_ != 0 || !user || user->GetBlockFlags() != 0) return;
        // The turn is left as a pending action, so TurnUser checks again, when it runs, whether
        // the user can turn.
        user->SetPendingAction(new SingleParamMemberFunctionObject<MapPane, int32_t>(
            this, &MapPane::TurnUser, static_cast<int32_t>(picked.value)));
        Locator living;
        if (PickAt(event->y, event->x, living, kPickLiving) != 0 && living.object)
            if (auto* object = dynamic_cast<IDGameObject*>(living.object)) SetTarget(object->GetID());
        return;
    }
    // A living object under the mouse is clicked; when that does nothing, an item under it is
    // picked up; the ground under a living object is never walked to.
    const bool living = PickAt(event->y, event->x, picked, kPickLiving) != 0;
    if (living && ClickObject(event, picked)) return;
    if (PickUpItem(event) || living) return;
    if (PickAt(event->y, event->x, picked, kPickTile) == 0 || actionState_ != 0) return;
    if (moveDest_) moveDest_->Show(false);
    if (!user) return;
    // A held user still gets the walk cursor, but no path is requested.
    if (IsHeld(user)) {
        Cursor::SetCurrentState(kWalkCursor);
        return;
    }
    // Point takes y first: a tile locator keeps its row in value and its column in column.
    const Point tile{static_cast<int32_t>(picked.value), picked.column};
    if (!Point::IsEqual(UserTile(user), tile)) RequestUserPath(user, tile);
    Cursor::SetCurrentState(kWalkCursor);
}

void MapPane::OnLeftDoubleClick(Event* event) {
    UserObject* user = UserObject::Instance();
    if (!user || user->IsBlocked() || event->modifiers == Modifier::Shift) return;
    Locator tile, object;
    // Only bare ground starts a held walk; any object under the mouse stops it here.
    if (PickAt(event->y, event->x, tile, kPickTile) == 0 || PickAt(event->y, event->x, object, kPickObject) != 0)
        return;
    if (user->GetBlockFlags() != 0 || actionState_ != 0) return;
    if (moveDest_) moveDest_->Show(true);
    const Point to{static_cast<int32_t>(tile.value), tile.column};
    const int32_t direction = GetDirectionBetween(UserTile(user), to);
    // Clears the previous walk before the timer is set with no delay; HeldWalkStep then sets the
    // same timer again for each repeat, with the direction as its argument.
    StopHeldWalk();
    if (PaneMan* panes = PaneMan::Instance())
        panes->SetTimer(this, kHeldWalkTimer, 0, static_cast<uint32_t>(direction), 0);
}

// A held user gets no path but the timer is still set again, so the walk picks up once the hold is
// lifted. A missing user or a non-zero actionState_ returns before that.
void MapPane::HeldWalkStep(int32_t direction) {
    UserObject* user = UserObject::Instance();
    if (!user || actionState_ != 0) return;
    // Eight tiles on (17 / 2, truncating toward zero): far enough that the walk never stands
    // between two repeats.
    const Point step = GetDirectionStep(direction);
    const Point from = UserTile(user);
    // With a step of -1 from column 10, -17 / 2 gives -8 and the goal is column 2; a step of +1
    // gives 18, so both ways reach equally far.
    const Point goal{from.y + step.y * 17 / 2, from.x + step.x * 17 / 2};
    if (!IsHeld(user) && !Point::IsEqual(from, goal)) RequestUserPath(user, goal);
    if (slideDuration_ == 0) return;
    if (PaneMan* panes = PaneMan::Instance())
        panes->SetTimer(this, kHeldWalkTimer, slideDuration_ * kHeldWalkSteps, static_cast<uint32_t>(direction), 0);
}

// Callers rule out a held user first. When WalkTo finds no walk, pathFlag_ is false and the
// current action is left running.
void MapPane::RequestUserPath(UserObject* user, const Point& tile) {
    pathFlag_ = user->WalkTo(tile, 1, &pathDest_);
    // A re-routed walk follows its new path after the current step by itself; ending the step
    // under way would abort the walk that was just planned.
    if (pathFlag_ && !user->IsWalking()) user->EndAction();
}

// Returns false even for Escape, unlike OnMouseEvent, which returns true for every event.
bool MapPane::OnKeyEvent(Event* event) {
    if (!loading_ && event->kind == EventKind::KeyDown && event->key == kEscape) {
        SetTargetingMode(0);
        Cursor::SetCurrentState(kNormalCursor);
    }
    return false;
}

void MapPane::StepUser(int32_t direction) {
    UserObject* user = UserObject::Instance();
    if (loading_ || !user || !map_) return;
    // The turn comes before the border and hold checks, so a user who cannot step that way still
    // faces it. One already walking is not turned here.
    if (user->CanTurnNow() && !user->IsWalking() && user->GetDirection() != static_cast<uint32_t>(direction)) {
        user->EndAction();
        user->SetDirection(static_cast<uint32_t>(direction));
    }
    const Point step = GetDirectionStep(direction);
    const Point from = UserTile(user);
    const Point to{from.y + step.y, from.x + step.x};
    // At column 0 a step to the left gives x -1, and nothing is requested.
    if (to.x < 0 || to.y < 0 || to.x >= static_cast<int32_t>(map_->GetWidth()) ||
        to.y >= static_cast<int32_t>(map_->GetHeight()))
        return;
    if (!IsHeld(user)) RequestUserPath(user, to);
    // Has to follow RequestUserPath, which sets the flag from WalkTo's result.
    pathFlag_ = false;
}

void MapPane::WalkToTile(const Point& tile, bool keep) {
    UserObject* user = UserObject::Instance();
    if (!user || IsHeld(user) || Point::IsEqual(UserTile(user), tile)) return;
    RequestUserPath(user, tile);
    // Without keep, the path is walked but pathFlag_ does not stay set, as with a keyboard step.
    if (!keep) pathFlag_ = false;
}

void MapPane::TurnUser(uint32_t, int32_t direction) {
    UserObject* user = UserObject::Instance();
    if (!user || !user->CanTurnNow() || user->IsWalking()) return;
    // Already facing that way: returning here keeps EndAction from cutting off an action for
    // nothing.
    if (user->GetDirection() == static_cast<uint32_t>(direction)) return;
    user->EndAction();
    user->SetDirection(static_cast<uint32_t>(direction));
}

void MapPane::HoldUser(uint32_t ms) {
    UserObject* user = UserObject::Instance();
    // A hold already in force is left as it is: a second call with a longer time neither extends
    // it nor restarts the timer.
    if (!user || (user->GetBlockFlags() & UserObject::kHeld) != 0) return;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kHoldTimer, ms, 0, 0);
    user->SetBlockFlags(UserObject::kHeld, true);
}
