// Skins: the layout reader against hand-written bytes and the writer, damaged and user skins,
// building dialogs from layouts (the generated default skin's every kind among them), and
// showing, hiding and sliding dialogs with their holders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "app/Error.h"
#include <memory>
#include <utility>
#include "tests/ui/ControlFixture.h"
#include "tests/support/WorldFolder.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/SkinWriter.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "ui/controls/BarGraphControlPane.h"
#include "ui/controls/ButtonControlPane.h"
#include "ui/controls/CheckBoxControlPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/controls/SliderControlPane.h"
#include "ui/controls/VariableWidthControlPane.h"
#include "ui/dialogs/DialogPane.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinLayout.h"
#include "ui/dialogs/SkinLink.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace {

// Writes the parts as slot:entry:object, so YPFObject(241, 0, 3) becomes "241:0:3". Comparing
// these strings makes a failed check show which part differs.
std::string Obj(const YPFObject& o) {
    return std::to_string(o.slot) + ":" + std::to_string(o.entry) + ":" + std::to_string(o.object);
}

using controltest::ControlFixture;
using worldgen::SkinControlDesc;
using worldgen::SkinDesc;
using worldgen::SkinDialogDesc;

TEST(SkinLayoutTest, ReadsTheHandWrittenLayout) {
    // Numbers are little endian and the 16-bit coordinates signed: 0xEC, 0xFF is 0xFFEC, or -20. A
    // length byte stands before each name. A holder stores width before height and a dialog x
    // before y, but a control's rectangle runs top, left, bottom, right.
    const std::vector<uint8_t> bytes = {
        0x01, 0x00,                    // header
        0x01, 0x00,                    // one holder
        0x01, 'H',                     // name
        0x64, 0x00, 0x00, 0x00,        // width 100
        0x32, 0x00, 0x00, 0x00,        // height 50
        0x03, 0x00,                    // frame image 3
        0x01, 0x00,                    // one dialog
        0x02, 'D', 'g',                // name
        0x00, 0x00,                    // holder 0
        0x0A, 0x00,                    // x 10
        0xEC, 0xFF,                    // y -20
        0x02, 0x00,                    // two controls
        0x00, 0x00, 0x00, 0x00,        // no name, type 0, reserved
        0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,  // top 1, left 2, bottom 3, right 4
        0x07, 0x00, 0x00, 0x00,        // tooltip 7
        0x01, 'c', 0x0A, 0xFF, 0xFF,   // name "c", type 10, reserved
        0xFF, 0xFF, 0xFE, 0xFF, 0x05, 0x00, 0x06, 0x00,  // top -1, left -2, bottom 5, right 6
        0xFF, 0xFF, 0xFF, 0xFF,        // no tooltip
    };
    SkinLayout layout;
    std::string why;
    // The layout bytes hold no slot number. The reader puts the 241 given here into every image
    // object it makes.
    ASSERT_TRUE(ReadSkinLayout(bytes.data(), bytes.size(), 241, &layout, &why)) << why;
    const SkinHolderEntry& h = layout.holders[0];
    EXPECT_EQ(h.valid, 1u);
    EXPECT_EQ(h.height, 50);
    EXPECT_EQ(h.width, 100);
    // A holder's frame is an object of entry 0, picked by the image number stored in the file,
    // here 3.
    EXPECT_EQ(Obj(h.image), Obj(YPFObject(241, 0, 3)));
    EXPECT_EQ(layout.holders[1].valid, 0u);
    const SkinDialogEntry& d = layout.dialogs[0];
    EXPECT_EQ(d.valid, 1u);
    EXPECT_EQ(d.y, -20);
    EXPECT_EQ(d.x, 10);
    ASSERT_EQ(d.controls.size(), 2u);
    EXPECT_EQ(d.controls[0].rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(d.controls[0].toolTip, 7u);
    EXPECT_EQ(d.controls[1].type, 10);
    EXPECT_EQ(d.controls[1].rect, (Rect{-1, -2, 5, 6}));
    // A control's image is not stored in its record but follows from its place: the entry is the
    // dialog's index plus one, since entry 0 serves the holders, and the object is the record's
    // index. Control 1 of dialog 0 is therefore 241:1:1.
    EXPECT_EQ(Obj(d.controls[1].image), Obj(YPFObject(241, 1, 1)));
    EXPECT_EQ(d.controls[1].toolTip, 0xFFFFFFFFu);
    // The tables have a fixed size, and places beyond the file's own count stay marked as not
    // valid.
    EXPECT_EQ(layout.dialogs[1].valid, 0u);

    // Every shorter entry is damaged.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(ReadSkinLayout(bytes.data(), n, 241, &layout, &why)) << n;
    // The same layout object held the good result from above, so a 0 here shows that failed reads
    // do not leave the old entries standing.
    EXPECT_EQ(layout.dialogs[0].valid, 0u);
}

TEST(SkinLayoutTest, RejectsCountsAndHolderIndexesOutsideTheTables) {
    SkinDesc one;
    // This skin has no holders, yet its dialog names holder 0 and the first case accepts it. The
    // index is checked against the 23 places of the table, not against the holders in the file; 23
    // is the first one refused.
    one.dialogs.push_back({"d", 0, 0, 0, {}});
    struct Case {
        const char* what;
        SkinDesc skin;
        // The counts to write into the layout. They are separate from the skin so that a case can
        // state a count that no list could have, such as -1.
        int16_t holders, dialogs;
        bool ok;
    };
    SkinDesc foreign = one;
    foreign.dialogs[0].holder = 23;
    SkinDesc negativeHolder = one;
    negativeHolder.dialogs[0].holder = -1;
    SkinDesc full = worldgen::DefaultSkinDesc();
    // Holds a real 24th record, so count and data agree and the size of the table is the one
    // reason left to refuse it.
    SkinDesc tooManyHolders = full;
    tooManyHolders.holders.push_back({"x", 1, 1, 0});
    SkinDesc tooManyDialogs = full;
    tooManyDialogs.dialogs.push_back({"x", 0, 0, 0, {}});
    const Case cases[] = {
        {"one", one, 0, 1, true},
        {"full", full, 23, 36, true},
        {"negative holders", SkinDesc{}, -1, 0, false},
        {"negative dialogs", SkinDesc{}, 0, -1, false},
        {"24 holders", tooManyHolders, 24, 36, false},
        {"37 dialogs", tooManyDialogs, 23, 37, false},
        {"holder 23", foreign, 0, 1, false},
        {"holder -1", negativeHolder, 0, 1, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = worldgen::BuildSkinLayout(c.skin, c.holders, c.dialogs);
        SkinLayout layout;
        std::string why;
        EXPECT_EQ(ReadSkinLayout(bytes.data(), bytes.size(), 241, &layout, &why), c.ok) << c.what;
    }
    // A negative control count.
    std::vector<uint8_t> bytes = worldgen::BuildSkinLayout(one);
    // The only dialog has no controls, so the layout ends with that dialog's 16-bit control count.
    // Setting both bytes to 0xFF turns the 0 into -1.
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0xFF;
    SkinLayout layout;
    // A null last argument is allowed: the caller then gets no reason text.
    EXPECT_FALSE(ReadSkinLayout(bytes.data(), bytes.size(), 241, &layout, nullptr));
}

TEST(SkinLayoutTest, WriterRoundTrip) {
    const SkinDesc skin = worldgen::DefaultSkinDesc();
    const std::vector<uint8_t> bytes = worldgen::BuildSkinLayout(skin);
    SkinLayout layout;
    ASSERT_TRUE(ReadSkinLayout(bytes.data(), bytes.size(), 242, &layout, nullptr));
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(layout.holders[i].width, static_cast<int32_t>(skin.holders[i].width));
        EXPECT_EQ(layout.holders[i].height, static_cast<int32_t>(skin.holders[i].height));
    }
    for (int k = 0; k < 36; ++k) {
        const SkinDialogDesc& d = skin.dialogs[static_cast<size_t>(k)];
        EXPECT_EQ(layout.dialogs[k].holder, d.holder);
        EXPECT_EQ(layout.dialogs[k].x, d.x);
        EXPECT_EQ(layout.dialogs[k].y, d.y);
        // Has to stop the test on a mismatch, because the loop below indexes the layout's list by
        // the size of the described one.
        ASSERT_EQ(layout.dialogs[k].controls.size(), d.controls.size());
        for (size_t c = 0; c < d.controls.size(); ++c) {
            EXPECT_EQ(layout.dialogs[k].controls[c].type, d.controls[c].type);
            EXPECT_EQ(layout.dialogs[k].controls[c].rect,
                      (Rect{d.controls[c].top, d.controls[c].left, d.controls[c].bottom, d.controls[c].right}));
            // Expects 242:k+1:c, so control 2 of dialog 4 is 242:5:2. The slot differs from the
            // first test's 241, which shows that it comes from the argument.
            EXPECT_EQ(Obj(layout.dialogs[k].controls[c].image), Obj(YPFObject(242, static_cast<uint32_t>(k + 1), static_cast<uint16_t>(c))));
        }
    }
}

class SkinTest : public ControlFixture {
protected:
    // SkinMan opens skins by path, so each test gets a real default skin file in its own folder
    // before any manager is made.
    SkinTest() {
        testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
        defaultPath = dir.WJoin("Default.skn");
    }
    // The place of an element in sprites is the entry number used by image objects: element 0
    // holds the holders' frames and element k + 1 the images of dialog kind k. Left out, the skin
    // has a layout but no pictures.
    std::u16string WriteSkin(const std::string& name, const SkinDesc& skin,
                             std::vector<std::vector<uint8_t>> sprites = {}) {
        worldgen::BuildSkinArchive(worldgen::BuildSkinLayout(skin), sprites).WriteTo(dir.Join(name));
        return dir.WJoin(name);
    }
    std::u16string defaultPath;
};

// The control class expected at each index of the generated default skin's front-end kinds.
TEST_F(SkinTest, EveryKindOfTheDefaultSkinBuilds) {
    // Equipment slots are the dialogs layer's: a stub makes a plain control for each.
    struct Slots : SkinLink {
        ControlPane* MakeEquipSlot(const Rect& rect) override { return new ControlPane(&rect); }
    } slots;
    // Must be in place before BuildDialog meets an equipment slot. The link is kept by pointer, so
    // the stub is uninstalled at the end of the test, before it goes out of scope.
    SkinLink::Install(&slots);
    SkinMan skins(defaultPath, u"");
    const ClassRecord* button = &ButtonControlPane::classRecord;
    const ClassRecord* edit = &TextEditControlPane::classRecord;
    const ClassRecord* label = &StaticTextControlPane::classRecord;
    const ClassRecord* image = &ImageControlPane::classRecord;
    const ClassRecord* scroll = &ScrollableControlPane::classRecord;
    // Custom records become this class when no callback supplies a control. The builds below pass
    // null callbacks, so each control that a dialog would make itself is expected as a
    // placeholder.
    const ClassRecord* none = &SkinPlaceholderControlPane::classRecord;
    const ClassRecord* radio = &RadioGroupControlPane::classRecord;
    const ClassRecord* check = &CheckBoxControlPane::classRecord;
    const ClassRecord* bar = &BarGraphControlPane::classRecord;
    const ClassRecord* stretch = &VariableWidthControlPane::classRecord;
    const ClassRecord* slot = &ControlPane::classRecord;
    const ClassRecord* slider = &SliderControlPane::classRecord;
    // The frame, the grid, 16 equipment slots, 14 numbers and the money (custom: the dialog's).
    const auto Inventory = [&] {
        std::vector<const ClassRecord*> c = {image, scroll};
        c.insert(c.end(), 16, slot);
        c.insert(c.end(), 15, none);
        return c;
    };
    // The controls are listed in index order. Class records are compared by address, so a control
    // of a derived class does not pass for its base.
    struct Row {
        int kind;
        int16_t holder;
        std::vector<const ClassRecord*> controls;
    };
    const std::vector<Row> rows = {
        {0, 0, {button, button, button, button, image, edit, edit, edit, edit, button, button}},
        {1, 1, {none, none, edit, edit, button, button, button, image, edit, edit, edit, edit, button, button}},
        {2, 2, {image, image, check, check, check, button, button}},
        {3, 3, {image, none, none, image, image, none, none, none, none, none, none, none, none, none, none, none,
                label, button, button, button, button, button, none, label, label, image}},
        {4, 3, Inventory()},
        {5, 3, {image, scroll, scroll, radio}},
        {7, 4, {bar, bar, bar, none, none, none, image, image, image}},
        {8, 5, {image, scroll, radio, edit, edit}},
        // The cells are the bar's own custom control.
        {9, 4, {image, image, check, check, check, check, check, check, none}},
        {10, 4, {bar, button, none, image}},
        {11, 7, {image, button, button, button, button, image, image}},
        {12, 7, {image, edit, edit, edit, radio, none, button, button, image, image, none, image, image, image}},
        {13, 7, {none, none, image}},
        {14, 7, {image, button, button, label, button, button, label, edit, edit, label, label}},
        {15, 8, {image, button}},
        // The conversation's dialogs in the middle: links, wares, own items, input.
        {16, 8, {image, button, button, label}},
        {17, 8, {image, scroll, button, button, label, image, label}},
        {18, 8, {image, scroll, button, button, label}},
        {19, 8, {image, button, button, label, edit}},
        {20, 14, [&] {
             // One image, 16 slots and 7 more make 24 controls. A lambda builds the list because
             // an initializer cannot repeat an element.
             std::vector<const ClassRecord*> c = {image};
             c.insert(c.end(), 16, slot);
             c.insert(c.end(), {label, label, check, label, button, check, image});
             return c;
         }()},
        // The two item tables are the dialog's own custom controls.
        {21, 19, {image, button, button, label, label, none, none, label, edit, image, image, edit}},
        // Modal, centred over the game.
        {23, 13, {image, button, button, check, check, check, check, check, check, check, check, slider, slider}},
        {22, 12, {image, button, button, label, edit, none}},
        {24, 10, {image, &PaneScrollerControlPane::classRecord, button, button, button, button}},
        // The picture is the dialog's own custom control: a placeholder without its callback.
        {25, 15, {image, none, bar, image, label, image, bar, bar, stretch}},
        // Centred in its full-screen modal holder; the picture is the dialog's own.
        {26, 16, {image, button, button, edit, label, none}},
        {27, 17, {button, button, scroll, image, image, image, none, image}},
        {28, 18, {scroll, button, button, image}},
        {29, 21, {stretch}},
        {30, 20, {image, button, button, button, button, button, button}},
        {31, 22, {image, label, scroll, check, button, button}},
        {32, 22, {image, button, button, check, button, label, label, scroll}},
        {33, 22, {image, button, label, scroll}},
        // The cells are the dialog's own custom control.
        {34, 9, {image, button, button, label, scroll, edit, none}},
        // The custom records are the dialog's own buttons: placeholders without its callback.
        {35, 11, {image, image, button, button, button, bar, label, label, none, radio, none, none, none, none, none, none, none,
                  none, none}},
    };
    for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h) {
        EXPECT_EQ(skins.GetHolderEntry(h).valid, 1u);
        EXPECT_EQ(skins.GetHolderEntry(h).width, 800);
        EXPECT_EQ(skins.GetHolderEntry(h).height, 600);
    }
    for (int32_t kind = 0; kind < SkinLayout::kDialogCount; ++kind) {
        SCOPED_TRACE(kind);
        // Lives for one pass of the loop, while the manager keeps a pointer to it. DetachDialog at
        // the end of the pass has to run before the dialog is destroyed.
        ModelessDialogPane dialog;
        skins.BuildDialog(kind, &dialog, nullptr, nullptr);
        EXPECT_EQ(skins.GetDialog(kind), &dialog);
        EXPECT_EQ(skins.GetDialogEntry(kind).valid, 1u);
        for (const Row& row : rows) {
            // A kind without a row, such as 6, is still built and checked for a valid entry, but
            // its controls are not compared.
            if (row.kind != kind) continue;
            EXPECT_EQ(skins.GetDialogEntry(kind).holder, row.holder);
            // Stops here on a wrong count, since the loop below asks the dialog for every index in
            // the row.
            ASSERT_EQ(dialog.GetControlCount(), static_cast<int32_t>(row.controls.size()));
            for (size_t i = 0; i < row.controls.size(); ++i) {
                const ControlPane* c = dialog.GetControl(static_cast<int32_t>(i));
                EXPECT_EQ(c->GetClass(), row.controls[i]) << "control " << i;
                // Every control lies on the 800 x 600 screen, an in-game holder in its place.
                Rect r;
                c->GetParentRect(&r);
                Rect at;
                dialog.GetParentRect(&at);
                // r is relative to the dialog and at to its holder. This offset adds the holder's
                // own place on the screen, so at.top + r.top is a screen row and can be held
                // against 0 and 600.
                const Point moved = GameHolderOffset(row.holder, {0, 0, 600, 800}, 800, 600);
                Rect::Offset(at, moved.x, moved.y);
                EXPECT_GE(at.top + r.top, 0);
                EXPECT_GE(at.left + r.left, 0);
                EXPECT_LE(at.top + r.bottom, 600);
                EXPECT_LE(at.left + r.right, 800);
            }
        }
        skins.DetachDialog(kind, false);
    }
    SkinLink::Uninstall(&slots);
}

