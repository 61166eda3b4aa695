/*
 * Keeps one constant table of holder offsets and answers by searching it for the index, so a
 * holder missing from it does not move.
 */
#include "ui/dialogs/GameHolders.h"

namespace {

constexpr GameHolderPlace kGameHolderPlaces[] = {
    {3, 417, 0},  {20, 587, 0}, {14, 0, 13},   {10, 0, 13}, {2, 620, 0},
    {4, 0, 0},    {5, 0, 430},  {6, 632, 534}, {8, 0, 0},   {9, 0, 0},
    {11, -40, 0}, {13, 0, 0, true}, {19, 0, 20}, {21, 0, 0}, {22, 0, 0}, {15, 15, 19},
    {12, 0, 0, true},
};

}  // namespace

std::span<const GameHolderPlace> GameHolderPlaces() { return kGameHolderPlaces; }

Point GameHolderOffset(int32_t index, const Rect& holder, int32_t width, int32_t height) {
    for (const GameHolderPlace& place : kGameHolderPlaces) {
        if (place.index != index) continue;
        // Vertical distance first: a holder 200 high and 300 wide at (0, 0) on an 800 x 600 screen
        // gives {200, 250}.
        if (place.centred) return {height / 2 - holder.Height() / 2 - holder.top, width / 2 - holder.Width() / 2 - holder.left};
        return {place.dy, place.dx};
    }
    return {};
}
