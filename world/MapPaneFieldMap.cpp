// The map screen's move through an exit to another map: answered at once with the view fading
// out, or after a transition video when the name asks for one. The server then sends the new
// map, checks it and places the player (the map change messages).
#include <cstdio>

#include "net/packets/CFieldMapPacket.h"
#include "net/packets/SFieldMapPacket.h"
#include "world/MapPane.h"
#include "world/MapTransVideo.h"

void MapPane::OnFieldMap(const SFieldMapPacket& packet) {
    if (packet.exits.size() != 1) {
        std::fprintf(stderr, "map screen: a field map with %zu exits refused\n", packet.exits.size());
        return;
    }
    const SFieldMapPacket::Exit& exit = packet.exits.front();
    // Only "Video" and exactly three digits name a video; any other name is a map's.
    if (const int video = packet.VideoNumber(); video >= 0) {
        loading_ = true;
        // The video goes with the map screen when the game is left while it plays.
        BindDependent(new MapTransVideo(video, exit.targetX, exit.targetY, exit.value));
        return;
    }
    auto* ready = new CFieldMapPacket();
    ready->values[0] = exit.targetX;
    ready->values[1] = exit.targetY;
    ready->values[2] = exit.value;
    Send(ready);
    // The last picture stays faded over the black until the player is placed on the new map
    // (the snapshot is taken before loading blacks the view out).
    Fade(false, false);
    loading_ = true;
}
