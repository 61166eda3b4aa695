/*
 * Builds what a test character owns and turns each piece into the message that enters it in the
 * client's lists. Starting fills a Possessions value, and Messages walks its items, worn things
 * and actions, handing each to AddInventory, AddEquipment or AddAction. TakenItem, WornOf and
 * ItemOf convert between a ground item, a carried item and a worn one. The messages carry their
 * fields by position, so the order of the write calls is the format and must match what the client
 * reads.
 */
#include "tools/testserver/lib/Possessions.h"

#include <utility>

#include "tools/testserver/lib/Wire.h"
#include "tools/worldgen/lib/HelpStrings.h"
#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// The world's item pictures; an item's icon is ItemIcon of its picture, an action's its own frame.
constexpr uint16_t kSwordPicture = 0, kPotionPicture = 1, kShieldPicture = 2, kGemPicture = 3, kRingPicture = 4;
// ItemIcon adds 0x8000, so the gem picture 3 becomes 0x8003. Items and worn things take these
// values; actions take the plain picture number.
constexpr uint16_t kSwordIcon = ItemIcon(kSwordPicture), kPotionIcon = ItemIcon(kPotionPicture),
                   kShieldIcon = ItemIcon(kShieldPicture), kGemIcon = ItemIcon(kGemPicture),
                   kRingIcon = ItemIcon(kRingPicture);
// The shield's place among the worn things.
constexpr uint8_t kShieldSlot = 2;

// Fields without a parameter keep the struct's defaults: white, known, argument kind 5, not worn.
// Both strings are copied and must not be null.
ServerItem Item(uint16_t icon, const char16_t* name, const char16_t* helpKey, uint8_t kind, uint16_t count) {
    ServerItem item;
    item.icon = icon;
    item.name = name;
    item.helpKey = helpKey;
    item.kind = kind;
    item.count = count;
    return item;
}

void Colour(WireOut& o, const std::array<uint8_t, 3>& colour) {
    for (uint8_t c : colour) o.U8(c);
}

// Where an item lies (a slot, or a back pack's cell), its icon, colour and colour type.
void Head(WireOut& o, uint8_t place, const ServerItem& item) {
    o.U8(place);
    o.U16(item.icon);
    Colour(o, item.colour);
    o.U8(item.colourType);
}

// The count field: a stack's count, one item's count byte; a back pack's is written by its caller.
void Count(WireOut& o, const ServerItem& item) {
    // The kind goes first because it decides what follows. A stack of 5 writes 0 and then a 16-bit
    // 5; a single item writes 1 and then 1, whatever its count field holds; a back pack writes
    // just its 2.
    o.U8(item.kind);
    if (item.kind == ServerItem::kStack) o.U16(item.count);
    if (item.kind == ServerItem::kSingle) o.U8(1);
}

}  // namespace

