// An interim walk search over the view's tiles: breadth first, neighbours N, E, S, W and then the
// diagonals, the nearest reachable tile when the goal cannot be reached. The ordered search with
// its exact tie rules replaces this file.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "world/Direction.h"
#include "world/MapPane.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

// Searches outward from start and records for each tile reached the one it came from, then follows
// those links back from the end tile. On success out therefore runs from the end tile to start,
// both included; on failure it is left empty.
bool MapPane::FindPath(const Point& reference, const Point& start, const Point& goal, bool nearest,
                       std::vector<Point>* out) {
    if (out) out->clear();
    Rect view;
    GetViewRectClipped(view);
    Point user = reference;
    // Without a player, user stays equal to reference and the view is not shifted.
    if (UserObject* self = UserObject::Instance()) self->GetTile(user);
    const int32_t sx = reference.x - user.x, sy = reference.y - user.y;
    const int32_t left = view.left / kTileWidth + sx, top = view.top / kTileHeight + sy;
    const int32_t right = view.right / kTileWidth + sx, bottom = view.bottom / kTileHeight + sy;
    const auto inside = [&](const Point& t) { return t.x >= left && t.x < right && t.y >= top && t.y < bottom; };
    if (!inside(start) || !inside(goal)) return false;
    const int32_t columns = right - left;
    const auto index = [&](const Point& t) { return static_cast<size_t>((t.y - top) * columns + (t.x - left)); };
    // -2 marks a tile not reached yet, -1 the start; other values are the index of the previous
    // tile.
    std::vector<int32_t> parent(static_cast<size_t>(columns * (bottom - top)), -2);
    std::vector<Point> queue{start};
    parent[index(start)] = -1;
    bool found = false;
    for (size_t head = 0; head < queue.size() && !found; ++head) {
        const Point c = queue[head];
        if (c == goal) {
            found = true;
            break;
        }
        for (int32_t d = 0; d < 8; ++d) {
            const Point step = GetDirectionStep(d);
            const Point n{c.y + step.y, c.x + step.x};
            // The bounds test must come first, since index() is only valid inside the area.
            if (!inside(n) || parent[index(n)] != -2 || !CanMoveTo(c, n)) continue;
            parent[index(n)] = static_cast<int32_t>(index(c));
            queue.push_back(n);
        }
    }
    Point end = goal;
    if (!found) {
        if (!nearest) return false;
        int64_t best = -1;
        for (const Point& t : queue) {
            const int64_t dx = t.x - goal.x, dy = t.y - goal.y, ox = t.x - start.x, oy = t.y - start.y;
            // Closeness to the goal dominates: 2 tiles off and 3 from start along one axis scores
            // 9 + 2000, beating 3 off and 2 away at 4 + 3000. Ties keep the tile queued first.
            const int64_t score = ox * ox + oy * oy + 1000 * std::max(std::abs(dx), std::abs(dy));
            if (best < 0 || score < best) {
                best = score;
                end = t;
            }
        }
        if (end == start) return false;
    }
    if (!out) return true;
    for (int32_t at = static_cast<int32_t>(index(end));; ) {
        // Undoes index(): with 17 columns, 40 is row 2, column 6.
        const Point t{at / columns + top, at % columns + left};
        out->push_back(t);
        at = parent[static_cast<size_t>(at)];
        if (at < 0) break;
    }
    return true;
}
