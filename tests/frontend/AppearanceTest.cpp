// The appearance dialogs of account creation on the generated skin and preview sprites: the hair
// commands, choosing a shape (a repeated choice lets the choice action end), the opening, the
// picture keys and the cache of 32, and the figure with its tinted hair at the anchor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/UserShapeControl.h"
#include "frontend/UserShapeDialog.h"
#include "graphics/Image.h"
#include "graphics/YPFState.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/ui/SpriteRig.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/media/HairShapeControlPane.h"

namespace {

// The wrap tests rely on this number: one step back from style 0 must land on kStyles - 1, so it
// has to match the hair frames that BuildPreviewSprite puts into each sprite.
constexpr int32_t kStyles = 4;  // hair frames of the generated preview sprites
constexpr int32_t kHolder = 7;

// Fixture with the managers the dialogs need, a generated skin and one preview sprite per kind.
// Time stands still unless a test calls Advance, because the pane clock reads the member now.
class AppearanceTest : public ::testing::Test {
protected:
    // The skin file has to exist before SkinMan is given its path, and both preview sprites are
    // installed before a test can build a dialog that counts or draws their frames.
    AppearanceTest() {
        panes.SetClock([this] { return now; });
        testsupport::WriteDefaultSkin(dir.Join("Default.skn"));
        skins = std::make_unique<SkinMan>(dir.WJoin("Default.skn"), u"");
        for (uint8_t kind : {0, 1}) rig.Install(0, UserShapeControl::EntryOf(kind), worldgen::BuildPreviewSprite(kind));
        Holder* holder = skins->CreateHolder(kHolder, 0);
        const Rect screen{0, 0, 600, 800};
        holder->Register(&screen, nullptr, nullptr, 2);
    }
    // Runs while all the members still exist: the dialogs go first, then the holders are closed,
    // and the bin is flushed last, before the managers are destroyed.
    ~AppearanceTest() override {
        shapes.reset();
        hair.reset();
        skins->CloseAllHolders();
        bin.Flush();
    }

    // Not part of the constructor, so tests that build their own CharSelectDialog on the stack run
    // without a second one. Shape, and any test using hair or shapes, needs this call first.
    void MakeDialogs() {
        hair = std::make_unique<CharSelectDialog>();
        shapes = std::make_unique<UserShapeDialog>();
    }
    // Makes a single tick however large ms is, so animations are played by calling this in a loop
    // of small steps.
    void Advance(uint32_t ms) {
        now += ms;
        panes.Tick();
    }
    // Plays the opening to its end.
    void Open() {
        // The controls appear one step after the last frame, so an opening of n frames takes n
        // steps; ten steps are enough for up to ten frames.
        for (int i = 0; i < 10; ++i) Advance(UserShapeDialog::kOpeningStepMs);
    }
    // Lets a choice action (three elements of 80 ms) end.
    void PlayOut() {
        // Ten ticks of 50 ms make 500 ms against the 240 ms of the action, and each tick is
        // shorter than one element.
        for (int i = 0; i < 10; ++i) Advance(50);
    }
    // Takes y before x, in screen coordinates. The release is routed even when nothing took the
    // press; the result tells of the press alone. The clock does not move between the two events
    // or between successive clicks.
    bool Click(int32_t y, int32_t x) {
        Event down(EventKind::LeftButtonDown);
        down.y = y;
        down.x = x;
        const bool taken = panes.Route(&down);
        Event up(EventKind::LeftButtonUp);
        up.y = y;
        up.x = x;
        panes.Route(&up);
        return taken;
    }
    // Dereferences without a check, so index must name a shape control: 0 or 1, not the opening at
    // index 2.
    UserShapeControl& Shape(int32_t index) { return *shapes->GetShapeControl(index); }