// Slots 1 to 8 are filled without a gap, so FreeSlot on a fresh set gives 9. The result is a
// value, so each caller owns a separate set.
Possessions Possessions::Starting() {
    Possessions p;
    ServerItem potions = Item(kPotionIcon, u"Red Potion", worldgen::kHelpPotion, ServerItem::kStack, 5);
    potions.confirm = 1;
    potions.question = u"Drink the potion?";
    // The map takes a copy, so everything about an item must be set before this step; later
    // changes to the local would not reach the inventory.
    p.inventory[1] = potions;
    ServerItem ring = Item(kRingIcon, u"Silver Ring", worldgen::kHelpRing, ServerItem::kSingle, 1);
    // Not known yet: its help text is the key's second.
    ring.known = 0;
    ring.colourType = 2;
    p.inventory[2] = ring;
    // The count of 0 is never sent, since Count writes none for a back pack.
    ServerItem pack = Item(kShieldIcon, u"Back Pack", worldgen::kHelpBackPack, ServerItem::kBackPack, 0);
    pack.cells = 4;
    pack.contents = {Item(kPotionIcon, u"Apple", worldgen::kHelpApple, ServerItem::kStack, 3),
                     Item(kRingIcon, u"Copper Ring", worldgen::kHelpRing, ServerItem::kSingle, 1)};
    // Cells count from 1 while the default is 0, so each item inside needs its own cell. Cells 1
    // and 3 of the 4 are used, leaving 2 and 4 empty.
    pack.contents[0].cell = 1;
    pack.contents[1].cell = 3;
    p.inventory[3] = pack;
    // Alike to the stack in slot 1 by SameItem, despite the counts 5 and 3, yet kept in a slot of
    // its own.
    ServerItem more = Item(kPotionIcon, u"Red Potion", worldgen::kHelpPotion, ServerItem::kStack, 3);
    more.confirm = 1;
    more.question = u"Drink the potion?";
    p.inventory[4] = more;
    ServerItem shield = Item(kShieldIcon, u"Round Shield", worldgen::kHelpShield, ServerItem::kSingle, 1);
    // WornOf copies this into the worn thing's slot. The sword starts in slot 1 and the cap in
    // slot 0, so slot 2 is free for the shield.
    shield.wearSlot = kShieldSlot;
    shield.colour = {200, 160, 90};
    p.inventory[5] = shield;
    ServerItem scroll = Item(kGemIcon, u"Naming Scroll", worldgen::kHelpScroll, ServerItem::kSingle, 1);
    // Replaces the default kind 5, which takes no target; the map and the whetstone below do the
    // same with 6 and 8.
    scroll.argumentKind = 1;
    scroll.colour = {240, 230, 170};
    p.inventory[6] = scroll;
    ServerItem chart = Item(kRingIcon, u"Old Map", worldgen::kHelpChart, ServerItem::kSingle, 1);
    chart.argumentKind = 6;
    chart.colour = {150, 200, 150};
    p.inventory[7] = chart;
    ServerItem whetstone = Item(kGemIcon, u"Whetstone", worldgen::kHelpWhetstone, ServerItem::kStack, 2);
    whetstone.argumentKind = 8;
    whetstone.confirm = 1;
    whetstone.question = u"Sharpen this item?";
    whetstone.colour = {140, 140, 160};
    p.inventory[8] = whetstone;
    // Inventory page 2 (slots 37 to 54): stacks and single items, one of them tinted.
    p.inventory[37] = Item(kPotionIcon, u"Blue Potion", worldgen::kHelpPotion, ServerItem::kStack, 12);
    ServerItem gold = Item(kRingIcon, u"Gold Ring", worldgen::kHelpRing, ServerItem::kSingle, 1);
    gold.colour = {230, 200, 60};
    p.inventory[38] = gold;
    p.inventory[40] = Item(kGemIcon, u"Grey Stone", worldgen::kHelpWhetstone, ServerItem::kStack, 7);
    p.inventory[41] = Item(kShieldIcon, u"Iron Shield", worldgen::kHelpShield, ServerItem::kSingle, 1);

    ServerWorn sword;
    sword.slot = 1;
    sword.icon = kSwordIcon;
    sword.name = u"Short Sword";
    sword.helpKey = worldgen::kHelpSword;
    ServerWorn cap;
    cap.slot = 0;
    cap.icon = kShieldIcon;
    cap.colour = {120, 60, 200};
    cap.name = u"Woollen Cap";
    cap.helpKey = worldgen::kHelpCap;
    // The equipment messages follow this order, not the slot numbers: the sword in slot 1 goes out
    // before the cap in slot 0.
    p.worn = {sword, cap};

    ServerAction heal;
    heal.page = 0;
    heal.index = 1;
    // The bare picture number 1, not kPotionIcon, which would be 0x8001.
    heal.icon = kPotionPicture;
    heal.targetKind = 5;
    heal.name = u"Mend";
    heal.spoken = u"Mend my wounds!";
    heal.helpKey = worldgen::kHelpHeal;
    ServerAction fire;
    fire.page = 0;
    fire.index = 2;
    fire.icon = kGemPicture;
    fire.targetKind = 2;
    fire.hostile = 1;
    fire.name = u"Fire Dart";
    fire.spoken = u"Burn!";
    fire.helpKey = worldgen::kHelpFire;
    // Sent as 16 bits, so at most 65535. The other starting actions keep 0.
    fire.castTime = 1500;
    fire.valueC = 3;
    ServerAction blink;
    blink.page = 1;
    blink.index = 1;
    blink.icon = kRingPicture;
    blink.targetKind = 9;
    blink.quiet = 1;
    blink.name = u"Blink";
    blink.helpKey = worldgen::kHelpBlink;
    p.actions = {heal, fire, blink};
    // More of each page, with empty slots between: one asking an argument, one at an object, one
    // at once and one at an item or action; quiet, so their labels are only shown.
    const auto addAction = [&](uint8_t page, uint8_t index, uint8_t kind, const char16_t* name, const char16_t* label,
                          const char16_t* helpKey) {
        ServerAction a;
        a.page = page;
        a.index = index;
        a.icon = kRingPicture;
        a.targetKind = kind;
        a.quiet = 1;
        a.name = name;
        a.spoken = label;
        a.helpKey = helpKey;
        p.actions.push_back(a);
    };
    // Each page and index pair must be unused so far, because FindAction returns the first match
    // and would never reach a second one.
    addAction(0, 4, 1, u"Sense", u"Sense a hidden name", worldgen::kHelpHeal);
    addAction(0, 7, 2, u"Strike", u"Strike a foe", worldgen::kHelpFire);
    addAction(1, 3, 5, u"Ward", u"Ward yourself", worldgen::kHelpHeal);
    addAction(1, 6, 8, u"Bless", u"Bless an item or action", worldgen::kHelpBlink);
    // More of action page 1 (slots 42 to 80), at once and without a target.
    ServerAction skin;
    skin.page = 1;
    skin.index = 2;
    skin.icon = kShieldPicture;
    skin.name = u"Stone Skin";
    skin.helpKey = worldgen::kHelpHeal;
    // Copied while skin is complete, so gust inherits page 1, target kind 5 and the empty spoken
    // text; just its index, icon, name and help key change.
    ServerAction gust = skin;
    gust.index = 4;
    gust.icon = kGemPicture;
    gust.name = u"Gust";
    gust.helpKey = worldgen::kHelpBlink;
    p.actions.push_back(skin);
    p.actions.push_back(gust);
    return p;
}

