// One action (skill or spell) of the player: what its list cell shows, how it is aimed and sent,
// and the detail text of its estimate window.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>
#include <string_view>

#include "app/LObject.h"

// What the server's help text of an action adds to it: colon-separated fields, of which the
// second, third and fourth are numbers and everything after the eighth ':' (further ':'
// included) is the action's description.
struct ActionHelp {
    // The fields after the first, second and third ':' read as decimal numbers (only the low
    // eight bits kept); 0 when a field is missing.
    uint8_t numbers[3] = {};
    // Empty when there are fewer than eight ':'.
    std::u16string extra;

    static ActionHelp Read(std::u16string_view help);
};

class ActionEntry : public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxText = 255;
    // Bit 0 of `quiet`: the spoken text is not said when the action is used.
    static constexpr uint8_t kQuietBit = 0x01;
    // Labels of the detail text; the category's name is kCategoryStrings + category.
    static constexpr int kCategoryLabel = 263;
    static constexpr int kValueALabel = 265;
    static constexpr int kValueBLabel = 266;
    static constexpr int kCastTimeLabel = 267;
    static constexpr int kDetailedCategoryLabel = 273;
    static constexpr int kDetailedValueALabel = 275;
    static constexpr int kDetailedValueBLabel = 276;
    static constexpr int kDetailedCastTimeLabel = 278;
    static constexpr int kDetailedValueCLabel = 279;
    static constexpr int kCategoryStrings = 464;

    // Texts are cut to 255 characters.
    ActionEntry(uint16_t icon, uint8_t detailed, uint8_t targetKind, uint8_t quiet, uint8_t hostile,
                const char16_t* name, const char16_t* spokenText, const char16_t* thirdText, uint8_t range,
                uint8_t category, uint8_t valueA, int8_t valueB, uint16_t castTime, const char16_t* description,
                uint8_t valueC);

    // Outputs are buffers of at least 256 units.
    void GetName(char16_t* out) const;
    // The spoken text.
    void GetToolTip(char16_t* out) const;
    uint16_t GetIcon() const { return icon_; }
    // Colon-separated fields for the estimate window; the first layout, or the second when the
    // action is detailed. The cast time reads in seconds with one decimal and a point, whatever
    // the process's locale.
    void GetEstimateText(char16_t* out) const;

    uint8_t GetDetailed() const { return detailed_; }
    // 1, 3, 4, 6, 7 ask an argument in a dialog; 2 a target object; 5 none; 8 armed for the next
    // click; 9 a target tile.
    uint8_t GetTargetKind() const { return targetKind_; }
    uint8_t GetQuiet() const { return quiet_; }
    // 1: aimed at a human character only with Alt.
    uint8_t GetHostile() const { return hostile_; }
    const char16_t* GetSpokenText() const { return spokenText_; }
    const char16_t* GetThirdText() const { return thirdText_; }
    const char16_t* GetDescription() const { return description_; }
    // Tiles, as the larger of the two axis distances.
    uint8_t GetRange() const { return range_; }
    uint8_t GetCategory() const { return category_; }
    uint8_t GetValueA() const { return valueA_; }
    int8_t GetValueB() const { return valueB_; }
    // Milliseconds; 0 acts at once.
    uint16_t GetCastTime() const { return castTime_; }
    uint8_t GetValueC() const { return valueC_; }

private:
    uint16_t icon_;
    uint8_t detailed_;
    uint8_t targetKind_;
    uint8_t quiet_;
    uint8_t hostile_;
    char16_t name_[kMaxText + 1] = {};
    char16_t spokenText_[kMaxText + 1] = {};
    char16_t thirdText_[kMaxText + 1] = {};
    char16_t description_[kMaxText + 1] = {};
    uint8_t range_;
    uint8_t category_;
    uint8_t valueA_;
    int8_t valueB_;
    uint16_t castTime_;
    uint8_t valueC_;
};
