/*
 * Fills and draws list rows whose cells are sets of named text fields, with numbers parsed out of
 * the text on demand. SetTypeAndCategory stores type_, which decides both the rows it creates and
 * the way DefOnDrawCell paints them. Item and action cells carry their own name and icon number,
 * while slot cells carry just a slot number that is looked up in the live inventory at each draw,
 * so they follow its changes without being rebuilt. The DefOn methods turn a cell's fields into
 * tooltip, estimate, icon and colours.
 */
#include "script/S_ItemList.h"

#include <algorithm>
#include <string>

#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/YPFState.h"
#include "script/ScriptDrawGuard.h"
#include "simkin/skInterpreter.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/ColorOfType.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/Inventory.h"

namespace {

// The estimate window's large layout with every field empty.
constexpr char16_t kEmptyEstimate[] = u"1:::::::::";

// A missing field and an empty one both come back as an empty string.
std::u16string CellText(const ScriptRunner::Params& cell, std::u16string_view key) {
    const char16_t* text = cell.GetValue(key);
    return text ? std::u16string(text).substr(0, S_List::kMaxName) : std::u16string();
}

// Takes digits from the low end and puts each in front: 305 yields 5, 0, 3 and reads "305". The
// loop body runs once even for 0, which gives "0".
std::u16string Decimal(uint32_t value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value);
    return digits;
}

// The slot a cell names; none above the inventories' 8-bit slots.
bool CellSlot(const ScriptRunner::Params& cell, uint8_t* slot) {
    // A missing field counts as slot 0. "-1" wraps to 4294967295 and is refused like any number
    // above 255, with *slot left untouched.
    const uint32_t number = S_ItemList::CellNumber(cell, u"Slot");
    if (number > 255) return false;
    *slot = static_cast<uint8_t>(number);
    return true;
}

}  // namespace

S_ItemList::S_ItemList(ScriptRunner* runner, ScrollableControlPane* control, ListBase* list)
    : S_List(runner, control, list) {}

S_ItemList::~S_ItemList() = default;

// Skips blanks, takes one optional sign, then reads digits up to the first other character: "12ab"
// gives 12, and "abc" or a missing field gives 0.
uint32_t S_ItemList::CellNumber(const ScriptRunner::Params& cell, std::u16string_view key) {
    const char16_t* text = cell.GetValue(key);
    if (!text) return 0;
    while (*text == u' ' || *text == u'\t') ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    // Unsigned, so a long number wraps at 32 bits instead of overflowing: "4294967297" gives 1,
    // and "-5" gives 4294967291.
    uint32_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + static_cast<uint32_t>(*text - u'0');
    return negative ? 0u - value : value;
}

bool S_ItemList::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (attribute.empty() && (name == u"type" || name == u"category")) {
        (void)UseList();
        value = skRValue(name == u"type" ? type_ : category_);
        return true;
    }
    return S_List::getValue(name, attribute, value);
}

bool S_ItemList::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"SetTypeAndCategory") {
        ScriptDrawGuard::Refuse(u"SetTypeAndCategory");
        // Both arguments are converted before the list is emptied, so one that raises an error
        // leaves the rows alone.
        const int32_t type = args[0].intValue();
        const int32_t category = args[1].intValue();
        SetTypeAndCategory(type, category);
        return true;
    }
    if (name == u"AppendCell") {
        if (AppendCell(args[0])) {
            auto* control = static_cast<ScrollableControlPane*>(GetPane());
            // The first row to show so that the last one is in view: 20 rows with room for 6 give
            // 14. A list shorter than the pane gives a negative number, which becomes 0, and the
            // cap of 30000 keeps the value within 16 signed bits.
            const int32_t end = UseList()->GetCount() - control->GetRect().Height() / kRowHeight;
            control->ScrollTo(static_cast<int16_t>(std::clamp(end, 0, 30000)), 0);
        }
        return true;
    }
    return S_List::method(name, args, result);
}

