// The experience bar along the bottom edge, its percentage, and the button of the group member
// list, which the server enables through the player's own object information. The whole bar
// keeps the mouse from the map beneath. Skin kind 10, made on entering the world.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class ExpBarDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 10;
    // Controls of the skin dialog.
    static constexpr int32_t kBar = 0;
    static constexpr int32_t kGroupButton = 1;
    static constexpr int32_t kPercent = 2;
    static constexpr int32_t kFullBar = 100;

    ExpBarDialog();

    bool OnPacketEvent(Event* event) override;
    void OnCommand(int32_t index, int32_t part) override;
    bool OnMouseEvent(Event* event) override;
};
