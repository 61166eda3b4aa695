// A modal dialog that lets the player keep using a dialog beneath it (the inventory beside a
// trade window, the chat under the exchange) hands it the mouse this way: the event, at its
// screen point, goes through the pane manager with that dialog standing in as the modal one.
#pragma once

#include <cstdint>

class Event;
class Pane;

// `serving` is the caller's flag, set for the time of the hand-over so that the caller lets the
// event pass when the pane manager offers it back.
void ServeBeneath(Pane* dialog, const Event& event, int32_t y, int32_t x, bool& serving);
