/*
 * Holds one item's numbers and texts and copies them into whatever outputs the caller passes. Both
 * public constructors run the private one, which fills the fields; the one with a slot then also
 * changes that slot's window through ItemsLink. Methods that report a count pick it by kind at
 * each call.
 */
#include "graphics/InventoryEntry.h"

#include <charconv>

#include "app/LanguageMan.h"
#include "graphics/ItemsLink.h"
#include "platform/Text.h"

DEFINE_CLASS_RECORD(InventoryEntry, LObject)

namespace {

// Building a view from a null pointer is undefined, so a missing text becomes an empty one.
std::u16string_view OrEmpty(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

std::u16string Decimal(uint32_t value) {
    // A uint32_t has at most ten digits (4294967295), so this always fits. to_chars writes no
    // terminator; the returned end bounds the string.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

void Put(char16_t* out, std::u16string_view text) {
    // The bound is 256 units whatever buffer was passed, so a shorter one goes unnoticed here.
    if (out) platform::WCopy(out, InventoryEntry::kMaxText + 1, text);
}

}  // namespace

InventoryEntry::InventoryEntry(uint16_t icon, const char16_t* name, const char16_t* description, uint8_t kind,
                               uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount, uint8_t cells,
                               uint8_t colourType, uint32_t valueA, Color tint, uint8_t confirm,
                               const char16_t* confirmationText, int)
    : icon_(icon),
      colourType_(colourType),
      confirm_(confirm),
      valueA_(valueA),
      kind_(kind),
      argumentKind_(argumentKind),
      stackCount_(stackCount),
      singleCount_(singleCount),
      cells_(cells),
      tint_(tint) {
    Put(name_, OrEmpty(name));
    Put(description_, OrEmpty(description));
    Put(confirmationText_, OrEmpty(confirmationText));
}

InventoryEntry::InventoryEntry(uint8_t slot, uint16_t icon, const char16_t* name, const char16_t* description,
                               uint8_t kind, uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount,
                               uint8_t cells, const std::vector<ContainedItem>& contents, uint8_t colourType,
                               uint32_t valueA, uint8_t confirm, const char16_t* confirmationText, Color tint)
    : InventoryEntry(icon, name, description, kind, argumentKind, stackCount, singleCount, cells, colourType, valueA,
                     tint, confirm, confirmationText, 0) {
    // The window of the slot showed the item this one replaces.
    ItemsLink& items = ItemsLink::Get();
    // Runs for every kind, so a plain item replacing a container leaves no old window. After the
    // open it would close the window just made.
    items.CloseBackPackDialog(slot);
    if (kind == kContainer) items.OpenBackPackDialog(slot, cells, contents);
}

// Passes zero cells on, so a kContainer entry made here reports a count of 0.
InventoryEntry::InventoryEntry(uint16_t icon, const char16_t* name, const char16_t* description, uint8_t kind,
                               uint8_t argumentKind, uint16_t stackCount, uint8_t singleCount, uint8_t colourType,
                               uint32_t valueA, Color tint, uint8_t confirm, const char16_t* confirmationText)
    : InventoryEntry(icon, name, description, kind, argumentKind, stackCount, singleCount, 0, colourType, valueA,
                     tint, confirm, confirmationText, 0) {}

void InventoryEntry::GetDisplayName(char16_t* out, bool withCount) const {
    if (!out) return;
    if (!withCount || (kind_ != kStack && kind_ != kContainer)) {
        Put(out, name_);
        return;
    }
    // A stack of 20 named Apple becomes "Apple (20)"; a container puts its cells there. Without a
    // LanguageMan the name goes out alone.
    const std::u16string count = Decimal(kind_ == kStack ? stackCount_ : cells_);
    if (const LanguageMan* language = LanguageMan::Instance()) {
        language->Format(out, kMaxText + 1, kCountedNameString, {name_, count});
    } else {
        Put(out, name_);
    }
}

void InventoryEntry::GetToolTip(char16_t* out, uint8_t* colourType, uint32_t* valueA) const {
    if (out) {
        if (kind_ == kStack || kind_ == kContainer) {
            // Needs no LanguageMan, unlike GetDisplayName. The count stands last, so it is what a
            // name near 255 characters pushes past the limit.
            Put(out, std::u16string(name_) + u" " + Decimal(kind_ == kStack ? stackCount_ : cells_));
        } else {
            Put(out, name_);
        }
    }
    if (colourType) *colourType = colourType_;
    if (valueA) *valueA = valueA_;
}

void InventoryEntry::GetEstimate(char16_t* description, char16_t* name, uint8_t* colourType, uint32_t* valueA,
                                 uint16_t* icon) const {
    Put(description, description_);
    Put(name, name_);
    if (colourType) *colourType = colourType_;
    if (valueA) *valueA = valueA_;
    if (icon) *icon = icon_;
}

void InventoryEntry::GetAttributes(uint8_t* kind, uint16_t* count, uint16_t* icon, uint8_t* colourType,
                                   uint32_t* valueA, Color* tint) const {
    if (kind) *kind = kind_;
    // Any kind but stack and single reports its cells, even one GetDisplayName would show without
    // a count.
    if (count) *count = kind_ == kStack ? stackCount_ : kind_ == kSingle ? singleCount_ : cells_;
    if (icon) *icon = icon_;
    if (colourType) *colourType = colourType_;
    if (valueA) *valueA = valueA_;
    if (tint) *tint = tint_;
}

uint8_t InventoryEntry::GetUseConfirmation(char16_t* text) const {
    Put(text, confirmationText_);
    return confirm_;
}