// Tries slots upwards from 1, so a gap left by a removed item is filled before higher slots. Empty
// when all 90 are taken.
std::optional<uint8_t> Possessions::FreeSlot() const {
    for (uint8_t slot = 1; slot <= kLastSlot; ++slot)
        if (!inventory.count(slot)) return slot;
    return std::nullopt;
}

// The pointer leads into the actions vector, so adding or removing actions can invalidate it. Null
// when the pair is not there.
const ServerAction* Possessions::FindAction(uint8_t page, uint8_t index) const {
    for (const ServerAction& a : actions)
        if (a.page == page && a.index == index) return &a;
    return nullptr;
}

ServerAction* Possessions::FindAction(uint8_t page, uint8_t index) {
    // as_const selects the const overload; without it this method would call itself without end.
    // Casting the const away is valid because this object is not const here.
    return const_cast<ServerAction*>(std::as_const(*this).FindAction(page, index));
}

// The map yields items in rising slot order, the vectors in the order they were filled. A fresh
// set gives 12 items, 2 worn things and 9 actions: 23 messages.
std::vector<ServerMessage> Possessions::Messages() const {
    std::vector<ServerMessage> out;
    for (const auto& [slot, item] : inventory) out.push_back(AddInventory(slot, item));
    for (const ServerWorn& w : worn) out.push_back(AddEquipment(w));
    for (const ServerAction& a : actions) out.push_back(AddAction(a));
    return out;
}

