/*
 * Parses an action's help text and formats its estimate text. Read pulls three small numbers and a
 * description out of colon-separated fields. An ActionEntry copies its texts into fixed buffers
 * when built, and GetEstimateText later joins its values with labels from the language table into
 * another colon-separated string.
 */
#include "world/ActionEntry.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/LanguageMan.h"
#include "platform/Text.h"

DEFINE_CLASS_RECORD(ActionEntry, LObject)

namespace {

// A string view must not be built from a null pointer, so null becomes an empty view.
std::u16string_view OrEmpty(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

std::u16string_view Label(int number) {
    const LanguageMan* language = LanguageMan::Instance();
    // Without a language table the labels are blank, but the colons and numbers keep their places.
    return language ? std::u16string_view(language->GetString(number)) : std::u16string_view();
}

std::u16string Ascii(const char* begin, const char* end) { return std::u16string(begin, end); }

std::u16string Unsigned(uint32_t value) {
    // The largest 32-bit value has ten digits, so the conversion cannot run out of room.
    char digits[16];
    return Ascii(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Seconds with one decimal and a point: the text does not follow the process's locale.
std::u16string Seconds(uint16_t ms) {
    char digits[32];
    // 1500 gives "1.5", and the largest input, 65535, gives "65.5".
    return Ascii(digits, std::to_chars(digits, digits + sizeof digits, ms * 0.001, std::chars_format::fixed, 1).ptr);
}

}  // namespace

ActionHelp ActionHelp::Read(std::u16string_view help) {
    // "a:5:-1:300:::::Heals" gives the numbers 5, 255 and 44 (300 less 256) and the extra text
    // "Heals".
    ActionHelp out;
    size_t colons = 0;
    for (size_t at = 0; at < help.size(); ++at) {
        if (help[at] != u':') continue;
        ++colons;
        if (colons == 8) {
            // If the eighth colon ends the text, at + 1 equals its size, which substr accepts and
            // answers with an empty string.
            out.extra = help.substr(at + 1);
            break;
        }
        // The fourth to seventh colons are counted but their fields are not read.
        if (colons > 3) continue;
        // A decimal number as the C library reads one: blanks, a sign, digits. Only the low
        // eight bits are kept, so wrapping as it reads cannot overflow.
        size_t i = at + 1;
        while (i < help.size() && (help[i] == u' ' || (help[i] >= u'\t' && help[i] <= u'\r'))) ++i;
        const bool negative = i < help.size() && help[i] == u'-';
        if (i < help.size() && (help[i] == u'-' || help[i] == u'+')) ++i;
        uint8_t value = 0;
        for (; i < help.size() && help[i] >= u'0' && help[i] <= u'9'; ++i)
            value = static_cast<uint8_t>(value * 10u + (help[i] - u'0'));
        // A field without digits gives 0. The scan used its own index, so the outer loop still
        // meets and counts the next colon.
        out.numbers[colons - 1] = negative ? static_cast<uint8_t>(0u - value) : value;
    }
    return out;
}

ActionEntry::ActionEntry(uint16_t icon, uint8_t detailed, uint8_t targetKind, uint8_t quiet, uint8_t hostile,
                         const char16_t* name, const char16_t* spokenText, const char16_t* thirdText, uint8_t range,
                         uint8_t category, uint8_t valueA, int8_t valueB, uint16_t castTime,
                         const char16_t* description, uint8_t valueC)
    : icon_(icon),
      detailed_(detailed),
      targetKind_(targetKind),
      quiet_(quiet),
      hostile_(hostile),
      range_(range),
      category_(category),
      valueA_(valueA),
      valueB_(valueB),
      castTime_(castTime),
      valueC_(valueC) {
    platform::WCopy(name_, kMaxText + 1, OrEmpty(name));
    platform::WCopy(spokenText_, kMaxText + 1, OrEmpty(spokenText));
    platform::WCopy(thirdText_, kMaxText + 1, OrEmpty(thirdText));
    platform::WCopy(description_, kMaxText + 1, OrEmpty(description));
}

void ActionEntry::GetName(char16_t* out) const { platform::WCopy(out, kMaxText + 1, name_); }

void ActionEntry::GetToolTip(char16_t* out) const { platform::WCopy(out, kMaxText + 1, spokenText_); }

// "1:<A label> A:<B label> B:<category label> <category>:<cast label> <seconds>" then, in the
// detailed layout, ":<C label> C", and four more separators before the description. B is
// shown as its sign-extended 32-bit value read unsigned.
void ActionEntry::GetEstimateText(char16_t* out) const {
    const bool second = detailed_ != 0;
    std::u16string text = u"1:";
    text += Label(second ? kDetailedValueALabel : kValueALabel);
    text += u" " + Unsigned(valueA_) + u":";
    text += Label(second ? kDetailedValueBLabel : kValueBLabel);
    // A value of -1 is shown as 4294967295.
    text += u" " + Unsigned(static_cast<uint32_t>(static_cast<int32_t>(valueB_))) + u":";
    text += Label(second ? kDetailedCategoryLabel : kCategoryLabel);
    text += u" ";
    // Category names are consecutive strings: category 3 reads string 467.
    text += Label(kCategoryStrings + category_);
    text += u":";
    text += Label(second ? kDetailedCastTimeLabel : kCastTimeLabel);
    text += u" " + Seconds(castTime_);
    if (second) {
        text += u":";
        text += Label(kDetailedValueCLabel);
        // Four colons are written before the branch and five in either arm, so the description
        // follows the ninth in both layouts.
        text += u" " + Unsigned(valueC_) + u"::::";
    } else {
        text += u":::::";
    }
    text += description_;
    // The description alone may fill 255 units, so with the fields before it the end of a long one
    // is cut.
    platform::WCopy(out, kMaxText + 1, text);
}
