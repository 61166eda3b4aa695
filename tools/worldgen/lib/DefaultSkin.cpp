#include "tools/worldgen/lib/DefaultSkin.h"

#include <string>
#include <utility>

#include "tools/worldgen/lib/DialogDress.h"
#include "tools/worldgen/lib/ScrollBarSprite.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "ui/dialogs/GameHolders.h"

namespace worldgen {

namespace {

enum Type : uint8_t {
    kButton = 0,
    kEdit = 1,
    kStatic = 2,
    kCheckBox = 3,
    kImage = 4,
    kEquipSlot = 5,
    kBarGraph = 6,
    kScrollable = 8,
    kSlider = 7,
    kRadio = 10,
    kRadioItem = 11,
    kPaneScroller = 12,
    kCustom = 13,
    kStretchLabel = 16,
};

constexpr int32_t kButtonW = 96;
constexpr int32_t kButtonH = 24;
constexpr int32_t kEditH = 18;

// The holder of each kind; the front-end holders are fixed by their dialogs.
int16_t HolderOf(int kind) {
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 11: case 12: case 13: case 14: return 7;
    case 27: return 17;
    case 28: return 18;
    case 2: return 2;
    // The side sheets share their place right of the map; the gauges, the shortcut bar and the
    // experience bar stand at the screen's edges.
    case 3: case 4: case 5: case 6: return 3;
    case 7: case 9: case 10: return 4;
    case 8: return 5;
    // The left strip, and the conversation's dialogs in the middle of the screen.
    case 15: case 16: case 17: case 18: case 19: return 8;
    case 25: return 15;
    case 29: return 21;
    // The community menu stands under the right strip; its lists each alone in a holder of
    // their own, since a list hidden in the menu's holder would hide the menu with it.
    case 30: return 20;
    case 31: case 32: case 33: return 22;
    // The personal shop in the middle of the screen.
    case 34: return 9;
    // The exchange in the middle of the screen, clear of the chat and the inventory it serves.
    case 21: return 19;
    case 35: return 11;
    // The character information and its legend slide in, one at a time, at the middle place.
    case 20: return 14;
    case 24: return 10;
    // The count prompt stands alone in its full-screen modal holder.
    case 22: return 12;
    // The money input alike, in its own.
    case 26: return 16;
    // The options, modal and centred over the game.
    case 23: return 13;
    default: return static_cast<int16_t>(9 + (kind - 16) % 8);
    }
}

// What a record draws, for the sprite of its kind.
struct Control {
    SkinControlDesc record;
    std::string caption;  // buttons, and captions drawn on image controls
    int frames = 1;       // image controls
    bool curtain = false; // an image control that opens like a curtain over what lies beneath
    bool slide = false;   // an image control whose frames rise from its bottom, the last whole
    uint16_t fill = 0;    // bar graphs: the colour of the full bar
    bool outline = false; // an image control that is only its edge, round a bar's extent
    bool cornered = false; // a panel whose corners are cut away (transparent)
    bool face = false;    // a custom record drawn as a button with its caption
};

Control Make(uint8_t type, int32_t top, int32_t left, int32_t h, int32_t w, std::string caption = {}, int frames = 1) {
    Control c;
    c.record.type = type;
    c.record.top = static_cast<int16_t>(top);
    c.record.left = static_cast<int16_t>(left);
    c.record.bottom = static_cast<int16_t>(top + h);
    c.record.right = static_cast<int16_t>(left + w);
    c.caption = std::move(caption);
    c.frames = frames;
    return c;
}

Control Button(int32_t top, int32_t left, std::string caption) { return Make(kButton, top, left, kButtonH, kButtonW, std::move(caption)); }
Control Edit(int32_t top, int32_t left, int32_t w) { return Make(kEdit, top, left, kEditH, w); }
Control Label(int32_t top, int32_t left, int32_t w) { return Make(kStatic, top, left, kEditH, w); }
Control Panel(int32_t top, int32_t left, int32_t h, int32_t w, int frames = 1) { return Make(kImage, top, left, h, w, {}, frames); }
Control Caption(int32_t top, int32_t left, int32_t w, std::string text) { return Make(kImage, top, left, kButtonH, w, std::move(text)); }
Control Curtain(int32_t top, int32_t left, int32_t h, int32_t w, int frames) {
    Control c = Make(kImage, top, left, h, w, {}, frames);
    c.curtain = true;
    return c;
}

Control Custom(int32_t top, int32_t left, int32_t h, int32_t w) { return Make(kCustom, top, left, h, w); }
Control Bar(int32_t top, int32_t left, int32_t h, int32_t w, uint16_t fill) {
    Control c = Make(kBarGraph, top, left, h, w);
    c.fill = fill;
    return c;
}

Control Outline(int32_t top, int32_t left, int32_t h, int32_t w) {
    Control c = Make(kImage, top, left, h, w);
    c.outline = true;
    return c;
}

// A custom record that the dialog makes a button of, with a face of its own.
Control FacedCustom(int32_t top, int32_t left, int32_t h, int32_t w, std::string caption) {
    Control c = Make(kCustom, top, left, h, w, std::move(caption));
    c.face = true;
    return c;
}

Control CorneredPanel(int32_t top, int32_t left, int32_t h, int32_t w) {
    Control c = Panel(top, left, h, w);
    c.cornered = true;
    return c;
}

// A centred panel of controls: the dialog's own coordinates start at the panel's corner.
struct Layout {
    int16_t x = 0, y = 0;
    std::vector<Control> controls;
};

// One layout function per dialog kind; a kind without a row in kLayouts has a holder and no
// controls.
// The main menu; 4 to 10 the change-password page
Layout MainMenuLayout() {
    Layout l;
    l.x = 300, l.y = 280;
    l.controls = {Button(0, 52, "NEW"), Button(34, 52, "LOGIN"), Button(68, 52, "SERVER"), Button(102, 52, "PASSWORD"),
                  Panel(140, 0, 150, 200), Edit(150, 60, 130), Edit(174, 60, 130), Edit(198, 60, 130),
                  Edit(222, 60, 130), Button(256, 0, "CHANGE"), Button(256, 104, "CANCEL")};
    return l;
}

// The login dialog; 0, 1 videos; 6 to 13 the change-password page
Layout LoginLayout() {
    Layout l;
    l.x = 250, l.y = 180;
    l.controls = {Make(kCustom, 0, 0, 120, 300), Make(kCustom, 0, 0, 120, 300), Edit(132, 100, 150),
                  Edit(156, 100, 150), Button(186, 44, "LOGIN"), Button(186, 160, "CANCEL"),
                  Button(216, 102, "PASSWORD"), Panel(250, 0, 130, 300), Edit(258, 100, 150), Edit(282, 100, 150),
                  Edit(306, 100, 150), Edit(330, 100, 150), Button(354, 44, "CHANGE"), Button(354, 160, "CANCEL")};
    return l;
}

// Hair style and colour; 1 to 4 the arrows, 5 and 6 what they change
Layout HairStyleLayout() {
    Layout l;
    l.x = 590, l.y = 200;
    l.controls = {Panel(0, 0, 120, 200), Make(kButton, 20, 10, kButtonH, 40, "<"), Make(kButton, 20, 150, kButtonH, 40, ">"),
                  Make(kButton, 70, 10, kButtonH, 40, "<"), Make(kButton, 70, 150, kButtonH, 40, ">"),
                  Caption(20, 55, 90, "STYLE"), Caption(70, 55, 90, "COLOUR")};
    return l;
}

// The account form: 4 the club question (its two items are parts 1 and 2), 5 and 10 custom texts, 8 and
// 9 the notes of the pages without and with a club account, 11 to 13 the names of the fields
Layout AccountFormLayout() {
    Layout l;
    l.x = 200, l.y = 120;
    l.controls = {Panel(0, 0, 300, 320, 11), Edit(40, 120, 170), Edit(70, 120, 170), Edit(100, 120, 170),
                  Make(kRadio, 170, 20, kButtonH, 136, "CLUB ACCOUNT"), Make(kRadioItem, 170, 164, kButtonH, 136, "NO ACCOUNT"),
                  Make(kCustom, 140, 20, kEditH, 280), Button(250, 40, "OK"), Button(250, 184, "CANCEL"),
                  Make(kImage, 140, 20, kButtonH, 280, "NO CLUB ACCOUNT"), Make(kImage, 140, 20, kButtonH, 280, "CLUB ACCOUNT"),
                  Make(kCustom, 176, 20, kEditH, 280), Make(kImage, 40, 20, kEditH, 90, "USER ID"),
                  Make(kImage, 70, 20, kEditH, 90, "PASSWORD"), Make(kImage, 100, 20, kEditH, 90, "AGAIN")};
    return l;
}

// Body shapes; 2 the opening, drawn over the shapes until it has opened
Layout BodyShapesLayout() {
    Layout l;
    l.x = 10, l.y = 200;
    l.controls = {Make(kCustom, 20, 10, 160, 80), Make(kCustom, 20, 100, 160, 80), Curtain(0, 0, 200, 190, 6)};
    return l;
}

// The club service.
Layout ClubServiceLayout() {
    Layout l;
    l.x = 220, l.y = 150;
    l.controls = {Panel(0, 0, 260, 360, 11), Button(210, 60, "OK"),     Button(210, 204, "CANCEL"),
                  Label(20, 20, 320),        Button(210, 60, "REGISTER"), Button(210, 204, "BACK"),
                  Label(60, 20, 100),        Edit(60, 130, 200),        Edit(90, 130, 200),
                  Label(20, 20, 320),        Make(kStatic, 50, 20, 140, 320)};
    return l;
}

// The server selection; 3 to 5 hover animations, 6 the busy indicator (the dialog makes it play
// Basic.dat entry 19)
Layout ServerSelectionLayout() {
    Layout l;
    l.x = 200, l.y = 100;
    l.controls = {Button(360, 60, "CONNECT"), Button(360, 244, "QUIT"), Make(kScrollable, 20, 20, 320, 360),
                  Panel(20, 390, 40, 10), Panel(70, 390, 40, 10), Panel(120, 390, 40, 10),
                  Make(kCustom, 356, 186, 32, 32), Panel(0, 0, 12, 400)};
    return l;
}

// The terms.
Layout TermsLayout() {
    Layout l;
    l.x = 150, l.y = 90;
    // 3: the agree animation, one frame per step of its run (the last steps keep the last frame)
    l.controls = {Make(kScrollable, 0, 0, 360, 500), Button(380, 130, "AGREE"), Button(380, 274, "REFUSE"),
                  Panel(380, 0, 24, 100, 26)};
    return l;
}

// The chat window, in holder 5 at the screen's bottom: 0 the history's background (four frames
// of a slide, the last the whole), 1 the history, 2 the four mode buttons (say, group, channel,
// whisper), then the target box (4) and the chat line (3), left to right on the row below.
Layout ChatLayout() {
    Layout l;
    l.x = 126, l.y = 0;
    Control background = Panel(0, 0, 105, 432, 4);
    background.slide = true;
    l.controls = {background,
                  Make(kScrollable, 0, 0, 105, 432),
                  Make(kRadio, 110, 3, 24, 20, "S"),
                  Make(kRadioItem, 110, 23, 24, 20, "G"),
                  Make(kRadioItem, 110, 43, 24, 20, "C"),
                  Make(kRadioItem, 110, 63, 24, 20, "W"),
                  Make(kEdit, 112, 184, 21, 248),
                  Make(kEdit, 112, 84, 21, 100)};
    return l;
}

// The right icon strip, in holder 2 at the screen's top right: 0 an animation that moves on
// while the strip is drawn, 1 its frame, 2 to 4 the side dialogs' toggles (status, inventory,
// skills), 5 the community menu, 6 the options.
Layout RightIconsLayout() {
    Layout l;
    l.x = 0, l.y = 0;
    l.controls = {Panel(2, 2, 32, 28, 8),
                  Panel(0, 0, 36, 32),
                  Make(kCheckBox, 6, 34, 24, 28, "ST"),
                  Make(kCheckBox, 6, 64, 24, 28, "IN"),
                  Make(kCheckBox, 6, 94, 24, 28, "SK"),
                  Make(kButton, 6, 124, 24, 26, "CO"),
                  Make(kButton, 6, 152, 24, 26, "OP")};
    return l;
}

// The left icon strip, in holder 8 at the top left: 1 shows and hides the object information.
Layout LeftIconsLayout() {
    Layout l;
    l.x = 0, l.y = 0;
    l.controls = {Make(kImage, 0, 0, 18, 60, "INFO"), Make(kButton, 0, 60, 18, 60, "PANEL")};
    return l;
}

// The object information, in holder 15 (moved to (15, 19)): 0 its frame, 1 the picture, 2 and
// 6 the object gauges and 7 the wear gauge (at one place: one shows at a time), 3 the cover
// over the picture (frame 0 closed), 4 an item's count over the cover, 5 the translucent band
// behind the name, 8 the name, centred on its origin.
Layout ObjectInfoLayout() {
    Layout l;
    l.x = 0, l.y = 0;
    l.controls = {Panel(0, 0, 120, 200),
                  Make(kCustom, 6, 6, 72, 64),
                  Bar(30, 76, 12, 116, Rgb565(220, 50, 50)),
                  Curtain(6, 6, 72, 64, 6),
                  Make(kStatic, 58, 6, kEditH, 62),
                  Panel(88, 2, 30, 196),
                  Bar(30, 76, 12, 116, Rgb565(60, 100, 240)),
                  Bar(30, 76, 12, 116, Rgb565(230, 200, 60)),
                  Make(kStretchLabel, 92, 100, 22, 96)};
    return l;
}

// The map-name banner, in holder 21: 0 the name, centred on its origin near the top middle.
Layout MapNameLayout() {
    Layout l;
    l.x = 320, l.y = 50;
    l.controls = {Make(kStretchLabel, 0, 0, 30, 90)};
    return l;
}

// The status sheet, in holder 3 right of the map: 0 the background (the rows' labels drawn on
// it), 1 the level, 2 the signed grade, 3 the title, 4 the bonus label, 5 to 9 the abilities
// (1, 4, 2, 3, 5), 10 the experience, 11 and 12 two values, 13 to 15 hit, mana and stamina, 16
// the name, 17 to 21 the raise buttons beside the abilities, 22 the bonus points, 23 the job, 24
// the status text, 25 the job's emblem. The state animation plays in its top-left corner.
Layout StatusLayout() {
    Layout l;
    l.x = 0, l.y = 40;
    constexpr int32_t kRow = 24;
    constexpr int32_t kNumberH = 14;
    std::vector<Control> c = {Panel(0, 0, 356, 383), Custom(86, 110, kNumberH, 70), Custom(86, 290, kNumberH, 70),
                              Caption(8, 10, 100, "STATUS"), Caption(306, 10, 80, "BONUS")};
    for (int i = 0; i < 5; ++i) c.push_back(Custom(116 + i * kRow, 110, kNumberH, 60));
    for (int i = 0; i < 3; ++i) c.push_back(Custom(116 + i * kRow, 290, kNumberH, 80));
    for (int i = 0; i < 3; ++i) c.push_back(Custom(242 + i * kRow, 110, kNumberH, 150));
    c.push_back(Label(8, 193, 180));
    for (int i = 0; i < 5; ++i) c.push_back(Make(kButton, 113 + i * kRow, 180, 20, 22, "+"));
    c.push_back(Custom(311, 110, kNumberH, 40));
    c.push_back(Label(36, 193, 180));
    c.push_back(Label(334, 10, 363));
    c.push_back(Panel(37, 170, 16, 16));
    l.controls = std::move(c);
    return l;
}

// The gauges, in holder 4 at the screen's left edge above the chat: 0 to 2 the bars of hit,
// mana and stamina, 3 to 5 their numbers under them, 6 to 8 the bars' edges.
Layout GaugesLayout() {
    Layout l;
    l.x = 0, l.y = 430;
    l.controls = {Bar(4, 10, 14, 100, Rgb565(220, 50, 50)), Bar(38, 10, 14, 100, Rgb565(60, 100, 240)),
                  Bar(72, 10, 14, 100, Rgb565(60, 200, 80)), Custom(20, 10, 14, 100), Custom(54, 10, 14, 100),
                  Custom(88, 10, 14, 100), Outline(3, 9, 16, 102), Outline(37, 9, 16, 102), Outline(71, 9, 16, 102)};
    return l;
}

// The experience bar, in holder 4 along the bottom right: 0 the bar, 1 the group button, 2 the
// percentage over the bar, 3 the bar's edge.
Layout ExpBarLayout() {
    Layout l;
    l.x = 600, l.y = 577;
    l.controls = {Bar(5, 3, 14, 148, Rgb565(230, 200, 60)), Make(kButton, 1, 156, 21, 42, "GROUP"),
                  Custom(5, 3, 14, 148), Outline(4, 2, 16, 150)};
    return l;
}

// The shortcut bar, in holder 4 along the bottom between the gauges and the experience bar: 0
// its frame, 1 the cells' backing, 2 to 6 the chat buttons at one place (the log shown, group,
// channel, say, whisper), 7 one more toggle beside them, 8 the ten cells.
Layout ShortcutLayout() {
    Layout l;
    l.x = 120, l.y = 570;
    l.controls = {Panel(0, 0, 30, 480),
                  Panel(0, 90, 30, 381),
                  Make(kCheckBox, 3, 3, 24, 24, "L"),
                  Make(kCheckBox, 3, 3, 24, 24, "G"),
                  Make(kCheckBox, 3, 3, 24, 24, "C"),
                  Make(kCheckBox, 3, 3, 24, 24, "S"),
                  Make(kCheckBox, 3, 3, 24, 24, "W"),
                  Make(kCheckBox, 3, 33, 24, 24, "T"),
                  Custom(0, 90, 30, 381)};
    return l;
}

// The community menu, in holder 20 under the right strip: 1 to 6 open the guild list of kind
// 0, the friend list, the user list and the guild lists of kinds 2, 1 and 3.
Layout CommunityMenuLayout() {
    Layout l;
    l.x = 0, l.y = 40;
    constexpr int32_t kW = 66;
    l.controls = {Panel(0, 0, 60, 213),
                  Make(kButton, 4, 4, kButtonH, kW, "GUILD"),
                  Make(kButton, 4, 74, kButtonH, kW, "FRIENDS"),
                  Make(kButton, 4, 144, kButtonH, kW, "USERS"),
                  Make(kButton, 32, 4, kButtonH, kW, "CH2"),
                  Make(kButton, 32, 74, kButtonH, kW, "CH1"),
                  Make(kButton, 32, 144, kButtonH, kW, "CH3")};
    return l;
}

// The community lists, each alone in holder 22, under the menu and clear of the group panel.
constexpr int16_t kListX = 587, kListY = 104;
constexpr int32_t kListW = 213, kListH = 292;
constexpr int32_t kListRowsTop = 26, kListRowsH = 200;

// The friend list: 1 add, 2 remove, 3 the option switch, 4 whisper, 5 the switch's note, 6 the
// title, 7 the list.
Layout FriendListLayout() {
    Layout l;
    l.x = kListX, l.y = kListY;
    l.controls = {Panel(0, 0, kListH, kListW),
                  Make(kButton, 232, 6, kButtonH, 64, "ADD"),
                  Make(kButton, 232, 74, kButtonH, 64, "REMOVE"),
                  Make(kCheckBox, 262, 6, kButtonH, 96, "OPTION"),
                  Make(kButton, 232, 142, kButtonH, 64, "WHISPER"),
                  Label(265, 108, 98),
                  Label(4, 8, 197),
                  Make(kScrollable, kListRowsTop, 6, kListRowsH, 201)};
    return l;
}

// The guild member list: 1 whisper, 2 the title, 3 the list.
Layout GuildListLayout() {
    Layout l;
    l.x = kListX, l.y = kListY;
    l.controls = {Panel(0, 0, kListH, kListW), Make(kButton, 232, 142, kButtonH, 64, "WHISPER"), Label(4, 8, 197),
                  Make(kScrollable, kListRowsTop, 6, kListRowsH, 201)};
    return l;
}

// The user list: 1 the title, 2 the list, 3 the option switch, 4 refresh, 5 whisper.
Layout UserListLayout() {
    Layout l;
    l.x = kListX, l.y = kListY;
    l.controls = {Panel(0, 0, kListH, kListW),
                  Label(4, 8, 197),
                  Make(kScrollable, kListRowsTop, 6, kListRowsH, 201),
                  Make(kCheckBox, 262, 6, kButtonH, 96, "OPTION"),
                  Make(kButton, 232, 6, kButtonH, 64, "REFRESH"),
                  Make(kButton, 232, 142, kButtonH, 64, "WHISPER")};
    return l;
}

// The inventory, in holder 3 in the side dialogs' place: 0 its frame, 1 the item grid (eight
// cells of 33 and the bar), 2 to 17 the equipment slots in two rows, 18 to 31 the status numbers
// in two columns, 32 the money button (Basic.dat entry 5's size).
Layout InventoryLayout() {
    Layout l;
    l.x = 0, l.y = 40;
    std::vector<Control> c = {Panel(0, 0, 356, 383), Make(kScrollable, 226, 10, 102, 8 * 33 + kScrollBarWidth)};
    for (int i = 0; i < 16; ++i) c.push_back(Make(kEquipSlot, 28 + (i / 8) * 44, 10 + (i % 8) * 44, 40, 40));
    for (int i = 0; i < 14; ++i) c.push_back(Custom(120 + (i % 7) * 15, 10 + (i / 7) * 190, 14, 150));
    c.push_back(Custom(332, 10, kMoneyButtonHeight, kMoneyButtonWidth));
    l.controls = std::move(c);
    return l;
}

// The skills and spells, in the side sheets' place: 0 its frame, 1 and 2 the two pages' lists on
// one rectangle (one shown at a time), 3 and 4 the page tabs; the state picture stands top left.
Layout SkillSpellLayout() {
    Layout l;
    l.x = 0, l.y = 40;
    l.controls = {Panel(0, 0, 356, 383), Make(kScrollable, 90, 10, 256, 363), Make(kScrollable, 90, 10, 256, 363),
                  Make(kRadio, 40, 140, kButtonH, 100, "SKILLS"), Make(kRadioItem, 40, 250, kButtonH, 100, "SPELLS")};
    return l;
}

// The count prompt, near the middle of modal holder 12: 0 its frame, 1 OK, 2 Cancel, 3 the
// question, 4 the count, 5 the item's picture (the dialog's own custom control).
Layout CountPromptLayout() {
    Layout l;
    l.x = 270, l.y = 235;
    l.controls = {Panel(0, 0, 130, 260), Button(92, 20, "OK"), Button(92, 144, "CANCEL"), Label(20, 60, 180),
                  Edit(52, 60, 120), Custom(16, 16, 34, 34)};
    return l;
}

// The money input, in the count prompt's place in its own modal holder (16): 1 OK, 2 Cancel, 3
// the amount, 4 the prompt, 5 the money's picture.
Layout MoneyInputLayout() {
    Layout l = CountPromptLayout();
    std::swap(l.controls[3], l.controls[4]);
    return l;
}

// The conversation's dialogs stand in the middle, clear of the frame and the side dialogs. The
// links' dialog at (120, 145): 0 its frame, 1 and 2 close, 3 the text, with room under it for
// the answer links.
Layout ConversationLinksLayout() {
    Layout l;
    l.x = 120, l.y = 145;
    l.controls = {Panel(0, 0, 175, 240), Button(147, 72, "CLOSE"), Make(kButton, 4, 214, 20, 22, "X"),
                  Make(kStatic, 28, 10, 60, 220)};
    return l;
}

// The item lists, in the links' place: 0 the frame, 1 the list, 2 confirm, 3 close, 4 the text;
// the NPC's wares add 5 the number's caption and 6 the selected ware's number.
Layout ConversationWaresLayout() {
    Layout l;
    l.x = 120, l.y = 145;
    l.controls = {Panel(0, 0, 175, 240),          Make(kScrollable, 36, 10, 86, 220), Button(147, 20, "OK"),
                  Button(147, 124, "CLOSE"),      Make(kStatic, 6, 10, 26, 220),      Make(kImage, 126, 10, 18, 90, "NUMBER"),
                  Label(126, 110, 120)};
    return l;
}

Layout ConversationOwnItemsLayout() {
    Layout l = ConversationWaresLayout();
    l.controls.resize(5);
    return l;
}

// The input, under the links' place: 0 the frame, 1 send, 2 put away, 3 the text, 4 the line.
Layout ConversationInputLayout() {
    Layout l;
    l.x = 120, l.y = 325;
    l.controls = {Panel(0, 0, 80, 240), Button(52, 20, "SEND"), Button(52, 124, "CANCEL"), Label(6, 10, 220),
                  Edit(28, 10, 220)};
    return l;
}

// The options, in modal holder 13 over the middle of the screen: 1 OK, 2 Cancel, 3 to 10 the
// boxes (whisper, shout and message display, effects, the server's switches A, C and B,
// translucency; A, B, C read down the right column), 11 and 12 the effect and music volumes.
Layout OptionLayout() {
    Layout l;
    l.x = 240, l.y = 160;
    constexpr int32_t kBoxW = 136;
    const auto box = [](int32_t row, int32_t column, const char* caption) {
        return Make(kCheckBox, 16 + row * 30, 16 + column * 152, kButtonH, kBoxW, caption);
    };
    l.controls = {Panel(0, 0, 280, 320),
                  Button(240, 40, "OK"),
                  Button(240, 184, "CANCEL"),
                  box(0, 0, "WHISPER"),
                  box(1, 0, "SHOUT"),
                  box(2, 0, "MESSAGE"),
                  box(3, 0, "EFFECTS"),
                  box(0, 1, "SWITCH A"),
                  box(2, 1, "SWITCH C"),
                  box(1, 1, "SWITCH B"),
                  box(3, 1, "TRANSLUCENT"),
                  Make(kSlider, 150, 90, 20, 210),
                  Make(kSlider, 190, 90, 20, 210)};
    return l;
}

// The personal shop, in the middle of the screen clear of the frame, the chat and the inventory
// it sells from: 0 its frame, 1 Confirm, 2 Close, 3 the item's name, 4 its description, 5 the
// price, 6 the four cells in a column (the dialog's own custom control).
Layout TradeLayout() {
    Layout l;
    l.x = 120, l.y = 145;
    l.controls = {Panel(0, 0, 260, 240),           Button(226, 16, "CONFIRM"),
                  Button(226, 128, "CLOSE"),       Label(12, 60, 168),
                  Make(kScrollable, 40, 60, 120, 168), Edit(172, 60, 120),
                  Custom(12, 12, 3 * 33 + 32, 32)};
    return l;
}

// The protector panel, in holder 11 (moved by (-40, 0)) in the middle place left of the player's
// character: 0 and 1 the full and the compact background (corners cut away), 2 close, 3 and 4
// the layout switches, 5 the life gauge, 6 the text, 7 the number, 8 the target, 9 the three
// behaviours, 10 the request, 11 the command panel's opener, 12 and 13 two inert buttons, 14 the
// command panel beside the background and 15 to 18 its commands.
Layout ProtectorLayout() {
    Layout l;
    l.x = 160, l.y = 145;
    constexpr int32_t kRowH = 22;
    constexpr int32_t kPanelLeft = 174;
    l.controls = {CorneredPanel(0, 0, 130, 170),
                  CorneredPanel(0, 0, 48, 170),
                  Make(kButton, 4, 146, 20, 20, "X"),
                  Make(kButton, 4, 122, 20, 20, "C"),
                  Make(kButton, 4, 122, 20, 20, "F"),
                  Bar(30, 10, 12, 150, Rgb565(220, 50, 50)),
                  Label(5, 10, 52),
                  Label(5, 64, 26),
                  FacedCustom(52, 10, kRowH, 72, "TARGET"),
                  Make(kRadio, 78, 10, kRowH, 46, "B1"),
                  Make(kRadioItem, 78, 62, kRowH, 46, "B2"),
                  Make(kRadioItem, 78, 114, kRowH, 46, "B3"),
                  FacedCustom(52, 88, kRowH, 72, "REQUEST"),
                  FacedCustom(4, 92, 20, 26, ">"),
                  FacedCustom(104, 10, kRowH, 72, "I"),
                  FacedCustom(104, 88, kRowH, 72, "II"),
                  FacedCustom(0, kPanelLeft, 116, 64, ""),
                  FacedCustom(6, kPanelLeft + 4, kRowH, 56, "ONE"),
                  FacedCustom(34, kPanelLeft + 4, kRowH, 56, "TWO"),
                  FacedCustom(62, kPanelLeft + 4, kRowH, 56, "THREE"),
                  FacedCustom(90, kPanelLeft + 4, kRowH, 56, "FOUR")};
    return l;
}

// The exchange, in holder 19 in the middle of the screen: 0 the partner's state (frame 1
// waiting, 0 confirmed), 1 confirm, 2 cancel, 3 the partner's name, 4 the player's, 5 and 6 the
// partner's and the player's items (3 x 3 cells of 33 px), 7 the partner's money, 8 the player's,
// 9 the waiting animation (two frames), 10 the partner's confirmed mark, 11 the chat line.
Layout ExchangeLayout() {
    Layout l;
    l.x = 120, l.y = 125;
    constexpr int32_t kCells = 3 * 33 - 1;
    // The chat line runs the table's width below both lists: a line holds what fits its width.
    l.controls = {Panel(0, 0, 260, 240, 2),
                  Button(168, 136, "CONFIRM"),
                  Button(196, 136, "CANCEL"),
                  Label(4, 10, 150),
                  Label(122, 10, 150),
                  Custom(22, 10, kCells, kCells),
                  Custom(140, 10, kCells, kCells),
                  Label(24, 120, 110),
                  Edit(142, 120, 110),
                  Panel(50, 120, 24, 40, 2),
                  Panel(50, 170, 24, 30),
                  Edit(240, 10, 220)};
    return l;
}

// The character information and its legend, in holders 14 and 10 (moved by (0, 13)), at the
// middle place clear of the left strip, the object information and the chat.
constexpr int16_t kMiddleX = 120, kMiddleY = 132;
constexpr int32_t kMiddleW = 240, kMiddleH = 260;

// The character information: 0 its frame, 1 to 16 the worn pieces in two rows, 17 the server's
// text, 18 the name, 19 the group switch, 20 the job, 21 the legend, 22 the exchange switch, 23
// the job's emblem. The posture plays in the top-left corner.
Layout HumanInfoLayout() {
    Layout l;
    l.x = kMiddleX, l.y = kMiddleY;
    constexpr int32_t kCell = 28;
    std::vector<Control> c = {Panel(0, 0, kMiddleH, kMiddleW)};
    for (int i = 0; i < 16; ++i) c.push_back(Make(kEquipSlot, 140 + (i / 8) * (kCell + 2), 4 + (i % 8) * (kCell + 1), kCell, kCell));
    c.push_back(Label(100, 10, 220));
    c.push_back(Label(2, 10, 220));
    c.push_back(Make(kCheckBox, 216, 6, kButtonH, 72, "GROUP"));
    c.push_back(Label(30, 128, 104));
    c.push_back(Make(kButton, 216, 162, kButtonH, 72, "LEGEND"));
    c.push_back(Make(kCheckBox, 216, 84, kButtonH, 72, "TRADE"));
    c.push_back(Panel(30, 106, 16, 16));
    l.controls = std::move(c);
    return l;
}

// The legend: 0 its frame (frame 0 the first page, 1 the second), 1 the lines, 2 back, 3 close,
// 4 and 5 the pages' tabs beside the posture.
Layout LegendLayout() {
    Layout l;
    l.x = kMiddleX, l.y = kMiddleY;
    l.controls = {Panel(0, 0, kMiddleH, kMiddleW, 2),
                  Make(kPaneScroller, 96, 6, 124, 228),
                  Make(kButton, 228, 6, kButtonH, 72, "BACK"),
                  Make(kButton, 228, 162, kButtonH, 72, "CLOSE"),
                  Make(kButton, 24, 120, kButtonH, 100, "DEEDS"),
                  Make(kButton, 56, 120, kButtonH, 100, "TALES")};
    return l;
}

struct KindLayout {
    int kind;
    Layout (*make)();
};

constexpr KindLayout kLayouts[] = {
    {0, MainMenuLayout},
    {1, LoginLayout},
    {2, RightIconsLayout},
    {3, StatusLayout},
    {4, InventoryLayout},
    {5, SkillSpellLayout},
    {7, GaugesLayout},
    {8, ChatLayout},
    {9, ShortcutLayout},
    {10, ExpBarLayout},
    {11, HairStyleLayout},
    {12, AccountFormLayout},
    {13, BodyShapesLayout},
    {14, ClubServiceLayout},
    {15, LeftIconsLayout},
    {16, ConversationLinksLayout},
    {17, ConversationWaresLayout},
    {18, ConversationOwnItemsLayout},
    {19, ConversationInputLayout},
    {20, HumanInfoLayout},
    {21, ExchangeLayout},
    {22, CountPromptLayout},
    {23, OptionLayout},
    {24, LegendLayout},
    {25, ObjectInfoLayout},
    {26, MoneyInputLayout},
    {27, ServerSelectionLayout},
    {28, TermsLayout},
    {29, MapNameLayout},
    {30, CommunityMenuLayout},
    {31, UserListLayout},
    {32, FriendListLayout},
    {33, GuildListLayout},
    {34, TradeLayout},
    {35, ProtectorLayout},
};

const KindLayout* LayoutRow(int kind) {
    for (const KindLayout& row : kLayouts)
        if (row.kind == kind) return &row;
    return nullptr;
}

Layout LayoutOf(int kind) {
    const KindLayout* row = LayoutRow(kind);
    return row ? row->make() : Layout{};
}

}  // namespace

