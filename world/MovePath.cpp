/*
 * Reads and trims the walk's steps without failing on an empty path or an index outside it.
 */
#include "world/MovePath.h"

void MovePath::At(int32_t i, MoveStep* out) const {
    *out = i >= 0 && i < Size() ? steps_[static_cast<size_t>(i)] : MoveStep{};
}

void MovePath::FirstTile(Point* out) const {
    if (steps_.empty()) {
        MakePoint(*out, -1, -1);
        return;
    }
    *out = steps_.front().tile;
}

void MovePath::PopFront() {
    if (!steps_.empty()) steps_.erase(steps_.begin());
}

// Of 5 steps, n = 2 keeps steps 0 and 1, while n = 0 or n = 5 clears the path.
void MovePath::EraseFrom(int32_t n) {
    if (n > 0 && n < Size())
        steps_.resize(static_cast<size_t>(n));
    else
        steps_.clear();
}