    // Members are built in this order and destroyed in reverse: the isolated settings and the
    // temporary folder come before the application, and the dialogs stand last because they use
    // everything above them.
    testsupport::IsolatedXdg xdg;
    testsupport::TempDir dir;
    Application app{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin;
    ChangeMan changes;
    EventMan events;
    PaneMan panes;
    // Milliseconds. It is declared after panes, but the clock lambda is set only in the
    // constructor's body, when this already holds its value.
    uint32_t now = 1000;
    DATFilePool archives;
    uitest::SpriteRig rig{240, 240};
    // A pointer, because the skin file is written in the constructor's body, after the members are
    // initialised.
    std::unique_ptr<SkinMan> skins;
    std::unique_ptr<CharSelectDialog> hair;
    std::unique_ptr<UserShapeDialog> shapes;
};

// Commands 1 and 2 step the style back and on, 3 and 4 the colour; both run in a ring, the styles
// over kStyles and the colours over ten entries.
TEST_F(AppearanceTest, HairCommandsStepAndWrapBothWays) {
    struct Row {
        std::vector<int32_t> commands;
        int style;
        int colour;
        int changed;
    };
    // Example: {2, 4, 4, 1, 1} takes the style 0, 1, 0, 3 and the colour 0, 1, 2. In {1, 2} the
    // look is back where it began, yet changed stays 1: the flag records that a command came, not
    // that the look differs. Command 0 does not set it.
    const std::vector<Row> rows = {
        {{}, 0, 0, 0},
        {{0, 0}, 0, 0, 0},
        {{1}, kStyles - 1, 0, 1},
        {{1, 2}, 0, 0, 1},
        {{2, 2, 2}, 3, 0, 1},
        {{2, 2, 2, 2}, 0, 0, 1},
        {{3}, 0, 9, 1},
        {{3, 4}, 0, 0, 1},
        {{4, 4, 4, 4, 4, 4, 4, 4, 4}, 0, 9, 1},
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0, 0, 1},
        {{2, 4, 4, 1, 1}, kStyles - 1, 2, 1},
        {{5}, 0, 0, 1},  // the skin's captions: no step, yet a command
    };
    for (const Row& row : rows) {
        std::string name;
        for (int32_t c : row.commands) name += std::to_string(c) + " ";
        SCOPED_TRACE("commands " + name);
        // A fresh dialog for each row, so each one starts from style 0, colour 0 and unchanged, as
        // the empty row confirms.
        CharSelectDialog dialog;
        for (int32_t c : row.commands) dialog.OnCommand(c, 0);
        EXPECT_EQ(dialog.GetHairStyle(), row.style);
        EXPECT_EQ(dialog.GetHairColorIndex(), row.colour);
        EXPECT_EQ(dialog.IsChanged(), row.changed);
        const Color colour = dialog.GetHairColor();
        const Color& table = CharSelectDialog::kHairColors[static_cast<size_t>(row.colour)];
        // The fourth component is compared with 0, not with the table's own value.
        EXPECT_EQ(std::vector<int>({colour.r, colour.g, colour.b, colour.a}),
                  std::vector<int>({table.r, table.g, table.b, 0}));
    }
    // Two entries of the table as the player sees them.
    EXPECT_EQ(CharSelectDialog::kHairColors[0].r, 145);
    // Literal numbers, because the rows above compare the dialog with the table itself and would
    // follow any change made to it.
    EXPECT_EQ(CharSelectDialog::kHairColors[7].g, 255);
    EXPECT_EQ(CharSelectDialog::kHairColors[9].b, 90);
}

// The count follows the hair frames of kind 0 alone: kind 1 keeps its generated sprite throughout.
// A sprite without hair frames still counts as one style, and 300 frames are cut to
// kMaxStyleCount.
TEST_F(AppearanceTest, StylesCountTheHairFramesWithinAByte) {
    struct Row {
        int frames;
        int count;
    };
    for (const Row row : {Row{0, 1}, Row{1, 1}, Row{7, 7}, Row{300, CharSelectDialog::kMaxStyleCount}}) {
        SCOPED_TRACE(row.frames);
        worldgen::YPFFileDesc file;
        // The hair is object 1 of the sprite, so the frames go there and the objects on either
        // side stay empty.
        file.objects.resize(3);
        for (int f = 0; f < row.frames; ++f) file.objects[1].frames.push_back(uitest::SolidFrame(2, 2, 0xFFFF));
        rig.Install(0, UserShapeControl::EntryOf(0), file.Build());
        EXPECT_EQ(CharSelectDialog::StyleCount(), row.count);
        CharSelectDialog dialog;
        // One step back from style 0 reaches the last style and one step on returns to 0. With 7
        // frames that is 6, then 0; with none, both steps stay at 0.
        dialog.OnCommand(1, 0);
        EXPECT_EQ(dialog.GetHairStyle(), row.count - 1);
        dialog.OnCommand(2, 0);
        EXPECT_EQ(dialog.GetHairStyle(), 0);
    }
}

TEST_F(AppearanceTest, ChoosingAShapeTellsTheHairDialogAndPlaysTheChoiceOnce) {
    MakeDialogs();
    // Two shapes and the opening, which has index 2.
    ASSERT_EQ(shapes->GetControlCount(), 3);
    ASSERT_NE(shapes->GetShapeControl(0), nullptr);
    ASSERT_NE(shapes->GetShapeControl(1), nullptr);
    EXPECT_EQ(Shape(0).GetKind(), 0);
    EXPECT_EQ(Shape(1).GetKind(), 1);
    EXPECT_EQ(CharSelectDialog::Find(), hair.get());

    shapes->OnCommand(2, 0);
    EXPECT_EQ(shapes->HasChoice(), 0) << "the opening animation's index is no choice";

    shapes->OnCommand(1, 0);
    EXPECT_EQ(shapes->HasChoice(), 1);
    EXPECT_EQ(hair->GetShape(), 1);
    EXPECT_EQ(Shape(0).GetMode(), UserShapeControl::kNotChosen);
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kPlayingChoice);
    EXPECT_EQ(Shape(1).GetPlayer()->GetAction(), UserShapeControl::kChoiceAction);

