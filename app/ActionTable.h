// The bound actions of the world's keys: for each of the 71 actions its name (also the profile's
// key name), its default key and AutoChat key, the language text of its label and whether an
// auto-repeated key-down fires it again. The table is fixed in the program; each character's
// copy of the bindings lives in the user profile.
#pragma once

#include <cstdint>

constexpr int kActionCount = 71;

// Modifier mask bits of a binding (the same bits as the input events').
constexpr uint8_t kActionModAlt = 1;
constexpr uint8_t kActionModCtrl = 2;
constexpr uint8_t kActionModShift = 4;

// The actions the program refers to by number; the runs are consecutive.
enum ActionId : int {
    kActionChatInput = 0,
    kActionGroup = 1,
    kActionAttack = 2,
    kActionObjectInfo = 11,
    kActionUserPos = 12,
    kActionOption = 13,
    kActionWorldMap = 14,
    kActionMiniMap = 15,
    kActionTrade = 16,
    kActionUserStatus = 17,     // to 20 ("EquipInven", "SpellSkill", "Community")
    kActionShortcutBar1 = 21,   // to kActionShortcutBar1 + 9 ("ShortcutBar0", slot 9)
    kActionInputChat = 31,
    kActionInputWhisper = 32,
    kActionInputShout = 33,
    kActionInputShoutToGroup = 34,
    kActionInputShoutToGuild = 35,
    kActionEmotion1 = 36,       // to 45 ("Emotion0")
    kActionEmoticon1 = 46,      // to 56 ("Emoticon11")
    kActionOption1 = 57,        // to 68 ("Option12")
    kActionCloseAllDialog = 69,
    kActionCloseAllDialogOrQuit = 70,
};

struct ActionInfo {
    const char16_t* name;
    uint8_t key;
    uint8_t mod;
    uint8_t autoChatKey;
    uint8_t autoChatMod;
    int32_t label;  // language text number, -1 for none
    bool repeatable;
};

// The row of an action 0 to 70; any other number gives a row with no name and no keys.
const ActionInfo& GetActionInfo(int action);
// Whether the action also fires on auto-repeated key-downs (only "Attack" does).
bool IsActionRepeatable(int action);
