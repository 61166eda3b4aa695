// The tiles a character still has to walk, in walking order: step 0 is the next tile to enter.
// The player's character builds it from the path search, every other character from the
// server's path messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/MoveStep.h"

class MovePath {
public:
    MovePath() = default;
    MovePath(const MovePath&) = default;
    MovePath& operator=(const MovePath&) = default;
    virtual ~MovePath() = default;

    int32_t Size() const { return static_cast<int32_t>(steps_.size()); }
    bool IsEmpty() const { return steps_.empty(); }
    // A copy of step i; the default step (tile (-1, -1), stop 1) for an index outside the path.
    void At(int32_t i, MoveStep* out) const;
    // Direct access: the caller keeps i inside the path.
    MoveStep* StepAt(int32_t i) { return &steps_[static_cast<size_t>(i)]; }
    // The tile of step 0; (-1, -1) for an empty path.
    void FirstTile(Point* out) const;
    void Push(const MoveStep& step) { steps_.push_back(step); }
    // Removes step 0 if there is one.
    void PopFront();
    // Keeps the first n steps when 0 < n < size; any other n empties the path.
    void EraseFrom(int32_t n);

private:
    std::vector<MoveStep> steps_;
};