namespace {

// The frame of the game screen: on the screen together whatever their holders.
bool InGameFrame(int kind) {
    switch (kind) {
    case 2: case 7: case 8: case 9: case 10: case 15: case 25: case 29: return true;
    default: return false;
    }
}

// The side dialogs that open in one place beside the frame, one at a time.
bool SideDialog(int kind) { return kind == 3 || kind == 4 || kind == 5; }

// The community menu and its lists, one list at a time; they close the side dialogs and the
// side dialogs close them.
bool CommunityDialog(int kind) { return kind >= 30 && kind <= 33; }
bool CommunityList(int kind) { return kind >= 31 && kind <= 33; }

// A conversation's dialogs: the links and the two item lists take turns in one place, the input
// stands under them.
bool ConversationDialog(int kind) { return kind >= 16 && kind <= 19; }
constexpr int kConversationInput = 19;
// The dialogs in the middle of the screen (the exchange, the personal shop): one at a time, with
// the frame and the inventory beside them.
bool MiddleDialog(int kind) { return kind == 21 || kind == 34; }
// The character information and its legend slide in at the middle place, one at a time, beside
// the frame and the dialogs at the sides.
bool InfoDialog(int kind) { return kind == 20 || kind == 24; }

}  // namespace

bool ShownTogether(int kind, int other) {
    if (kind == other) return false;
    // The money input is modal over the whole screen: nothing else is used while it is up.
    if (kind == 26 || other == 26) return false;
    // So are the options, centred over the game.
    if (kind == 23 || other == 23) return false;
    if (ConversationDialog(kind) || ConversationDialog(other)) {
        if (ConversationDialog(kind) && ConversationDialog(other)) return kind == kConversationInput || other == kConversationInput;
        const int rest = ConversationDialog(kind) ? other : kind;
        return InGameFrame(rest) || SideDialog(rest);
    }
    if (MiddleDialog(kind) || MiddleDialog(other)) {
        const int beside = MiddleDialog(kind) ? other : kind;
        return !MiddleDialog(beside) && (InGameFrame(beside) || beside == 4);
    }
    // The protector panel stands in the middle place: beside the frame and a side dialog only.
    if (kind == 35 || other == 35) {
        const int rest = kind == 35 ? other : kind;
        return InGameFrame(rest) || SideDialog(rest);
    }
    if (InfoDialog(kind) || InfoDialog(other)) {
        if (InfoDialog(kind) && InfoDialog(other)) return false;
        const int rest = InfoDialog(kind) ? other : kind;
        return InGameFrame(rest) || SideDialog(rest) || CommunityDialog(rest);
    }
    const bool inGame = InGameFrame(kind) || SideDialog(kind) || CommunityDialog(kind);
    const bool otherInGame = InGameFrame(other) || SideDialog(other) || CommunityDialog(other);
    if (inGame && otherInGame) {
        const bool side = SideDialog(kind) || SideDialog(other);
        const bool community = CommunityDialog(kind) || CommunityDialog(other);
        if (SideDialog(kind) && SideDialog(other)) return false;
        if (CommunityList(kind) && CommunityList(other)) return false;
        return !(side && community);
    }
    if (inGame || otherInGame) return false;
    // The club dialog opens in the account form's place while the form is hidden.
    const auto pair = [&](int a, int b) { return (kind == a && other == b) || (kind == b && other == a); };
    return HolderOf(kind) == HolderOf(other) && !pair(12, 14);
}

