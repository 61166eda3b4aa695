/*
 * Checks the action table from two sides: some rows against literal values, and the whole table
 * against rules on names, labels and keys. The rule tests walk the indexes from 0 up to
 * kActionCount, so a new action is covered without a change here, while a moved one also breaks
 * the literal rows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/ActionTable.h"

namespace {

std::u16string Name(int action) { return GetActionInfo(action).name; }

TEST(ActionTable, RowsSpotChecked) {
    struct Row {
        int action;
        const char16_t* name;
        uint8_t key, mod, autoChatKey, autoChatMod;
        int32_t label;
    };
    const Row rows[] = {
        {0, u"ChatInput", 0x5A, 2, 0x5A, 2, 1000},
        {2, u"Attack", 0x20, 0, 0x20, 2, 1002},
        {3, u"Up", 0x26, 0, 0x26, 0, -1},
        {10, u"UpLeft", 0x24, 0, 0x24, 0, -1},
        {14, u"WorldMap", 0x09, 2, 0x09, 2, 1006},
        {15, u"MiniMap", 0x09, 0, 0x09, 0, 1007},
        {16, u"Trade", 0x53, 1, 0x53, 1, 1008},
        {21, u"ShortcutBar1", 0x31, 0, 0x31, 2, 1013},
        {30, u"ShortcutBar0", 0x30, 0, 0x30, 2, 1022},
        {31, u"InputChat", 0x0D, 0, 0x0D, 0, 1023},
        {36, u"Emotion1", 0x31, 2, 0x31, 3, 1028},
        {45, u"Emotion0", 0x30, 2, 0x30, 3, 1037},
        {55, u"Emoticon10", 0x30, 1, 0x30, 1, 1047},
        {56, u"Emoticon11", 0xBD, 1, 0x2D, 1, 1048},
        {57, u"Option1", 0x70, 0, 0x70, 0, 1049},
        {68, u"Option12", 0x7B, 0, 0x7B, 0, 1060},
        {69, u"CloseAllDialog", 0x1B, 2, 0x1B, 2, 1061},
        {70, u"CloseAllDialogOrQuit", 0x1B, 0, 0x1B, 0, 1062},
    };
    // The trace adds the action number to a failure, since the expectations below do not print it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        const ActionInfo& info = GetActionInfo(row.action);
        EXPECT_EQ(std::u16string(info.name), row.name);
        EXPECT_EQ(info.key, row.key);
        EXPECT_EQ(info.mod, row.mod);
        EXPECT_EQ(info.autoChatKey, row.autoChatKey);
        EXPECT_EQ(info.autoChatMod, row.autoChatMod);
        EXPECT_EQ(info.label, row.label);
    }
}

TEST(ActionTable, NamesAreUniqueAndLabelsRunFrom1000) {
    std::set<std::u16string> names;
    for (int a = 0; a < kActionCount; ++a) {
        // insert reports false for a name already in the set, so the failure names the later of
        // two equal actions.
        EXPECT_TRUE(names.insert(Name(a)).second) << a;
        const int32_t label = GetActionInfo(a).label;
        if (a >= 3 && a <= 10) {
            EXPECT_EQ(label, -1) << a;
        } else {
            // The eight actions 3 to 10 have no label and use up no number, so later labels lie 8
            // lower: action 2 has 1002, action 11 has 1003 and action 70 has 1062.
            EXPECT_EQ(label, 1000 + a - (a > 10 ? 8 : 0)) << a;
        }
    }
}

// A key press triggers the lowest-numbered matching action, so a duplicate would silently
// shadow the later action.
TEST(ActionTable, NoKeyServesTwoActionsWithinOneSet) {
    // The two sets are kept apart because a pair may recur across them: 0x31 with mod 2 is
    // Emotion1 in the normal set and ShortcutBar1 in the AutoChat set.
    std::set<std::pair<int, int>> normal, autoChat;
    for (int a = 0; a < kActionCount; ++a) {
        const ActionInfo& info = GetActionInfo(a);
        EXPECT_TRUE(normal.insert({info.key, info.mod}).second) << "normal " << a;
        EXPECT_TRUE(autoChat.insert({info.autoChatKey, info.autoChatMod}).second) << "AutoChat " << a;
    }
}

TEST(ActionTable, OnlyAttackRepeats) {
    // The range runs one past the table at both ends: an index outside it must give false, and an
    // empty name below.
    for (int a = -1; a <= kActionCount; ++a) EXPECT_EQ(IsActionRepeatable(a), a == kActionAttack) << a;
    EXPECT_EQ(Name(-1), u"");
    EXPECT_EQ(Name(kActionCount), u"");
}

}  // namespace