    // Chosen again while its action plays: the action goes on and ends with the hair.
    Advance(90);
    // 90 ms is past the first element's 80, so an action started anew would be back at element 0
    // and fail the comparison below.
    const int32_t element = Shape(1).GetPlayer()->GetActionElemIndex();
    shapes->OnCommand(1, 0);
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kPlayingChoice);
    EXPECT_EQ(Shape(1).GetPlayer()->GetActionElemIndex(), element);
    PlayOut();
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kChosen);
    EXPECT_EQ(Shape(1).GetPlayer()->GetState(), 1);

    // Chosen once more when already chosen: nothing plays.
    shapes->OnCommand(1, 0);
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kChosen);
    // -1 means that no action is playing.
    EXPECT_EQ(Shape(1).GetPlayer()->GetAction(), -1);

    // The other shape while this one still plays: cut off, back to no hair for good.
    shapes->OnCommand(0, 0);
    // Leaves shape 0 in the middle of its action when the other shape is chosen.
    Advance(90);
    shapes->OnCommand(1, 0);
    EXPECT_EQ(hair->GetShape(), 1);
    EXPECT_EQ(Shape(0).GetMode(), UserShapeControl::kNotChosen);
    EXPECT_EQ(Shape(0).GetPlayer()->GetState(), 0);
    EXPECT_EQ(Shape(0).GetPlayer()->GetAction(), -1);
    // Gives the interrupted action more than its full length, so a late end that still turned
    // shape 0 to chosen would show up here.
    PlayOut();
    EXPECT_EQ(Shape(0).GetMode(), UserShapeControl::kNotChosen);
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kChosen);
}

