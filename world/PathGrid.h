// The working grid of the click-to-move search: one node per tile of a 19 x 21 window, reused by
// every search. The search is best-first on g + h, where each step costs 100 plus its direction
// number and h is the squared distance to the goal in tiles: near the goal the step costs rule,
// far from it the estimate does, so the walk heads straight for the goal and prefers few steps;
// among equal choices the lower direction (N, E, S, W, then the diagonals) wins. A node keeps the
// parent and cost it was first reached with and is never opened again, so the path is the first
// one this ordering finds, which the player's walks (and the server's view of them) depend on.
// The step rule is a parameter so that the same search runs over the map screen's rules or over
// a plain array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/Geometry.h"
#include "world/PathOpenList.h"

inline int32_t TileDistanceSquared(const Point& a, const Point& b) {
    const int32_t dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

class PathGrid {
public:
    static constexpr int32_t kColumns = 19;
    static constexpr int32_t kRows = 21;
    static constexpr int32_t kNodes = kColumns * kRows;
    static constexpr uint8_t kOpened = 1;
    static constexpr uint8_t kClosed = 2;
    // The parent column of a node reached from nowhere (the start, or a node not reached).
    static constexpr int32_t kNoParent = -10000;
    static constexpr int32_t kStepCost = 100;
    // The nearest-tile score weighs the distance from the goal (in steps) over that from the start.
    static constexpr int32_t kGoalWeight = 1000;

    struct Node {
        uint8_t flags = 0;
        Point parent{-1, kNoParent};
    };

    // A search over the tiles of `area` (a half-open tile rectangle: its right column and bottom
    // row are outside; clipped to the grid) of the grid whose top-left tile is `origin`. True
    // with a path when the goal is reached; when it is not and `nearest` is set, the path leads
    // to the closed tile with the smallest distance² from the start + 1000 × steps from the goal
    // (the first of equals in row order), unless that is the start. The path lists the goal (or
    // that tile) first and the start last; `out`, when given, is emptied first. `canStep(from,
    // to)` says whether a step between neighbouring tiles is allowed.
    template <typename CanStep>
    bool Search(const Point& origin, const Rect& area, const Point& start, const Point& goal, bool nearest,
                std::vector<Point>* out, CanStep&& canStep);

    // Node of the tile, or null outside the grid.
    const Node* NodeAt(const Point& origin, const Point& tile) const;

private:
    static int32_t IndexOf(const Point& origin, const Point& tile) {
        return (tile.x - origin.x) + (tile.y - origin.y) * kColumns;
    }
    // Appends the tile and then each parent in turn until a node without one.
    void Trace(const Point& origin, const Point& from, std::vector<Point>* out) const;
    // The closed node with the best nearest-tile score, as a tile; false when none is closed.
    bool BestClosed(const Point& origin, const Point& start, const Point& goal, Point* out) const;

    std::array<Node, kNodes> nodes_{};
    PathOpenList open_;
};

template <typename CanStep>
bool PathGrid::Search(const Point& origin, const Rect& area, const Point& start, const Point& goal, bool nearest,
                      std::vector<Point>* out, CanStep&& canStep) {
    // The step of each direction, N, E, S, W, NE, SE, SW, NW: the order breaks ties.
    static constexpr int32_t kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int32_t kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    if (out) out->clear();
    Rect a = area;
    if (a.left < origin.x) a.left = origin.x;
    if (a.top < origin.y) a.top = origin.y;
    if (a.right > origin.x + kColumns) a.right = origin.x + kColumns;
    if (a.bottom > origin.y + kRows) a.bottom = origin.y + kRows;
    auto inside = [&a](int32_t x, int32_t y) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; };
    if (!inside(start.x, start.y) || !inside(goal.x, goal.y)) return false;

    nodes_.fill(Node{});
    open_.Clear();
    open_.Push({0, TileDistanceSquared(start, goal), start});
    nodes_[static_cast<size_t>(IndexOf(origin, start))].flags = kOpened;
    PathOpenList::Entry top;
    while (open_.Pop(&top)) {
        const Point c = top.tile;
        if (c == goal) {
            if (out) Trace(origin, c, out);
            return true;
        }
        const int32_t index = IndexOf(origin, c);
        for (int32_t i = 0; i < 8; ++i) {
            const int32_t x = c.x + kDx[i], y = c.y + kDy[i];
            if (!inside(x, y)) continue;
            Node& node = nodes_[static_cast<size_t>(index + kDx[i] + kDy[i] * kColumns)];
            if (node.flags & (kOpened | kClosed)) continue;
            const Point n{y, x};
            if (!canStep(c, n)) continue;
            node.parent = c;
            node.flags |= kOpened;
            open_.Push({top.g + kStepCost + i, TileDistanceSquared(n, goal), n});
        }
        nodes_[static_cast<size_t>(index)].flags |= kClosed;
    }
    if (!nearest) return false;
    Point best;
    if (!BestClosed(origin, start, goal, &best) || best == start) return false;
    if (out) Trace(origin, best, out);
    return true;
}