TEST_F(SkinTest, UserSkinsKeepTheDefaultsStructure) {
    SkinDesc user;
    for (int i = 0; i < 2; ++i) user.holders.push_back({"h", 640, 480, 1});
    // Kind 0: fewer records and one of another type; kind 1: more records than the default and
    // a holder of its own.
    SkinDialogDesc zero{"d0", 0, 5, 6, {}};
    SkinControlDesc moved;
    moved.type = 0;
    moved.top = 1, moved.left = 2, moved.bottom = 11, moved.right = 22;
    SkinControlDesc retyped = moved;
    retyped.type = 2;
    // Records are matched by index. Record 0 has the default's type and keeps the user's rectangle
    // and image. Record 1 has another type, so the default's type and image are used in its place.
    // The records the user skin lacks come from the default as well.
    zero.controls = {moved, retyped};
    // Neither the holder 5 nor the 20 records survive: holder index and record count are the
    // default's, so code that addresses controls by index finds the same ones under any user skin.
    SkinDialogDesc one{"d1", 5, 0, 0, {}};
    one.controls.assign(20, moved);
    user.dialogs = {zero, one};
    const std::u16string userPath = WriteSkin("User.skn", user);

    SkinMan skins(defaultPath, userPath);
    EXPECT_EQ(skins.GetHolderEntry(0).width, 640);
    EXPECT_EQ(Obj(skins.GetHolderEntry(0).image), Obj(YPFObject(242, 0, 1)));
    // The fallback works holder by holder: the user skin describes 0 and 1, so holder 2 still has
    // the default's width.
    EXPECT_EQ(skins.GetHolderEntry(2).width, 800);
    const SkinLayout& standard = skins.GetLayout(SkinMan::kDefaultSkin);
    const SkinDialogEntry& e0 = skins.GetDialogEntry(0);
    ASSERT_EQ(e0.controls.size(), standard.dialogs[0].controls.size());
    EXPECT_EQ(e0.x, 5);
    EXPECT_EQ(e0.controls[0].rect, (Rect{1, 2, 11, 22}));
    EXPECT_EQ(Obj(e0.controls[0].image), Obj(YPFObject(242, 1, 0)));  // the user's own image
    EXPECT_EQ(e0.controls[1].type, standard.dialogs[0].controls[1].type);
    EXPECT_EQ(Obj(e0.controls[1].image), Obj(YPFObject(241, 1, 1)));  // taken from the default
    EXPECT_EQ(Obj(e0.controls[5].image), Obj(YPFObject(241, 1, 5)));
    const SkinDialogEntry& e1 = skins.GetDialogEntry(1);
    EXPECT_EQ(e1.holder, standard.dialogs[1].holder);
    EXPECT_EQ(e1.controls.size(), standard.dialogs[1].controls.size());
    // Compares addresses: for a kind that the user skin does not describe, the manager returns the
    // default layout's own entry and not a copy.
    EXPECT_EQ(&skins.GetDialogEntry(2), &standard.dialogs[2]);
}

