// Asks how much money to drop on the ground or to give to another character, and sends it.
// Modal, in a holder of its own centred on the screen; it lives from the money's drop on the map
// until OK or Cancel and closes itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class MoneyInputDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 26;
    static constexpr int32_t kHolder = 16;
    static constexpr int32_t kLayer = 2;
    // Controls of the skin dialog.
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;
    static constexpr int32_t kAmount = 3;
    static constexpr int32_t kPrompt = 4;
    static constexpr int kPromptString = 463;
    // How much of the amount box is read.
    static constexpr size_t kAmountCapacity = 255;

    // targetId 0: dropped on the ground.
    explicit MoneyInputDialog(uint32_t targetId);

    uint32_t GetTargetId() const { return targetId_; }

    void OnCommand(int32_t index, int32_t part) override;

private:
    void Finish();

    uint32_t targetId_;
};
