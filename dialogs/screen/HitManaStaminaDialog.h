// The three gauges of hit points, mana and stamina with their numbers, "current/maximum", taken
// from each status message itself. Skin kind 7, made on entering the world.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class HitManaStaminaDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 7;
    // Controls of the skin dialog: the bars of hit, mana and stamina, then their numbers.
    static constexpr int32_t kFirstBar = 0;
    static constexpr int32_t kFirstNumber = 3;
    static constexpr int32_t kGauges = 3;

    HitManaStaminaDialog();

    bool OnPacketEvent(Event* event) override;

private:
    // What each number shows, "current/maximum".
    uint32_t current_[kGauges] = {};
    uint32_t maximum_[kGauges] = {};
};
