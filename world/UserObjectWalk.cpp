// Stand-in for the character's walking until the path search and the step machinery join it:
// a walk records its destination and announces nothing, and an action waits for no step.
#include "world/UserObject.h"

bool UserObject::WalkTo(const Point& tile, int32_t, Point* outDest) {
    if (tile.x == destination_.x && tile.y == destination_.y) return false;
    destination_ = tile;
    if (outDest) *outDest = tile;
    return true;
}

void UserObject::SetPendingAction(FunctionObject* action) {
    pendingAction_.reset(action);
    if (pendingAction_ && !IsWalking()) {
        std::unique_ptr<FunctionObject> run = std::move(pendingAction_);
        run->Call(0);
    }
}

bool UserObject::CanTurnNow() const { return true; }
