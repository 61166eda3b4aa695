/*
 * Builds the help texts from one literal table and packs them into the metadata element's bytes.
 * The blob is made from the same groups that callers can read directly, so an edited text changes
 * both together.
 */
#include "tools/worldgen/lib/HelpStrings.h"

namespace worldgen {

// Empty fields stay as bare colons because a field is known by its position. In the heal text the
// five colons after the 3 bring the count to eight, so the description starts right behind them.
std::vector<MetaDataGroup> HelpStringGroups() {
    return {
        {kHelpPotion, {u"A small red potion.\tDrink it to heal a little.", u"An unknown red liquid."}},
        {kHelpApple, {u"A crisp apple from the market.", u"Some fruit."}},
        {kHelpBackPack, {u"A leather back pack.\tIt holds a few things.", u"A bag."}},
        {kHelpRing, {u"A plain silver ring.", u"A ring."}},
        {kHelpSword, {u"A short iron sword.\tSharp on both edges.", u"A blade."}},
        {kHelpCap, {u"A soft woollen cap.", u"A cap."}},
        {kHelpShield, {u"1:Defence:4:Weight:6:Slot:arm:Price:30:A round shield of oak and iron.", u"0:A shield."}},
        {kHelpScroll, {u"1:Uses:1:Asks:a name:::::Writes a name into the book of places.", u"0:A scroll."}},
        {kHelpChart, {u"0:X:Y:::::::Marks a place; type its two numbers.", u"0:A map."}},
        {kHelpWhetstone, {u"1:Uses:2:Aim:an item:::::Sharpens a blade in the pack.", u"0:A stone."}},
        {kHelpHeal, {u"1:10:5:3:::::Heals yourself a little."}},
        {kHelpFire, {u"1:25:-8:2:::::Throws fire at a target: it burns."}},
        {kHelpBlink, {u"1:0:12:4:::::Steps to a place nearby."}},
    };
}

std::vector<uint8_t> HelpStringBlob() { return BuildMetaDataBlob(HelpStringGroups()); }

}  // namespace worldgen
