/*
 * Answers from one constant table how a message kind looks and whether it raises an alert. The
 * colour and flag queries go through Row, which also catches kinds past the table's end;
 * IsTypeSuppressed weighs the alert flag against the player's profile.
 */
#include "ui/core/MessageTypes.h"

#include "app/UserProfile.h"

namespace {

struct TypeRow {
    Color colour;
    bool alert;
    bool styled;
};

constexpr Color kPale{238, 236, 158, 255};
constexpr Color kRose{254, 160, 160, 255};
constexpr Color kGreen{62, 184, 0, 255};
constexpr Color kBlue{34, 128, 255, 255};

// Indexed by kind, so the row order matters: 18 rows for 0 to 17, with the alert flag on 8, 16 and
// 17.
constexpr TypeRow kRows[MessageTypes::kLastType + 1] = {
    {kPale, false, false},  {kRose, false, true},  {kRose, false, true},  {kRose, false, true},
    {kRose, false, true},   {kRose, false, true},  {kRose, false, true},  {kRose, false, true},
    {kRose, true, true},    {kRose, false, true},  {kRose, false, true},  {kGreen, false, false},
    {kBlue, false, false},  {kRose, false, true},  {kRose, false, true},  {kRose, false, true},
    {kRose, true, true},    {kRose, true, true},
};

const TypeRow& Row(uint8_t type) { return kRows[type > MessageTypes::kLastType ? 1 : type]; }

}  // namespace

void MessageTypes::GetTypeColor(uint8_t type, Color* out) {
    if (out) *out = Row(type).colour;
}

bool MessageTypes::IsFilteredType(uint8_t type) { return Row(type).alert; }

bool MessageTypes::IsStyledType(uint8_t type) { return Row(type).styled; }

bool MessageTypes::IsTypeSuppressed(uint8_t type) {
    const UserProfile* profile = UserProfile::Instance();
    if (!profile) return false;
    // Decided before showMessage is read: with showWhisper on and showMessage off, whispers still
    // pass.
    if (type == kWhisper) return profile->showWhisper == 0;
    if (profile->showMessage != 0) return false;
    return !IsFilteredType(type);
}

bool IsValidChatType(int32_t value) { return value >= -1 && value <= 3; }
