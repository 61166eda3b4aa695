// The strip at the top left of the game screen. Its one button shows and hides the object
// information panel, which the strip makes and which goes with it.
#pragma once

#include <cstdint>

#include "ui/core/PaneRef.h"
#include "ui/dialogs/DialogPane.h"

class ObjectInfoDialog;

class LeftIconsDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 15;
    static constexpr int32_t kInfoButton = 1;

    LeftIconsDialog();
    ~LeftIconsDialog() override;

    void OnCommand(int32_t index, int32_t part) override;
    ObjectInfoDialog* GetObjectInfo() const { return info_.Get(); }

private:
    // Weak: closing every skin dialog on the way out may close the panel first.
    PaneRef<ObjectInfoDialog> info_;
};