TEST_F(AppearanceTest, TheOpeningStepsToItsLastFrameThenShowsEveryControl) {
    MakeDialogs();
    auto* opening = static_cast<ImageControlPane*>(shapes->GetControl(UserShapeDialog::kOpeningControl));
    // Confirms the static_cast above before anything is read through the pointer.
    ASSERT_TRUE(opening->IsKindOf(&ImageControlPane::classRecord));
    const int32_t frames = opening->GetFrameCount();
    ASSERT_GT(frames, 2);
    // Hidden by hand, so that finding them shown at the end proves that the opening did it.
    for (int32_t i = 0; i < 2; ++i) shapes->GetControl(i)->Show(false);

    EXPECT_FALSE(shapes->HasOpeningStarted());
    // One millisecond short of the first step; the loop's first Advance adds the missing one and
    // must bring frame 1.
    Advance(UserShapeDialog::kOpeningStepMs - 1);
    EXPECT_FALSE(shapes->HasOpeningStarted());
    for (int32_t frame = 1; frame < frames; ++frame) {
        Advance(frame == 1 ? 1 : UserShapeDialog::kOpeningStepMs);
        EXPECT_TRUE(shapes->HasOpeningStarted());
        EXPECT_EQ(opening->GetFrame(), frame);
        EXPECT_FALSE(shapes->GetControl(0)->IsShown());
    }
    // One step beyond the last frame: the picture stays on it, and this step shows the controls.
    Advance(UserShapeDialog::kOpeningStepMs);
    EXPECT_EQ(opening->GetFrame(), frames - 1);
    for (int32_t i = 0; i < shapes->GetControlCount(); ++i) EXPECT_TRUE(shapes->GetControl(i)->IsShown()) << i;
}

TEST_F(AppearanceTest, ClicksReachTheShapesOnceOpenAndTheHairArrows) {
    MakeDialogs();
    Rect shapeAt;
    Shape(1).GetParentRect(&shapeAt);
    Rect dialogAt;
    shapes->GetParentRect(&dialogAt);
    // The shape's rectangle is relative to its dialog, so both offsets add up to the screen
    // position; 60 and 40 move the point inside the shape.
    const int32_t y = dialogAt.top + shapeAt.top + 60;
    const int32_t x = dialogAt.left + shapeAt.left + 40;
    // The closed opening lies over the shapes.
    Click(y, x);
    EXPECT_EQ(shapes->HasChoice(), 0);
    Open();
    Click(y, x);
    EXPECT_EQ(shapes->HasChoice(), 1);
    EXPECT_EQ(Shape(1).GetMode(), UserShapeControl::kPlayingChoice);
    EXPECT_EQ(hair->GetShape(), 1);

    // The arrows of the hair dialog: 2 the next style, 3 the previous colour.
    Rect hairAt;
    hair->GetParentRect(&hairAt);
    for (int32_t index : {2, 3}) {
        Rect arrow;
        hair->GetControl(index)->GetParentRect(&arrow);
        // The arrows' control indexes equal the commands they send. Each is clicked once from 0,
        // 0, so the style goes to 1 and the colour wraps back to 9.
        Click(hairAt.top + arrow.top + 5, hairAt.left + arrow.left + 5);
    }
    EXPECT_EQ(hair->GetHairStyle(), 1);
    EXPECT_EQ(hair->GetHairColorIndex(), 9);

    events.OnMouseMove(hairAt.top + 1, hairAt.left + 1, now);
    EXPECT_TRUE(hair->IsMouseOver());
    events.OnMouseMove(hairAt.top - 1, hairAt.left + 1, now);
    EXPECT_FALSE(hair->IsMouseOver());
}

TEST_F(AppearanceTest, LookAndFrameKeys) {
    EXPECT_EQ(UserShapeControl::LookKey(1, 2, Color{255, 100, 100, 0}), 0x102FF6464ull);
    EXPECT_EQ(UserShapeControl::LookKey(0, 0, CharSelectDialog::kHairColors[0]), 0x00915A28ull);
    // Without hair the lower 32 bits are all ones, and the shape stays above them.
    EXPECT_EQ(UserShapeControl::LookKeyWithoutHair(0), 0xFFFFFFFFull);
    EXPECT_EQ(UserShapeControl::LookKeyWithoutHair(1), 0x1FFFFFFFFull);

    MakeDialogs();
    UserShapeControl& shape = Shape(0);
    // Standing: a direct frame (the figure's frame 15).
    EXPECT_EQ(shape.CurrentFrameKey(), (1ull << 48) + (15ull << 32));
    EXPECT_EQ(shape.CurrentLookKey(), UserShapeControl::LookKeyWithoutHair(0));
    shapes->OnCommand(0, 0);
    // Element 0 of action 1 shows frame 0.
    EXPECT_EQ(shape.CurrentFrameKey(), 1ull << 16);
    EXPECT_EQ(shape.CurrentLookKey(), UserShapeControl::LookKeyWithoutHair(0)) << "no hair while the choice plays";
    Advance(80);
    // The frame counts from bit 32, the action from bit 16 and the element from bit 0; all three
    // are 1 here. Direct frames add bit 48 instead of an action.
    EXPECT_EQ(shape.CurrentFrameKey(), (1ull << 32) + (1ull << 16) + 1);
    PlayOut();
    hair->OnCommand(2, 0);
    hair->OnCommand(4, 0);
    EXPECT_EQ(shape.CurrentLookKey(), UserShapeControl::LookKey(0, 1, CharSelectDialog::kHairColors[1]));

    // The digits are signed: an element past 32767 borrows from the action.
    YPFDrawInfo info;
    info.direct = 0;
    info.frame = 2;
    info.action = 3;
    info.element = 0xFFFF;
    // 0xFFFF counts as -1, so 0x30000 for action 3 becomes 0x2FFFF.
    EXPECT_EQ(UserShapeControl::FrameKey(info), (2ull << 32) + (3ull << 16) - 1);
}

