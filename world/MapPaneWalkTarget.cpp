// The player's walk target as the map screen keeps it: set while a walk heads somewhere.
#include "world/MapPane.h"

void MapPane::ClearPath() { pathShown_ = false; }