TEST_F(SkinTest, ChangingTheUserSkinReopensItsSlot) {
    SkinDesc first;
    first.holders.push_back({"h", 640, 480, 0});
    SkinDesc second;
    second.holders.push_back({"h", 320, 240, 0});
    worldgen::YPFFileDesc frames;
    worldgen::AddPanelObject(frames, 4, 4, 1, 0x1111, 0x2222);
    // The panel goes into sprite entry 0 as its first object, which is what holder image 0 refers
    // to.
    const std::u16string firstPath = WriteSkin("First.skn", first, {frames.Build()});
    const std::u16string secondPath = WriteSkin("Second.skn", second);
    SkinMan skins(defaultPath, firstPath);
    EXPECT_NE(images.GetFrameImage(skins.GetHolderEntry(0).image, 0), nullptr);  // drawn from slot 242
    skins.SetUserSkin(secondPath);
    EXPECT_EQ(skins.GetHolderEntry(0).width, 320);
    // Both skins ask for the same object, 242:0:0. Had the slot kept the first file or its cached
    // frames, this lookup would still find the panel.
    EXPECT_EQ(images.GetFrameImage(skins.GetHolderEntry(0).image, 0), nullptr);  // the new file has no frames
    // Another folder and other letter case still name the default skin, so the user skin no longer
    // counts and the width is 800 again.
    skins.SetUserSkin(u"SKINS\\default.skn");
    EXPECT_EQ(skins.GetHolderEntry(0).width, 800);
}

