// The "HelpString" metadata element of the test world: the help texts of its items, worn
// equipment and actions, by help key. Each group holds the text for a known item first and the
// one for an item not known yet second; an action's text is colon-separated fields whose second
// to fourth are its value A, value B and category and whose tail after the eighth ':' is its
// description. The test server serves the element; tests build their metadata from it.
#pragma once

#include <string>
#include <vector>

#include "tools/worldgen/lib/MetaDataWriter.h"

namespace worldgen {

inline constexpr const char16_t* kHelpStringElement = u"HelpString";

// Help keys.
inline constexpr const char16_t* kHelpPotion = u"potion";
inline constexpr const char16_t* kHelpApple = u"apple";
inline constexpr const char16_t* kHelpBackPack = u"backpack";
inline constexpr const char16_t* kHelpRing = u"ring";
inline constexpr const char16_t* kHelpSword = u"sword";
inline constexpr const char16_t* kHelpCap = u"cap";
// Items whose texts are estimates: a layout digit, a separator, then colon-separated fields
// (large layout: four rows of two, the ninth on in the description box; small: one row and the
// ninth below).
inline constexpr const char16_t* kHelpShield = u"shield";
inline constexpr const char16_t* kHelpScroll = u"scroll";
inline constexpr const char16_t* kHelpChart = u"chart";
inline constexpr const char16_t* kHelpWhetstone = u"whetstone";
// An action without a cast time that needs no target (category 3, A 10, B 5).
inline constexpr const char16_t* kHelpHeal = u"heal";
// A spell at a target object (category 2, A 25, B -8); its description holds a ':'.
inline constexpr const char16_t* kHelpFire = u"fire";
// A step to a chosen tile (category 4, A 0, B 12).
inline constexpr const char16_t* kHelpBlink = u"blink";

std::vector<MetaDataGroup> HelpStringGroups();
// The element's blob, inflated.
std::vector<uint8_t> HelpStringBlob();

}  // namespace worldgen
