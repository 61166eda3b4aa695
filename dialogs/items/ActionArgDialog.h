// The small prompts for the typed arguments of a skill, spell or item that needs them before it
// is used: a text, or one to four numbers separated by ", ". ActionArgDialog hands the action's
// use to the action inventory (which may wait for the cast time); ItemArgDialog sends the item's
// use at once. Both are built in code, modal, and close on OK or Cancel; the caller keeps no
// pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/dialogs/DialogPane.h"

namespace packetparts {
struct UseArgument;
}

// Reads up to `count` numbers of the form "%u, %u, ..." from the text into `out` (the numbers not
// read keep their value). Each number is its digits modulo 2^32 (a leading '-' negates it modulo
// 2^32, as the C library's reading does). Answers how many were read.
size_t ReadUnsignedNumbers(std::u16string_view text, uint32_t* out, size_t count);

// Fills the argument of `kind` from the typed text: the text itself (kind 1), or its numbers cut
// to 16 bits (kinds 3, 4, 6, 7: four, three, two, one), those it does not supply 0.
void FillUseArgument(uint8_t kind, std::u16string_view text, packetparts::UseArgument* out);

class ActionArgDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr Rect kPlace{100, 100, 163, 424};
    static constexpr uint32_t kEditTimer = 'AAce';
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kCancel = 1;
    static constexpr int32_t kLabel = 2;
    static constexpr int32_t kEdit = 3;
    static constexpr int32_t kMaxText = 255;

    ActionArgDialog(uint8_t actionSlot, uint32_t kind);

    uint32_t GetKind() const { return kind_; }

    // The first tick adds the text edit and gives it the focus.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    void OnCommand(int32_t index, int32_t part) override;
    void Draw(int32_t top, int32_t left) override;

protected:
    // The typed text, at most kMaxText characters.
    std::u16string ReadText() const;
    virtual void Use();

    uint8_t actionSlot_;
    uint32_t kind_;
};

class ItemArgDialog : public ActionArgDialog {
public:
    DECLARE_CLASS_RECORD()

    ItemArgDialog(uint8_t itemSlot, uint32_t kind);

protected:
    void Use() override;

private:
    uint32_t itemSlot_;
};