TEST_F(SkinTest, DamagedMissingAndDefaultNamedUserSkinsAreNotUsed) {
    SkinDesc damaged;
    damaged.dialogs.push_back({"d", 30, 0, 0, {}});
    const std::u16string damagedPath = WriteSkin("Damaged.skn", damaged);
    const std::u16string paths[] = {damagedPath, dir.WJoin("Missing.skn"), u"skins\\DEFAULT.SKN"};
    // The first path has a dialog in holder 30, outside 0 to 22; the second names no file; the
    // third names the default skin. All end alike: no error leaves the constructor, no user dialog
    // is valid and the default's sizes apply.
    for (const std::u16string& path : paths) {
        SkinMan skins(defaultPath, path);
        for (int32_t k = 0; k < SkinLayout::kDialogCount; ++k)
            EXPECT_EQ(skins.GetLayout(SkinMan::kUserSkin).dialogs[k].valid, 0u);
        EXPECT_EQ(skins.GetHolderEntry(0).width, 800);
    }
}

TEST_F(SkinTest, ADamagedDefaultSkinStopsStartUp) {
    SkinDesc damaged;
    damaged.dialogs.push_back({"d", -3, 0, 0, {}});
    const std::u16string path = WriteSkin("Bad.skn", damaged);
    bool thrown = false;
    // A bad holder index is survivable in a user skin because the default stands behind it. Behind
    // the default there is nothing, so the constructor throws. The Error arrives as a pointer that
    // the catcher owns, hence the delete.
    try {
        SkinMan skins(path, u"");
    } catch (Error* error) {
        thrown = true;
        delete error;
    }
    EXPECT_TRUE(thrown);
}