void S_ItemList::SetTypeAndCategory(int32_t type, int32_t category) {
    ListBase* list = UseList();
    type_ = type;
    category_ = category;
    list->RemoveRange(0, list->GetCount());
    // Types other than the two slot types get no cells here; their list stays empty until
    // AppendCell fills it.
    const int32_t cells = type == kInventorySlots ? kInventoryPage : type == kActionSlots ? kActionPage : 0;
    // The first slot of the page in 8 bits, as the inventories count; the page then counts on.
    const uint32_t first = static_cast<uint8_t>(static_cast<uint32_t>(category) * static_cast<uint32_t>(cells) + 1);
    // With a page of 50 cells, category 2 would start at slot 101 and category 5 at 251. The
    // latter's cells run on to 300, and those above 255 are turned down by CellSlot and draw
    // nothing.
    for (int32_t i = 0; i < cells; ++i) {
        skInterpreter::charge(8);
        ScriptRunner::Params cell;
        cell.SetValue(u"Slot", Decimal(first + static_cast<uint32_t>(i)));
        list->AddRow(cell);
    }
    list->UpdateScrollBars();
}

// Empty for types other than kItems. With a description, the price is pushed right by spaces until
// the first line is about as wide as the description below it.
void S_ItemList::DefOnGetToolTipForCell(int32_t, const ScriptRunner::Params& cell, std::u16string* text) {
    text->clear();
    if (type_ != kItems) return;
    const std::u16string name = CellText(cell, u"Name");
    const std::u16string price = Decimal(CellNumber(cell, u"Price")) + priceSuffix_;
    const std::u16string description = CellText(cell, u"Desc");
    if (description.empty()) {
        *text = name + u" " + Decimal(CellNumber(cell, u"Price"));
    } else {
        FontImageLib* fonts = FontImageLib::Instance();
        const auto width = [fonts](const std::u16string& s) {
            return fonts ? fonts->GetTextWidth(s.c_str(), static_cast<int32_t>(s.size())) : 0;
        };
        // A face without a space glyph still counts one unit per space.
        const int32_t space = std::max(1, width(u" "));
        // The width left to fill. A description of 200, a price of 30 and a name of 70 leave 100,
        // so a space 5 wide gives 20 spaces. If nothing is left, or there are no fonts and every
        // width is 0, one space still parts name and price.
        const int32_t over = width(description) - width(price) - width(name);
        const int32_t spaces = over <= space ? 1 : std::min(255, over / space);
        *text = name + std::u16string(static_cast<size_t>(spaces), u' ') + price + u"\n" + description;
    }
    // The cut falls on the finished text, so a long description loses its tail.
    if (text->size() > kMaxName) text->resize(kMaxName);
}

void S_ItemList::DefOnGetEstimateAndName(const ScriptRunner::Params& cell, std::u16string* estimate,
                                         std::u16string* name) {
    if (estimate) {
        *estimate = CellText(cell, u"DESC");
        // Only a missing field gets the empty layout; a field that is present but empty stays an
        // empty string.
        if (!cell.GetValue(u"DESC")) *estimate = kEmptyEstimate;
    }
    if (name) *name = CellText(cell, u"Name");
}

// Keeps the low 16 bits, so 65537 becomes 1.
uint16_t S_ItemList::DefOnGetEstimateTileForCell(const ScriptRunner::Params& cell) {
    return static_cast<uint16_t>(CellNumber(cell, u"Tile"));
}

uint8_t S_ItemList::DefOnGetColorTypeForCell(const ScriptRunner::Params& cell) {
    return static_cast<uint8_t>(CellNumber(cell, u"COLOR"));
}

void S_ItemList::DefOnGetIconColorForCell(const ScriptRunner::Params& cell, Color* out) {
    if (!out) return;
    if (!cell.GetValue(u"LAYER")) {
        *out = kNoColour;
        return;
    }
    // Three bytes from high to low: 16711680 gives 255, 0, 0, with 255 as the fourth component. A
    // field of "0" therefore differs from a missing one, which gave kNoColour above.
    const uint32_t packed = CellNumber(cell, u"LAYER");
    *out = Color{static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed), 255};
}

