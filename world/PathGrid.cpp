/*
 * Reads results out of the node grid that Search has filled: Trace follows parent links back to
 * the start, and BestClosed picks a substitute when the goal was not reached. Both need the same
 * origin that Search was given.
 */
#include "world/PathGrid.h"

#include <algorithm>

const PathGrid::Node* PathGrid::NodeAt(const Point& origin, const Point& tile) const {
    const int32_t cx = tile.x - origin.x, cy = tile.y - origin.y;
    if (cx < 0 || cy < 0 || cx >= kColumns || cy >= kRows) return nullptr;
    return &nodes_[static_cast<size_t>(IndexOf(origin, tile))];
}

void PathGrid::Trace(const Point& origin, const Point& from, std::vector<Point>* out) const {
    Point tile = from;
    // Parents always lead back to the start; the bound only guards the walk itself.
    for (int32_t n = 0; n < kNodes; ++n) {
        out->push_back(tile);
        const Node* node = NodeAt(origin, tile);
        if (!node || node->parent.x == kNoParent) return;
        tile = node->parent;
    }
}

bool PathGrid::BestClosed(const Point& origin, const Point& start, const Point& goal, Point* out) const {
    bool found = false;
    int32_t best = 0;
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            if (!(nodes_[static_cast<size_t>(column + row * kColumns)].flags & kClosed)) continue;
            const Point t{origin.y + row, origin.x + column};
            // A tile 3 columns and 1 row from the start and 2 steps from the goal scores 10 + 2000
            // = 2010. Within the grid the start part is at most 18² + 20² = 724, so fewer steps to
            // the goal decide first.
            const int32_t score = TileDistanceSquared(start, t) +
                                  kGoalWeight * std::max(std::abs(t.x - goal.x), std::abs(t.y - goal.y));
            if (!found || score < best) {
                found = true;
                best = score;
                *out = t;
            }
        }
    }
    return found;
}
