// The prompts that ask how many of a stack move: AdjustItemCountDialog for a move between cells
// (a merge in the inventory, or a take out of a back pack), BundleDropCountDialog for a drop on
// the ground. Both are the skin's count prompt in its own modal holder, centred on the screen,
// with the item's picture; the count is read as "%u" and travels as its low 8 bits (the server
// bounds it). They show themselves when made; the caller keeps no pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/dialogs/DialogPane.h"

namespace itemcount {

constexpr int32_t kKind = 22;
constexpr int32_t kHolder = 12;
constexpr int32_t kLayer = 2;
constexpr int kPromptString = 454;
// The skin's controls.
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kPrompt = 3;
constexpr int32_t kCount = 4;
constexpr size_t kMaxCountText = 256;

// The picture of an inventory slot's item (none for an empty slot), as the prompts show it.
ControlPane* SlotPicture(uint8_t slot, const Rect& rect);

// The prompt's common part: the holder, the skin dialog, the picture; OK reads the count.
class CountDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    ~CountDialog() override;
    void OnCommand(int32_t index, int32_t part) override;

protected:
    CountDialog() = default;
    // Builds the skin dialog into its holder; the custom record shows the picture `look` makes.
    void Build(const std::function<ControlPane*(const Rect&)>& look);
    // The count as typed; by default it goes on as its low 8 bits.
    virtual void Take(uint32_t count) { Send(static_cast<uint8_t>(count)); }
    virtual void Send(uint8_t /*count*/) {}

private:
    void Finish();
    bool finished_ = false;
};

class AdjustItemCountDialog final : public CountDialog {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint8_t kMerge = 0;
    static constexpr uint8_t kFromBackPack = 2;

    // kMerge: from the first inventory slot onto the second; kFromBackPack: out of the back pack
    // of the first slot, cell `cell`, onto the inventory's second slot.
    AdjustItemCountDialog(uint8_t firstSlot, uint8_t secondSlot, uint8_t cell, uint8_t mode);

private:
    void Send(uint8_t count) override;

    uint8_t first_;
    uint8_t second_;
    uint8_t cell_;
    uint8_t mode_;
};

class BundleDropCountDialog final : public CountDialog {
public:
    DECLARE_CLASS_RECORD()

    // An inventory slot's stack (any source but a back pack), or a back pack's (the slot the
    // back pack's, the cell its).
    BundleDropCountDialog(uint8_t slot, uint8_t source, uint8_t cell);

private:
    void Send(uint8_t count) override;

    uint8_t slot_;
    uint8_t source_;
    uint8_t cell_;
};

}  // namespace itemcount
