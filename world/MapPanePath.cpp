// The map screen's path search for click-to-move: over the view's tiles, by the map screen's
// step rules.
#include "world/MapPane.h"
#include "world/PathGrid.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

bool MapPane::FindPath(const Point& reference, const Point& start, const Point& goal, bool nearest,
                       std::vector<Point>* out) {
    if (!pathGrid_) pathGrid_ = std::make_unique<PathGrid>();
    // The grid is the view moved by the reference's offset from the player; the player passes
    // its own tile, so it is the view itself.
    Point shift;
    if (const UserObject* user = UserObject::Instance()) {
        Point tile;
        user->GetTile(tile);
        MakePoint(shift, reference.x - tile.x, reference.y - tile.y);
    }
    Point origin;
    MakePoint(origin, PixelToTileX(viewOrigin_.x) + shift.x, PixelToTileY(viewOrigin_.y) + shift.y);
    Rect view;
    GetViewRectClipped(view);
    Rect area = PixelRectToTiles(view);
    Rect::Offset(area, shift.x, shift.y);
    return pathGrid_->Search(origin, area, start, goal, nearest, out,
                             [this](const Point& from, const Point& to) { return CanMoveTo(from, to); });
}
