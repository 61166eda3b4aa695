// The strip at the top right of the game screen: buttons that slide the side dialogs (status,
// inventory, skills) in and out, one of them at a time, open the community menu and the
// options, and an animated picture that moves on one frame each time the strip is drawn.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class RightIconsDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 2;
    static constexpr int32_t kAnimation = 0;
    static constexpr int32_t kStatusButton = 2;
    static constexpr int32_t kInventoryButton = 3;
    static constexpr int32_t kSkillsButton = 4;
    static constexpr int32_t kCommunityButton = 5;
    static constexpr int32_t kOptionsButton = 6;
    // The side dialogs' kinds.
    static constexpr int32_t kStatusKind = 3;
    static constexpr int32_t kInventoryKind = 4;
    static constexpr int32_t kSkillsKind = 5;
    static constexpr int32_t kCommunityKind = 30;
    static constexpr int32_t kOptionsKind = 23;

    RightIconsDialog();

    void OnCommand(int32_t index, int32_t part) override;
    void UpdateControls() override;
    void Draw(int32_t top, int32_t left) override;
    // Set while the strip rearranges the side dialogs.
    bool IsBusy() const { return busy_ != 0; }

private:
    void ToggleSide(int32_t kind);
    void OpenCommunity();

    int32_t busy_ = 0;
};