TEST_F(AppearanceTest, TheCacheComposesEachPictureOnceAndKeepsTheNewest32) {
    MakeDialogs();
    UserShapeControl& shape = Shape(0);
    shape.Draw(0, 0);
    EXPECT_EQ(shape.GetCacheSize(), 1u);
    // Without a choice the hair does not matter.
    hair->OnCommand(2, 0);
    hair->OnCommand(4, 0);
    shape.Draw(0, 0);
    EXPECT_EQ(shape.GetCacheSize(), 1u);

    shapes->OnCommand(0, 0);
    PlayOut();
    // Undoes the two steps made before the choice, so the loop below starts at style 0 and colour
    // 0.
    hair->OnCommand(1, 0);
    hair->OnCommand(3, 0);
    const uint64_t frame = shape.CurrentFrameKey();
    std::vector<uint64_t> looks;
    // 33 hairs, each drawn twice: colours of style 0, of style 1, ... from the newest chosen.
    for (int s = 0; s < kStyles && looks.size() < 33; ++s) {
        for (int c = 0; c < CharSelectDialog::kHairColorCount && looks.size() < 33; ++c) {
            looks.push_back(shape.CurrentLookKey());
            // The second draw must find the picture of the first; a second entry for the same look
            // would push out others too early.
            shape.Draw(0, 0);
            shape.Draw(0, 0);
            // After ten steps the colour is back at 0, so each style begins with the same colour.
            // The 33 looks are three full styles and three colours of the fourth.
            hair->OnCommand(4, 0);
        }
        hair->OnCommand(2, 0);
    }
    ASSERT_EQ(looks.size(), 33u);
    EXPECT_EQ(shape.GetCacheSize(), UserShapeControl::kCacheCapacity);
    EXPECT_FALSE(shape.IsCached(UserShapeControl::LookKeyWithoutHair(0), frame)) << "the oldest went first";
    EXPECT_FALSE(shape.IsCached(looks[0], frame));
    // looks[1] to looks[32] are the newest 32 pictures and fill the cache completely, which leaves
    // no room for looks[0].
    for (size_t i = 1; i < looks.size(); ++i) EXPECT_TRUE(shape.IsCached(looks[i], frame)) << i;
}