namespace {

// A one-pixel edge, transparent inside.
SourceImage OutlineImage(int32_t w, int32_t h) {
    SourceImage image(w, h, 0, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
            image.Alpha(x, y) = 31;
            image.Colour(x, y) = Rgb565(20, 24, 40);
        }
    return image;
}

// The slider's frames: the track (normal, disabled), placed by its offset on the slider's middle
// line, then the arrows and the thumb in four looks each.
void AddSliderObject(YPFFileDesc& file, const SkinControlDesc& record) {
    constexpr int32_t kTrackH = 6, kArrowW = 16, kThumbW = 10;
    const int32_t h = record.bottom - record.top;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (uint16_t fill : {Rgb565(70, 80, 120), Rgb565(50, 50, 60)})
        object.frames.push_back(YPFFrameDesc::FromImage(SourceImage(kTrackH, kTrackH, 31, fill), 0, -((h - kTrackH) / 2)));
    for (const char* caption : {"<", ">", ""})
        for (int look = 0; look < 4; ++look)
            object.frames.push_back(YPFFrameDesc::FromImage(CaptionButton(caption, *caption ? kArrowW : kThumbW, h, look), 0, 0));
}

// The corners of a panel cut away on the diagonal, so that the panes beneath show there.
SourceImage CutCorners(SourceImage image) {
    constexpr int32_t kCut = 8;
    const int32_t w = image.width, h = image.height;
    for (int32_t y = 0; y < kCut && y < h; ++y)
        for (int32_t x = 0; x + y < kCut && x < w; ++x)
            for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{w - 1 - x, y}, std::pair{x, h - 1 - y}, std::pair{w - 1 - x, h - 1 - y}})
                image.Alpha(cx, cy) = 0;
    return image;
}

