// The message kinds' tables: colours, which kinds are alerts and which carry style codes, kinds
// past the table, the player's settings that leave kinds out of the logs, and the chat modes.
#include <gtest/gtest.h>

#include "app/UserProfile.h"
#include "ui/core/MessageTypes.h"

namespace {

// The rows for 18 and 255 expect exactly kind 1's answers: the same colour, no alert, styled.
// Kinds 8, 16 and 17 share that colour and style but are alerts, so a fallback to one of them
// would show only in the alert column.
TEST(MessageTypes, EachKindHasItsColourAlertAndStyleAndLaterKindsAreKindOne) {
    struct Case {
        uint8_t type;
        Color colour;
        bool alert, styled;
    } cases[] = {
        {0, {238, 236, 158, 255}, false, false}, {1, {254, 160, 160, 255}, false, true},
        {8, {254, 160, 160, 255}, true, true},   {11, {62, 184, 0, 255}, false, false},
        {12, {34, 128, 255, 255}, false, false}, {15, {254, 160, 160, 255}, false, true},
        {16, {254, 160, 160, 255}, true, true},  {17, {254, 160, 160, 255}, true, true},
        {18, {254, 160, 160, 255}, false, true}, {255, {254, 160, 160, 255}, false, true},
    };
    for (const Case& c : cases) {
        // Starts zeroed, so a call that wrote nothing would fail the comparison: each expected
        // colour has alpha 255.
        Color colour{};
        MessageTypes::GetTypeColor(c.type, &colour);
        EXPECT_EQ(colour, c.colour) << int{c.type};
        EXPECT_EQ(MessageTypes::IsFilteredType(c.type), c.alert) << int{c.type};
        EXPECT_EQ(MessageTypes::IsStyledType(c.type), c.styled) << int{c.type};
    }
}

TEST(MessageTypes, SettingsLeaveKindsOutOfTheLogs) {
    // Has to run before the profile below is constructed. IsTypeSuppressed takes only the kind and
    // finds the settings by itself.
    EXPECT_FALSE(MessageTypes::IsTypeSuppressed(0)) << "without a profile nothing is left out";
    UserProfile profile(u"in/memory");
    struct Case {
        uint32_t whisper, message;
        bool type0, type1, type17;
    } cases[] = {
        {1, 1, false, false, false},
        {0, 1, true, false, false},
        {1, 0, false, true, false},
    };
    // The same profile is changed between rows, so a setting has to take effect on the next call.
    // In the last row showMessage 0 leaves out kind 1 but not kind 17.
    for (const Case& c : cases) {
        profile.showWhisper = c.whisper;
        profile.showMessage = c.message;
        EXPECT_EQ(MessageTypes::IsTypeSuppressed(0), c.type0);
        EXPECT_EQ(MessageTypes::IsTypeSuppressed(1), c.type1);
        EXPECT_EQ(MessageTypes::IsTypeSuppressed(17), c.type17);
    }
    // The values -2 and 4 are one step beyond the accepted -1 and 3.
    for (const int32_t mode : {-2, -1, 3, 4}) EXPECT_EQ(IsValidChatType(mode), mode == -1 || mode == 3) << mode;
}

}  // namespace
