/*
 * Looks up the fixed default bindings by action number. Each row carries two key and modifier
 * pairs, the ordinary one and the AutoChat one, so both sets share one numbering. The lookup
 * checks the range and falls back to an empty row, and the repeat test goes through that lookup,
 * so neither reads outside the table. All data is constant, so there is no set-up order to keep.
 */
#include "app/ActionTable.h"

namespace {

// Mask bits, so C | A in a row is 2 | 1 = 3, Ctrl and Alt together.
constexpr uint8_t A = kActionModAlt;
constexpr uint8_t C = kActionModCtrl;

// Virtual-key codes of the default keys.
enum : uint8_t {
    kTab = 0x09, kEnter = 0x0D, kEsc = 0x1B, kSpace = 0x20,
    kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24,
    kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
    kF1 = 0x70, kMinus = 0xBD,
};

// The virtual-key code of a digit or letter equals its (uppercase) ASCII code: Digit(1) is 0x31,
// Digit(0) is 0x30. Only 0 to 9 give a digit key.
constexpr uint8_t Digit(int n) { return static_cast<uint8_t>('0' + n); }
// Function keys are consecutive and n counts from 1: F(12) is 0x70 + 12 - 1 = 0x7B.
constexpr uint8_t F(int n) { return static_cast<uint8_t>(kF1 + n - 1); }

// A row's position is its action number, so the order must match ActionId: ShortcutBar1 is row 21,
// Option1 row 57. A surplus row fails to compile, but a missing one leaves a last row with a null
// name. Within either set no two rows share both key and modifier; AutoChat puts the shortcut bar
// on Ctrl with a digit, so the emotions there take Ctrl and Alt.
constexpr ActionInfo kActions[kActionCount] = {
    {u"ChatInput", 'Z', C, 'Z', C, 1000, false},
    {u"Group", 'X', C, 'X', C, 1001, false},
    {u"Attack", kSpace, 0, kSpace, C, 1002, true},
    {u"Up", kUp, 0, kUp, 0, -1, false},
    {u"UpRight", kPageUp, 0, kPageUp, 0, -1, false},
    {u"Right", kRight, 0, kRight, 0, -1, false},
    {u"RightDown", kPageDown, 0, kPageDown, 0, -1, false},
    {u"Down", kDown, 0, kDown, 0, -1, false},
    {u"DownLeft", kEnd, 0, kEnd, 0, -1, false},
    {u"Left", kLeft, 0, kLeft, 0, -1, false},
    {u"UpLeft", kHome, 0, kHome, 0, -1, false},
    {u"ObjectInfo", 'Q', C, 'Q', C, 1003, false},
    {u"UserPos", 'W', C, 'W', C, 1004, false},
    {u"Option", 'E', C, 'E', C, 1005, false},
    {u"WorldMap", kTab, C, kTab, C, 1006, false},
    {u"MiniMap", kTab, 0, kTab, 0, 1007, false},
    {u"Trade", 'S', A, 'S', A, 1008, false},
    {u"UserStatus", 'A', C, 'A', C, 1009, false},
    {u"EquipInven", 'S', C, 'S', C, 1010, false},
    {u"SpellSkill", 'D', C, 'D', C, 1011, false},
    {u"Community", 'F', C, 'F', C, 1012, false},
    {u"ShortcutBar1", Digit(1), 0, Digit(1), C, 1013, false},
    {u"ShortcutBar2", Digit(2), 0, Digit(2), C, 1014, false},
    {u"ShortcutBar3", Digit(3), 0, Digit(3), C, 1015, false},
    {u"ShortcutBar4", Digit(4), 0, Digit(4), C, 1016, false},
    {u"ShortcutBar5", Digit(5), 0, Digit(5), C, 1017, false},
    {u"ShortcutBar6", Digit(6), 0, Digit(6), C, 1018, false},
    {u"ShortcutBar7", Digit(7), 0, Digit(7), C, 1019, false},
    {u"ShortcutBar8", Digit(8), 0, Digit(8), C, 1020, false},
    {u"ShortcutBar9", Digit(9), 0, Digit(9), C, 1021, false},
    {u"ShortcutBar0", Digit(0), 0, Digit(0), C, 1022, false},
    {u"InputChat", kEnter, 0, kEnter, 0, 1023, false},
    {u"InputWhisper", 'W', A, 'W', A, 1024, false},
    {u"InputShout", 'N', A, 'N', A, 1025, false},
    {u"InputShoutToGroup", 'G', A, 'G', A, 1026, false},
    {u"InputShoutToGuild", 'M', A, 'M', A, 1027, false},
    {u"Emotion1", Digit(1), C, Digit(1), C | A, 1028, false},
    {u"Emotion2", Digit(2), C, Digit(2), C | A, 1029, false},
    {u"Emotion3", Digit(3), C, Digit(3), C | A, 1030, false},
    {u"Emotion4", Digit(4), C, Digit(4), C | A, 1031, false},
    {u"Emotion5", Digit(5), C, Digit(5), C | A, 1032, false},
    {u"Emotion6", Digit(6), C, Digit(6), C | A, 1033, false},
    {u"Emotion7", Digit(7), C, Digit(7), C | A, 1034, false},
    {u"Emotion8", Digit(8), C, Digit(8), C | A, 1035, false},
    {u"Emotion9", Digit(9), C, Digit(9), C | A, 1036, false},
    {u"Emotion0", Digit(0), C, Digit(0), C | A, 1037, false},
    {u"Emoticon1", Digit(1), A, Digit(1), A, 1038, false},
    {u"Emoticon2", Digit(2), A, Digit(2), A, 1039, false},
    {u"Emoticon3", Digit(3), A, Digit(3), A, 1040, false},
    {u"Emoticon4", Digit(4), A, Digit(4), A, 1041, false},
    {u"Emoticon5", Digit(5), A, Digit(5), A, 1042, false},
    {u"Emoticon6", Digit(6), A, Digit(6), A, 1043, false},
    {u"Emoticon7", Digit(7), A, Digit(7), A, 1044, false},
    {u"Emoticon8", Digit(8), A, Digit(8), A, 1045, false},
    {u"Emoticon9", Digit(9), A, Digit(9), A, 1046, false},
    {u"Emoticon10", Digit(0), A, Digit(0), A, 1047, false},
    // The AutoChat set leaves minus to the chat line and takes Insert instead.
    {u"Emoticon11", kMinus, A, kInsert, A, 1048, false},
    {u"Option1", F(1), 0, F(1), 0, 1049, false},
    {u"Option2", F(2), 0, F(2), 0, 1050, false},
    {u"Option3", F(3), 0, F(3), 0, 1051, false},
    {u"Option4", F(4), 0, F(4), 0, 1052, false},
    {u"Option5", F(5), 0, F(5), 0, 1053, false},
    {u"Option6", F(6), 0, F(6), 0, 1054, false},
    {u"Option7", F(7), 0, F(7), 0, 1055, false},
    {u"Option8", F(8), 0, F(8), 0, 1056, false},
    {u"Option9", F(9), 0, F(9), 0, 1057, false},
    {u"Option10", F(10), 0, F(10), 0, 1058, false},
    {u"Option11", F(11), 0, F(11), 0, 1059, false},
    {u"Option12", F(12), 0, F(12), 0, 1060, false},
    {u"CloseAllDialog", kEsc, C, kEsc, C, 1061, false},
    {u"CloseAllDialogOrQuit", kEsc, 0, kEsc, 0, 1062, false},
};

// The name is an empty string, not null, so it can be read like a real row's.
constexpr ActionInfo kNoAction = {u"", 0, 0, 0, 0, -1, false};

}  // namespace

// The reference is to constant static data and stays valid for the whole run.
const ActionInfo& GetActionInfo(int action) {
    if (action < 0 || action >= kActionCount) return kNoAction;
    return kActions[action];
}

// A number outside the table gives false, because the fallback row is not repeatable.
bool IsActionRepeatable(int action) { return GetActionInfo(action).repeatable; }