class BuildTest : public SkinTest {
protected:
    // Kind 2: a radio run of three, a spacer (9), a lone 11, customs (13, 14), a type above 16,
    // a button; kind 3: no records; holder 2 exists only where a test makes it.
    BuildTest() {
        SkinDesc skin = worldgen::DefaultSkinDesc();
        // Makes a record of 10 by 10 pixels, so the expected unions can be worked out from the
        // top-left corners.
        auto rec = [](uint8_t type, int16_t top, int16_t left) {
            SkinControlDesc c;
            c.type = type;
            c.top = top, c.left = left, c.bottom = static_cast<int16_t>(top + 10), c.right = static_cast<int16_t>(left + 10);
            return c;
        };
        // The dialog is placed at x 40, y 30 of holder 2. Its nine records give seven controls:
        // the radio run of three becomes one, and the other six, the spacer among them, take an
        // index each.
        skin.dialogs[2] = {"k2", 2, 40, 30, {rec(10, 20, 10), rec(11, 20, 30), rec(11, 50, 10), rec(9, 0, 0),
                                              rec(11, 5, 5), rec(13, 100, 100), rec(14, 90, 80), rec(17, 0, 0),
                                              rec(0, 60, 60)}};
        skin.dialogs[3] = {"k3", 2, 7, 9, {}};
        worldgen::YPFFileDesc sprites;
        for (int i = 0; i < 9; ++i) worldgen::AddPanelObject(sprites, 10, 10, 8, 0x1234, 0x4321);
        // One element for the holders' frames and one for each of the 36 kinds. Kind 2 finds its
        // images at index 3, one object per record.
        std::vector<std::vector<uint8_t>> all(37);
        all[3] = sprites.Build();
        path = WriteSkin("Build.skn", skin, all);
    }
    std::u16string path;
};

