// The body-shape dialog of account creation: two shape controls (the skin's custom records) and
// an opening animation in an image control, stepped on a timer until its last frame, when every
// control of the dialog is shown. A click on a shape chooses it and tells the hair dialog.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class ImageControlPane;
class UserShapeControl;

class UserShapeDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kSkinKind = 13;
    static constexpr uint32_t kOpeningTimer = 'USoa';
    static constexpr uint32_t kOpeningStepMs = 200;
    static constexpr int32_t kOpeningControl = 2;

    // Built from its skin layout: the custom record at index 0 becomes the shape of kind 0, any
    // other custom record one of kind 1. The opening starts.
    UserShapeDialog();
    // Leaves the skin manager's record of its kind.
    ~UserShapeDialog() override;

    // 0 and 1 choose that shape (the other is no longer chosen); every index but the opening
    // animation's counts as a choice.
    void OnCommand(int32_t index, int32_t part) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    // Whether the opening animation shows a frame other than its first.
    bool HasOpeningStarted() const;
    int32_t HasChoice() const { return choiceMade_; }
    // Null when the skin put another control at the index.
    UserShapeControl* GetShapeControl(int32_t index) const;

private:
    ImageControlPane* GetOpening() const;
    void SetOpeningTimer();

    int32_t choiceMade_ = 0;
};