// The picture at the anchor: the figure's own pixels, and the table colour on the hair only.
TEST_F(AppearanceTest, TheFigureStandsAtTheAnchorWithTintedHair) {
    MakeDialogs();
    for (uint8_t kind : {0, 1}) {
        SCOPED_TRACE(int(kind));
        UserShapeControl& shape = Shape(kind);
        const uint32_t entry = UserShapeControl::EntryOf(kind);
        const YPFObject figure(0, entry, 0);
        const YPFObject hairShape(0, entry, 1);
        const int32_t standing = kind ? HairShapeControlPane::kFemaleBaseFrame : HairShapeControlPane::kMaleBaseFrame;
        ImageLib* lib = ImageLib::Instance();
        Rect figureBox;
        ASSERT_TRUE(lib->GetFrameRect(figure, standing, figureBox));
        const Image* figureImage = lib->GetFrameImage(figure, standing);
        // Two different offsets, neither of them zero, so swapped or ignored coordinates would
        // move the picture and fail.
        constexpr int32_t kTop = 9;
        constexpr int32_t kLeft = 13;

        // Clears the canvas to 0 and returns a copy of its 240 by 240 pixels row by row, so
        // pictures drawn later can be compared with earlier ones.
        const auto draw = [&] {
            rig.GetCanvas().ResetDrawState();
            rig.Fill(0);
            shape.Draw(kTop, kLeft);
            std::vector<uint16_t> out;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 240; ++x) out.push_back(rig.At(x, y));
            return out;
        };
        // y and x count from the anchor and may be negative; the result is the canvas pixel at
        // that place. The index is not checked, so the loops below must stay within the canvas.
        const auto at = [](const std::vector<uint16_t>& pixels, int32_t y, int32_t x) {
            const int32_t cy = kTop + UserShapeControl::kAnchorTop + y;
            const int32_t cx = kLeft + UserShapeControl::kAnchorLeft + x;
            return pixels[static_cast<size_t>(cy) * 240 + static_cast<size_t>(cx)];
        };
        // The box test comes first, because the image may be asked only for positions inside it.
        // Note that IsTransparentAt takes x before y.
        const auto opaque = [](const Image* image, const Rect& box, int32_t y, int32_t x) {
            return Rect::Contains(y, x, box) && !image->IsTransparentAt(x - box.left, y - box.top);
        };
        // Valid only inside figureBox; the caller asks opaque first.
        const auto figurePixel = [&](int32_t y, int32_t x) {
            return figureImage->GetPixels()[(y - figureBox.top) * figureImage->GetPitch() + (x - figureBox.left)];
        };

        // Has to be taken before the choice, as a chosen shape wears hair.
        const std::vector<uint16_t> bare = draw();
        shapes->OnCommand(kind, 0);
        PlayOut();
        ASSERT_EQ(shape.GetMode(), UserShapeControl::kChosen);
        for (int style = 0; style < kStyles; ++style) {
            SCOPED_TRACE(style);
            while (hair->GetHairStyle() != style) hair->OnCommand(2, 0);
            while (hair->GetHairColorIndex() != 1) hair->OnCommand(4, 0);
            const std::vector<uint16_t> reddish = draw();  // 255, 100, 100
            hair->OnCommand(4, 0);
            const std::vector<uint16_t> bluish = draw();  // 130, 180, 250
            Rect hairBox;
            ASSERT_TRUE(lib->GetFrameRect(hairShape, style, hairBox));
            const Image* hairImage = lib->GetFrameImage(hairShape, style);
            int tinted = 0;
            // Starts at the top left corner of the drawn picture, so pixels above and left of the
            // anchor are checked too.
            for (int32_t y = -UserShapeControl::kAnchorTop; y < 100; ++y) {
                for (int32_t x = -UserShapeControl::kAnchorLeft; x < 150; ++x) {
                    const bool onFigure = opaque(figureImage, figureBox, y, x);
                    const uint16_t before = at(bare, y, x);
                    ASSERT_EQ(before, onFigure ? figurePixel(y, x) : 0) << "without hair " << y << "," << x;
                    const uint16_t red = at(reddish, y, x);
                    const uint16_t blue = at(bluish, y, x);
                    if (opaque(hairImage, hairBox, y, x)) {
                        ++tinted;
                        // Red is in the top five bits and blue in the lowest five. Only their
                        // order is compared, since the hair's own shade changes the values: 255,
                        // 100, 100 favours red and 130, 180, 250 favours blue.
                        ASSERT_GT(red >> 11, red & 0x1F) << y << "," << x;
                        ASSERT_GT(blue & 0x1F, blue >> 11) << y << "," << x;
                    } else {
                        ASSERT_EQ(red, before) << y << "," << x;
                        ASSERT_EQ(blue, before) << y << "," << x;
                    }
                }
            }
            // Without this, a hair frame with no opaque pixels would pass the loop unnoticed.
            EXPECT_GT(tinted, 20);
        }
    }
}

}  // namespace