ServerItem TakenItem(const worldgen::WorldItem& ground) {
    // Indexed by picture number, so the order must follow the picture constants at the top. A
    // picture past 4 gets an empty key.
    static const char16_t* const kKeys[] = {worldgen::kHelpSword, worldgen::kHelpPotion, u"shield", u"gem",
                                            worldgen::kHelpRing};
    ServerItem item;
    item.icon = ItemIcon(ground.picture);
    item.name = ground.name;
    item.helpKey = ground.picture < std::size(kKeys) ? kKeys[ground.picture] : u"";
    item.colourType = ground.colourIndex;
    return item;
}

// Counts, colours and kind play no part. Red and Blue Potion share an icon but differ by name, so
// they are not alike.
bool SameItem(const ServerItem& a, const ServerItem& b) { return a.icon == b.icon && a.name == b.name; }

// Expects an item with a wear slot; kNotWorn would go through as slot 255. The question, argument
// kind and count have no place in a worn thing and are dropped.
ServerWorn WornOf(const ServerItem& item) {
    ServerWorn worn;
    worn.slot = item.wearSlot;
    worn.icon = item.icon;
    worn.colour = item.colour;
    worn.colourType = item.colourType;
    worn.name = item.name;
    worn.helpKey = item.helpKey;
    worn.known = item.known;
    return worn;
}

// What ServerWorn does not hold comes back as a default, so the result is one single item with
// argument kind 5. Restoring wearSlot lets it be put on again.
ServerItem ItemOf(const ServerWorn& worn) {
    ServerItem item = Item(worn.icon, worn.name.c_str(), worn.helpKey.c_str(), ServerItem::kSingle, 1);
    item.colour = worn.colour;
    item.colourType = worn.colourType;
    item.known = worn.known;
    item.wearSlot = worn.slot;
    return item;
}

ServerMessage AddInventory(uint8_t slot, const ServerItem& item) {
    WireOut o(15);
    Head(o, slot, item);
    o.U8(item.confirm);
    o.U8(item.argumentKind);
    o.Str8(item.name);
    o.Str8(item.question);
    o.Str8(item.helpKey);
    o.U8(item.known);
    Count(o, item);
    if (item.kind == ServerItem::kBackPack) {
        o.U8(item.cells);
        // The number of entries has one byte, so contents must stay within 255. The starting pack
        // writes 4 cells, then 2 entries.
        o.U8(static_cast<uint32_t>(item.contents.size()));
        for (const ServerItem& inside : item.contents) {
            // Entries carry no confirm flag or question, unlike the outer item. A back pack in
            // here would send its kind without cells or contents, which is why none may be nested.
            Head(o, inside.cell, inside);
            o.U8(inside.argumentKind);
            o.Str8(inside.name);
            o.Str8(inside.helpKey);
            o.U8(inside.known);
            Count(o, inside);
        }
    }
    return Finish(o, "SAddInventoryPacket", item.kind);
}

ServerMessage AddEquipment(const ServerWorn& worn) {
    WireOut o(55);
    o.U8(worn.slot);
    o.U16(worn.icon);
    Colour(o, worn.colour);
    o.U8(worn.colourType);
    o.Str8(worn.name);
    o.Str8(worn.helpKey);
    o.U8(worn.known);
    o.U8(worn.last);
    return Finish(o, "SAddEquipmentPacket");
}

ServerMessage AddAction(const ServerAction& a) {
    WireOut o(98);
    o.U8(a.page);
    o.U8(a.index);
    o.U16(a.icon);
    o.U8(a.targetKind);
    o.U8(a.quiet);
    o.U8(a.hostile);
    o.Str8(a.name);
    o.Str8(a.spoken);
    // Written even when empty, as it is for every starting action, because the fields after it are
    // found by position.
    o.Str8(a.third);
    o.Str8(a.helpKey);
    o.U8(a.valueC);
    o.U16(a.castTime);
    return Finish(o, "SAddActionPacket");
}

// Builds the message alone; the entry in the actions vector is left for the caller to erase.
ServerMessage RemoveAction(uint8_t page, uint8_t index) {
    WireOut o(99);
    o.U8(page);
    o.U8(index);
    return Finish(o, "SRemoveActionPacket");
}

ServerMessage UseActionEnd() { return Finish(WireOut(18), "SUseActionEndPacket"); }

}  // namespace testserver