std::vector<uint8_t> ControlSprites(const SkinDialogDesc& dialog, int kind, const std::vector<Control>& controls) {
    YPFFileDesc file;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const int32_t w = c.record.right - c.record.left;
        const int32_t h = c.record.bottom - c.record.top;
        switch (c.record.type) {
        case kButton: AddButtonObject(file, c.caption, w, h); break;
        case kImage:
            if (c.outline)
                file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(OutlineImage(w, h), 0, 0));
            else if (c.cornered)
                file.objects.emplace_back().frames.push_back(
                    YPFFrameDesc::FromImage(CutCorners(DressedPanel(dialog, kind, i, Rgb565(24, 30, 52), Rgb565(120, 130, 170))), 0, 0));
            else if (c.curtain)
                AddCurtainObject(file, w, h, c.frames, Rgb565(24, 30, 52), Rgb565(120, 130, 170));
            else if (c.slide)
                AddSlideObject(file, w, h, c.frames, Rgb565(24, 30, 52), Rgb565(120, 130, 170));
            else if (!c.caption.empty())
                file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(CaptionButton(c.caption, w, h, 0), 0, 0));
            else if (kind == 24)
                // The legend's lines come in dark and in bright colours alike: a mid-tone page.
                AddDressedPanelObject(file, dialog, kind, i, c.frames, Rgb565(168, 156, 132), Rgb565(96, 80, 60));
            else
                AddDressedPanelObject(file, dialog, kind, i, c.frames, Rgb565(24, 30, 52), Rgb565(120, 130, 170));
            break;
        case kRadio:
        case kRadioItem:
        case kCheckBox: AddRadioItemObject(file, c.caption, w, h); break;
        case kSlider: AddSliderObject(file, c.record); break;
        case kBarGraph:
            file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(SourceImage(w, h, 31, c.fill), 0, 0));
            break;
        // The banner writes in black on a light label; the object information in the names'
        // colours (white by default) on a dark one.
        case kStretchLabel:
            if (kind == 29)
                AddStretchLabelObject(file, h, Rgb565(236, 226, 190), Rgb565(120, 96, 48));
            else
                AddStretchLabelObject(file, h, Rgb565(40, 44, 70), Rgb565(150, 160, 200));
            break;
        case kScrollable:
        case kPaneScroller: {
            // The scroll bar's pieces: caps, track, arrows normal and pressed, thumb.
            YPFObjectDesc& object = file.objects.emplace_back();
            for (int f = 0; f < 8; ++f) {
                const int32_t fw = f == 2 ? 12 : f == 7 ? 14 : kScrollBarWidth;
                const int32_t fh = f <= 1 ? 4 : f == 2 ? 8 : f == 7 ? 24 : kScrollBarWidth;
                object.frames.push_back(YPFFrameDesc::FromImage(CaptionButton("", fw, fh, f % 4), 0, 0));
            }
            break;
        }
        case kCustom:
            if (c.face)
                AddButtonObject(file, c.caption, w, h);
            else
                file.objects.emplace_back();
            break;
        default: file.objects.emplace_back(); break;
        }
    }
    return file.Build();
}

}  // namespace

