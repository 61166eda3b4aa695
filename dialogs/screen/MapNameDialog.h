// The banner with the name of the map just entered: shown for a while, then faded out over about
// two seconds, after which it closes itself. The map screen keeps the one banner shown; a new
// map's banner replaces the earlier one at once.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class VariableWidthControlPane;

class MapNameDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 29;
    static constexpr uint32_t kHoldTimer = 'MDht';
    static constexpr uint32_t kBlendTimer = 'MDbt';
    // The display time that stands for "the usual time".
    static constexpr uint16_t kUsualDisplay = 65535;
    static constexpr uint32_t kUsualDisplayMs = 4000;
    static constexpr uint32_t kFadeSteps = 30;
    static constexpr uint32_t kFadeMs = 2000;
    // Draw mode of the label while it fades.
    static constexpr uint32_t kTranslucentMode = 5;

    // displayMs is unsigned: a script's long display time (up to 65534 ms) must not turn into
    // a negative, practically endless delay.
    MapNameDialog(const char16_t* name, uint16_t displayMs);
    ~MapNameDialog() override;

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    VariableWidthControlPane* Label() const;
};