void S_ItemList::DefOnDrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    const ListBase* list = GetList();
    // The mark is painted before the cell, so icon and name lie over it.
    if (list && index == list->GetSelected()) {
        const Rect mark{rect.top, rect.left, rect.top + 32, rect.right};
        canvas->SetColor(Color{127, 127, 127, 127});
        canvas->FillRect(&mark);
    }
    switch (type_) {
    case kItems: {
        Color iconColour;
        DefOnGetIconColorForCell(cell, &iconColour);
        const char16_t* name = cell.GetValue(u"Name");
        DrawItemCell(rect, DefOnGetEstimateTileForCell(cell), name ? name : u"",
                     GetColorOfType(5, DefOnGetColorTypeForCell(cell)), iconColour, 1);
        break;
    }
    case kInventorySlots: {
        uint8_t slot = 0;
        Inventory* inventory = Inventory::Instance();
        const InventoryEntry* entry = inventory && CellSlot(cell, &slot) ? inventory->FindItem(slot) : nullptr;
        // A missing inventory, a refused slot number and an empty slot all leave the row blank but
        // for the mark.
        if (!entry) break;
        uint8_t kind = 0, colourType = 0;
        uint16_t count = 0, icon = 0;
        uint32_t valueA = 0;
        Color tint;
        entry->GetAttributes(&kind, &count, &icon, &colourType, &valueA, &tint);
        DrawItemCell(rect, icon, entry->GetName(), GetColorOfType(5, colourType), tint, count);
        break;
    }
    case kActions: {
        const char16_t* name = cell.GetValue(u"Name");
        DrawActionCell(rect, DefOnGetEstimateTileForCell(cell), name ? name : u"");
        break;
    }
    case kActionSlots: {
        uint8_t slot = 0;
        ActionInventory* actions = ActionInventory::Instance();
        LObject* held = actions && CellSlot(cell, &slot) ? actions->Find(slot) : nullptr;
        // Find hands back a general object, so its class is checked before the cast below.
        if (!held || !held->IsKindOf(&ActionEntry::classRecord)) break;
        const auto* action = static_cast<const ActionEntry*>(held);
        char16_t name[ActionEntry::kMaxText + 1] = {};
        action->GetName(name);
        DrawActionCell(rect, action->GetIcon(), name);
        break;
    }
    default:
        break;
    }
}

void S_ItemList::DrawItemCell(const Rect& rect, uint16_t icon, const char16_t* name, Color nameColour,
                              Color iconColour, uint16_t count) {
    // Icon and name are drawn independently: a missing library drops its own part only. The icon
    // square ends 35 from the left and the text starts at 45, so they do not overlap.
    if (ItemImageLib* items = ItemImageLib::Instance()) {
        const Rect square{rect.top + 3, rect.left + 3, rect.top + 35, rect.left + 35};
        items->DrawIcon(icon, square, 0, count, iconColour);
    }
    FontImageLib* fonts = FontImageLib::Instance();
    Canvas* canvas = Canvas::GetCurrent();
    if (!fonts || !canvas) return;
    canvas->SetColor(nameColour);
    const Rect text{rect.top + 7, rect.left + 45, rect.top + 33, rect.right};
    fonts->DrawTextInRect(name, &text, 0);
}

void S_ItemList::DrawActionCell(const Rect& rect, uint16_t icon, const char16_t* name) {
    if (ImageLib* images = ImageLib::Instance()) {
        // One player per icon number, made at the first draw and kept for later ones; rows with
        // the same icon share it.
        std::unique_ptr<YPFState>& player = actionIcons_[icon];
        if (!player) player = std::make_unique<YPFState>(kActionIconSlot, kActionIconEntry, icon, 0);
        if (Canvas* canvas = Canvas::GetCurrent()) canvas->SetDrawMode(DrawMode::Normal);
        YPFDrawInfo info;
        player->GetDrawInfo(info);
        YPFObject object;
        object.Set(kActionIconSlot, kActionIconEntry, icon);
        images->DrawState(object, info, rect.top + 3, rect.left + 3);
    }
    FontImageLib* fonts = FontImageLib::Instance();
    Canvas* canvas = Canvas::GetCurrent();
    if (!fonts || !canvas) return;
    canvas->SetColor(GetColorOfType(5, 0));
    const Rect text{rect.top + 7, rect.left + 45, rect.top + 33, rect.right};
    fonts->DrawTextInRect(name, &text, 0);
}