SkinDesc DefaultSkinDesc() {
    SkinDesc skin;
    for (int i = 0; i < kSkinHolders; ++i)
        skin.holders.push_back({"Holder" + std::to_string(i), kSkinScreenWidth, kSkinScreenHeight, HolderImage(i)});
    for (int kind = 0; kind < kSkinDialogKinds; ++kind) {
        SkinDialogDesc d;
        d.name = "Dialog" + std::to_string(kind);
        d.holder = HolderOf(kind);
        const Layout l = LayoutOf(kind);
        d.x = l.x;
        d.y = l.y;
        for (const Control& c : l.controls) d.controls.push_back(c.record);
        skin.dialogs.push_back(std::move(d));
    }
    return skin;
}

ArchiveWriter BuildDefaultSkin() {
    const SkinDesc skin = DefaultSkinDesc();
    std::vector<std::vector<uint8_t>> sprites(kSkinLayoutEntry);
    sprites[0] = BuildHolderBackdrops(skin);
    for (int kind = 0; kind < kSkinDialogKinds; ++kind)
        if (LayoutRow(kind))
            sprites[static_cast<size_t>(kind + 1)] =
                ControlSprites(skin.dialogs[static_cast<size_t>(kind)], kind, LayoutOf(kind).controls);
    return BuildSkinArchive(BuildSkinLayout(skin), sprites);
}

SkinScreenPlace ScreenPlaceOf(const SkinDesc& skin, int kind) {
    const SkinDialogDesc& d = skin.dialogs.at(static_cast<size_t>(kind));
    const SkinHolderDesc& h = skin.holders.at(static_cast<size_t>(d.holder));
    const Rect holder{0, 0, static_cast<int32_t>(h.height), static_cast<int32_t>(h.width)};
    const Point offset = GameHolderOffset(d.holder, holder, kSkinScreenWidth, kSkinScreenHeight);
    return {d.x + offset.x, d.y + offset.y};
}

SkinScreenPlace ControlCentreOf(const SkinDesc& skin, int kind, size_t index) {
    const SkinControlDesc& c = skin.dialogs.at(static_cast<size_t>(kind)).controls.at(index);
    const SkinScreenPlace at = ScreenPlaceOf(skin, kind);
    return {at.x + (c.left + c.right) / 2, at.y + (c.top + c.bottom) / 2};
}

}  // namespace worldgen
