// An item the player carries: the record of an inventory slot, of a back-pack cell and of what
// the item icon library draws. Its texts are cut to 255 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Color.h"
#include "app/LObject.h"

// An item inside a back pack as the server's inventory message lists it; the back-pack window
// looks its help text up and fills its cells with these.
struct ContainedItem {
    // 1-based.
    uint8_t cell = 0;
    uint16_t icon = 0;
    Color tint;
    uint8_t colourType = 0;
    std::u16string name;
    std::u16string helpKey;
    // 0 selects the unknown item's colour and its second help text.
    uint32_t stateValue = 0;
    uint8_t kind = 0;
    uint8_t useKind = 0;
    // Kind 0: the stack's count; 1 otherwise.
    uint16_t stackCount = 1;
    // Kind 1: the single item's byte; 0 otherwise.
    uint8_t singleCount = 0;
};

class InventoryEntry : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxText = 255;
    static constexpr uint8_t kStack = 0;
    static constexpr uint8_t kSingle = 1;
    static constexpr uint8_t kContainer = 2;
    // "^1 (^2)": the name with its count.
    static constexpr int kCountedNameString = 14;

    // An item of an inventory slot. The slot's back-pack window closes first (its previous item
    // is being replaced); a container then gets a window of its own with `cells` cells, filled
    // with a copy of the contents. The entry keeps no contents.
    InventoryEntry(uint8_t slot, uint16_t icon, const char16_t* name, const char16_t* description, uint8_t kind,
                   uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount, uint8_t cells,
                   const std::vector<ContainedItem>& contents, uint8_t colourType, uint32_t valueA,
                   uint8_t confirm, const char16_t* confirmationText, Color tint);
    // An item shown inside a back pack (or only drawn): no slot, no window.
    InventoryEntry(uint16_t icon, const char16_t* name, const char16_t* description, uint8_t kind,
                   uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount, uint8_t colourType,
                   uint32_t valueA, Color tint, uint8_t confirm, const char16_t* confirmationText);

    // Icon numbers start at 0x8000: the sprite object is the number minus 0x8000.
    uint16_t GetIcon() const { return icon_; }
    Color GetTint() const { return tint_; }
    uint8_t GetKind() const { return kind_; }
    uint8_t GetArgumentKind() const { return argumentKind_; }
    uint16_t GetStackCount() const { return stackCount_; }
    uint8_t GetCells() const { return cells_; }
    uint8_t GetColourType() const { return colourType_; }
    uint32_t GetValueA() const { return valueA_; }
    const char16_t* GetName() const { return name_; }
    const char16_t* GetDescription() const { return description_; }
    // The count the icon shows: a stack's count, nothing for the others.
    uint16_t GetDrawnCount() const { return kind_ == kStack ? stackCount_ : 0; }

    // Outputs are buffers of at least 256 units; every output may be null.
    // The name, with the count of a stack or the cells of a container when asked (string 14).
    void GetDisplayName(char16_t* out, bool withCount) const;
    // "name count" for stacks and containers, the name alone for a single item.
    void GetToolTip(char16_t* out, uint8_t* colourType, uint32_t* valueA) const;
    void GetEstimate(char16_t* description, char16_t* name, uint8_t* colourType, uint32_t* valueA,
                     uint16_t* icon) const;
    // The count is the stack count (kind 0), the single count (kind 1) or the cells (kind 2).
    void GetAttributes(uint8_t* kind, uint16_t* count, uint16_t* icon, uint8_t* colourType, uint32_t* valueA,
                       Color* tint) const;
    // Answers whether using it on a target asks first; the question into `text` when given.
    uint8_t GetUseConfirmation(char16_t* text) const;
    void SetLocked(uint32_t value) { locked_ = value; }
    uint32_t GetLocked() const { return locked_; }

private:
    InventoryEntry(uint16_t icon, const char16_t* name, const char16_t* description, uint8_t kind,
                   uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount, uint8_t cells, uint8_t colourType,
                   uint32_t valueA, Color tint, uint8_t confirm, const char16_t* confirmationText, int);

    uint16_t icon_;
    uint8_t colourType_;
    char16_t name_[kMaxText + 1] = {};
    char16_t description_[kMaxText + 1] = {};
    uint8_t confirm_;
    char16_t confirmationText_[kMaxText + 1] = {};
    uint32_t valueA_;
    uint8_t kind_;
    uint8_t argumentKind_;
    uint16_t stackCount_;
    uint8_t singleCount_;
    uint8_t cells_;
    Color tint_;
    uint32_t locked_ = 0;
};