TEST_F(BuildTest, RecordsBecomeControlsAtTheirCountedIndexes) {
    SkinMan skins(path, u"");
    // The holder is made and registered before the build, because BuildDialog registers the dialog
    // in its holder only when there is one.
    Holder* holder = skins.CreateHolder(2, 0);
    Rect at{0, 0, 600, 800};
    holder->Register(&at, nullptr, nullptr, 2);
    std::vector<std::string> heard;
    // The index passed in counts controls, not records: the type 13 record is the sixth, but
    // arrives as 3 because the radio run used one index for three records. Index 4 gets no control
    // here, which is how it comes to be a placeholder.
    SkinMan::CustomControlMaker custom = [&](SkinCustomControl* c) {
        heard.push_back("custom " + std::to_string(c->index));
        if (c->index == 3) c->control = new ButtonControlPane(c->image, &c->rect);
    };
    SkinMan::Completion done = [&] { heard.push_back("done"); };
    ModelessDialogPane dialog;
    skins.BuildDialog(2, &dialog, &custom, &done);
    // The completion runs once, after the custom controls have been asked for.
    EXPECT_EQ(heard, (std::vector<std::string>{"custom 3", "custom 4", "done"}));
    const ClassRecord* none = &SkinPlaceholderControlPane::classRecord;
    const std::vector<const ClassRecord*> expected = {&RadioGroupControlPane::classRecord, none, none,
                                                      &ButtonControlPane::classRecord, none, none,
                                                      &ButtonControlPane::classRecord};
    ASSERT_EQ(dialog.GetControlCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(dialog.GetControl(static_cast<int32_t>(i))->GetClass(), expected[i]) << i;
    Rect r;
    dialog.GetControl(0)->GetParentRect(&r);
    // The second button reaches right to 40 and the third down to 60, while the first gives the
    // top 20 and left 10.
    EXPECT_EQ(r, (Rect{20, 10, 60, 40}));  // the run's union
    // A placeholder keeps its index occupied so that later controls hold their numbers. It must
    // not be seen or take input, hence hidden, with no input flags and no part.
    const ControlPane* placeholder = dialog.GetControl(1);
    EXPECT_FALSE(placeholder->IsShown());
    EXPECT_EQ(placeholder->GetInputFlags(), 0u);
    EXPECT_EQ(placeholder->GetLastPart(), -1);
    // The union of every record, spacers included, moved to the entry's place in the holder.
    dialog.GetParentRect(&r);
    // The records reach from the spacer at 0, 0 to the custom control that ends at 110, 110.
    // Adding y 30 and x 40 gives rows 30 to 140 and columns 40 to 150.
    EXPECT_EQ(r, (Rect{30, 40, 30 + 110, 40 + 110}));
    EXPECT_EQ(panes.GetParentPane(&dialog), holder);

    // No holder: only placed. No records: an empty rectangle at the place.
    skins.CloseHolder(2);
    ModelessDialogPane empty;
    skins.BuildDialog(3, &empty, nullptr, nullptr);
    EXPECT_FALSE(empty.IsRegistered());
    empty.GetParentRect(&r);
    EXPECT_EQ(r, (Rect{9, 7, 9, 7}));
    dialog.Unregister();
}

// A dialog that records its commands, for the managers that press dialogs' buttons.
class CommandDialog : public ModelessDialogPane {
public:
    explicit CommandDialog(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Records the command and does nothing else. A dialog that a real button would close therefore
    // stays as it is, and the test has to change its state itself.
    void OnCommand(int32_t index, int32_t part) override {
        log_.push_back(name_ + " " + std::to_string(index) + " " + std::to_string(part));
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class ShowTest : public SkinTest {
protected:
    // The redraw callback notes where the holder stands each time the manager asks for a redraw,
    // so a slide leaves a list of its steps. The held index must name an existing holder before a
    // slide starts, because the callback reads that holder directly.
    ShowTest() : skins(defaultPath, u"") {
        skins.SetRedraw([this] {
            Rect r;
            skins.GetHolder(held)->GetParentRect(&r);
            tops.push_back(r.top);
            lefts.push_back(r.left);
        });
    }
    // Takes the panes down from the inside out: dialogs first, then the holders around them, and
    // then the manager drops the holders. This runs before the members are destroyed.
    ~ShowTest() override {
        for (auto& d : dialogs) d->Unregister();
        for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h)
            if (Holder* holder = skins.GetHolder(h)) holder->Unregister();
        skins.CloseAllHolders();
    }
    CommandDialog* Build(int32_t kind) {
        const int32_t index = skins.GetDialogEntry(kind).holder;
        // A holder is made on first use, so kinds with the same holder index share it. Its 90 rows
        // and 120 columns set the distances of the slides below.
        if (!skins.GetHolder(index)) {
            Holder* holder = skins.CreateHolder(index, 0);
            Rect r{0, 0, 90, 120};
            holder->Register(&r, nullptr, nullptr, 2);
        }
        dialogs.push_back(std::make_unique<CommandDialog>(log, "k" + std::to_string(kind)));
        skins.BuildDialog(kind, dialogs.back().get(), nullptr, nullptr);
        return dialogs.back().get();
    }
    // Declared before the dialogs, so it is destroyed after them.
    SkinMan skins;
    std::vector<std::unique_ptr<CommandDialog>> dialogs;
    std::vector<std::string> log;
    int32_t held = 0;
    std::vector<int32_t> tops, lefts;
};

TEST_F(ShowTest, ASharedHolderStaysShownWhileOneOfItsDialogsIs) {
    // Kinds 30 and 31 share a holder but are above the sharing kinds; 3 to 6 share one.
    Build(3);
    Build(4);
    Build(30);
    Build(31);
    Holder* holder = skins.GetDialogHolder(3);
    skins.ShowDialog(3, true);
    skins.ShowDialog(4, true);
    // Kind 4 is still shown in the same holder, so the holder stays. It goes when kind 4 is hidden
    // too.
    skins.ShowDialog(3, false);
    EXPECT_TRUE(holder->IsShown());
    EXPECT_FALSE(skins.IsDialogVisible(3));
    EXPECT_TRUE(skins.IsDialogVisible(4));
    skins.ShowDialog(4, false);
    EXPECT_FALSE(holder->IsShown());
    skins.ShowDialog(30, true);
    skins.ShowDialog(31, true);
    skins.ShowDialog(30, false);
    // In the default skin kind 30 lies in holder 20 and kind 31 in holder 22, so hiding 30 takes
    // its holder away although 31 was shown and not hidden.
    EXPECT_FALSE(skins.IsHolderVisible(skins.GetDialogEntry(30).holder));
    // Kinds without a pane are skipped.
    skins.ShowDialog(20, true);
    EXPECT_FALSE(skins.IsDialogVisible(20));
}

TEST_F(ShowTest, SlidesStepByStep) {
    Build(0);
    held = skins.GetDialogEntry(0).holder;
    // Direction 0 comes in from below: the holder starts its own height, 90, down and three steps
    // of 30 bring it to 0. Hiding runs the same way back, and no redraw is made for the starting
    // place.
    skins.SlideDialog(0, 0, true, 3);
    EXPECT_EQ(tops, (std::vector<int32_t>{60, 30, 0}));
    EXPECT_TRUE(skins.IsDialogVisible(0));
    tops.clear();
    skins.SlideDialog(0, 0, false, 3);
    EXPECT_EQ(tops, (std::vector<int32_t>{30, 60, 90}));
    EXPECT_FALSE(skins.IsHolderVisible(held));
    Rect r;
    skins.GetHolder(held)->GetParentRect(&r);
    // The hidden holder is put back at its normal place, so showing it later without a slide does
    // not leave it 90 rows down.
    EXPECT_EQ(r.top, 0);
    tops.clear();
    // A step count of 0 must not divide the distance. It makes a single redraw at the final place.
    skins.SlideDialog(0, 3, true, 0);  // as one step
    EXPECT_EQ(lefts.back(), 0);
    EXPECT_EQ(tops.size(), 1u);
    skins.SlideDialog(0, 3, false, 2);
    // Direction 3 leaves to the left in steps of 120 / 2 = 60. The callback notes lefts during
    // vertical slides as well and the list is not cleared, so just the last two are compared.
    EXPECT_EQ((std::vector<int32_t>(lefts.end() - 2, lefts.end())), (std::vector<int32_t>{-60, -120}));
}

TEST_F(ShowTest, CloseSideDialogsTogglesOnlyTheFirstOpenSideDialog) {
    Build(2);
    Build(3);
    Build(4);
    skins.ShowDialog(3, true);
    skins.ShowDialog(4, true);
    // Closing goes through a button of kind 2: control 3 for kind 4, control 2 for kind 3. With
    // both open, kind 4 is served first and alone. The recording dialog does not act on the press,
    // so kind 4 is hidden by hand before the next call.
    EXPECT_TRUE(skins.CloseSideDialogs());
    EXPECT_EQ(log, (std::vector<std::string>{"k2 3 0"}));
    log.clear();
    skins.ShowDialog(4, false);
    skins.CloseSideDialogs();
    EXPECT_EQ(log, (std::vector<std::string>{"k2 2 0"}));

    // Kind 30 stays shown while the community lists were open, else it is hidden.
    Build(30);
    skins.ShowDialog(3, false);
    skins.ShowDialog(30, true);
    struct Lists : SkinLink {
        ControlPane* MakeEquipSlot(const Rect&) override { return nullptr; }
        // Answers true once and false from then on. The first call below finds the lists open and
        // leaves kind 30 alone; the second finds them closed and hides it.
        bool HideCommunityLists() override { return std::exchange(open, false); }
        bool open = true;
    } lists;
    SkinLink::Install(&lists);
    skins.CloseSideDialogs();
    EXPECT_TRUE(skins.IsDialogVisible(30));
    EXPECT_TRUE(skins.CloseSideDialogs());
    EXPECT_FALSE(skins.IsDialogVisible(30));

    // Nothing left; then the personal shop closes only when asked for.
    EXPECT_FALSE(skins.CloseSideDialogs());
    Build(34);
    skins.ShowDialog(34, true);
    log.clear();
    // The argument decides whether the shop in kind 34 may be closed. With false an open shop
    // counts as nothing to close: no press and a false result. Without an argument its control 2
    // is pressed.
    EXPECT_FALSE(skins.CloseSideDialogs(false));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(skins.CloseSideDialogs());
    EXPECT_EQ(log, (std::vector<std::string>{"k34 2 0"}));
    // The stub is a local object, so the link is removed before it is destroyed.
    SkinLink::Uninstall(&lists);
}

TEST_F(ShowTest, SetControlsDisabledSkipsMissingDialogsAndControls) {
    CommandDialog* shortcut = Build(9);
    for (int i = 0; i < 4; ++i) shortcut->AddControl(new ButtonControlPane(u"x", nullptr));
    // Kind 9 is the only dialog built here, so the call also meets kinds that have no pane. 1
    // disables and 0 enables; control 1 stays enabled, which shows that the call picks single
    // controls and not the whole dialog.
    skins.SetControlsDisabled(1);
    EXPECT_EQ(shortcut->GetControl(2)->IsEnabled(), 0u);
    EXPECT_EQ(shortcut->GetControl(3)->IsEnabled(), 0u);
    EXPECT_EQ(shortcut->GetControl(1)->IsEnabled(), 1u);
    skins.SetControlsDisabled(0);
    EXPECT_EQ(shortcut->GetControl(2)->IsEnabled(), 1u);
}

}  // namespace
