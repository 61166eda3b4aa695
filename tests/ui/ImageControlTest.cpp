// Image controls (clicks that fall through transparent pixels, the consumes flag, frames and
// players, the alpha, tiled and ready-image pictures) and the stretchable label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/YPFState.h"
#include "tests/ui/ControlFixture.h"
#include "tests/ui/RecordingPane.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/VariableWidthControlPane.h"

namespace imagecontroltest {

namespace {

using namespace controltest;


// The icon control covers screen rows and columns 110..129; its picture's left five columns
// (screen 110..114) are transparent, the rest opaque down to row 126.
constexpr int32_t kY = 115, kClear = 112, kSolid = 120;

// One mouse event at screen row kY and column x, with the result that Mouse must return for it.
struct ImageStep {
    uint8_t kind;
    int32_t x;
    bool handled;
};

// A sequence of steps run on a fresh icon. The two logs separate what the icon reported to its
// listener from what went on to the pane beneath, since a click can do both when the consumes flag
// is 0.
struct ImageCase {
    const char* name;
    uint32_t consumes;
    std::vector<ImageStep> steps;
    Log heard;
    uitest::Log below;  // what reached the pane beneath
};

// Adds to the control fixture a recording pane that lies under the icon, so a test can see which
// mouse events the icon let through.
class ImageControls : public ControlFixture {
protected:
    ImageControlPane* AddIcon(uint32_t consumes) {
        Rect r;
        // Registered before the icon and covering more than it, so that it receives what the icon
        // does not keep, and also presses beside the icon.
        below.Register(&MakeRect(r, 0, 0, 200, 200), nullptr, &dialog, 2);
        const YPFObject image{0, controltest::kIcon, 0};
        auto* icon = Add(std::make_unique<ImageControlPane>(&image, &MakeRect(r, 10, 10, 30, 30), consumes));
        icon->Attach(&recorder, 0, 1, 1);
        return icon;
    }

    // The log is declared before the pane that is constructed with it.
    uitest::Log belowLog;
    uitest::RecordingPane below{belowLog, "below"};
};

// The icon reports "ld" for a press and "cl 0" for a click whether or not it consumes. With the
// flag at 0 the move and the press also reach the pane beneath, but the release does not, hence
// two entries for three steps. Positions in the log are relative to the pane beneath: screen
// column 120 becomes 20. A release over a transparent pixel ends the press without a click.
TEST_F(ImageControls, ClicksFallThroughTransparentPixelsAndTheConsumesFlagDecides) {
    const ImageCase cases[] = {
        {"OpaqueConsumed", 1, {{kMove, kSolid, true}, {kDown, kSolid, true}, {kUp, kSolid, false}}, {"ld", "cl 0"}, {}},
        {"OpaqueNotConsumed",
         0,
         {{kMove, kSolid, false}, {kDown, kSolid, false}, {kUp, kSolid, false}},
         {"ld", "cl 0"},
         {"below m15,20", "below m15,20"}},
        {"Transparent",
         1,
         {{kMove, kClear, false}, {kDown, kClear, false}, {kUp, kClear, false}, {kWheel, kClear, false}},
         {},
         {"below m15,12", "below m15,12", "below m15,12", "below m15,12"}},
        {"ReleaseOverTransparentEndsTheCapture",
         1,
         {{kDown, kSolid, true}, {kMove, kClear, false}, {kUp, kClear, false}, {kDown, 190, false}},
         {"ld"},
         {"below m15,90"}},  // the next press elsewhere is not swallowed by a stale capture
        {"RightButtonAndWheel",
         1,
         {{kRightDown, kSolid, false}, {kWheel, kSolid, true}, {kDown, kSolid, true}, {kRightDown, kSolid, true}},
         {"ld"},
         {"below m15,20"}},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageControlPane* icon = AddIcon(c.consumes);
        // The listener's log belongs to the fixture and would otherwise carry over from the case
        // before.
        recorder.heard.clear();
        belowLog.clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(Mouse(c.steps[i].kind, kY, c.steps[i].x, 1), c.steps[i].handled);
        }
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(belowLog, c.below);
        if (c.consumes == 0) {
            EXPECT_EQ(icon->GetHoverPart(), 0);  // the hover happened though the move went on
        }
        // Focus is dropped before the panes leave, so that no case begins with it held by a pane
        // that is gone.
        panes.SetFocus(nullptr, -1);
        icon->Unregister();
        below.Unregister();
    }
}

TEST_F(ImageControls, TheTransparencyTestUsesTheFramesBoxNotTheOffset) {
    const YPFObject image{0, controltest::kIcon, 0};
    Rect r;
    ImageControlPane icon(&image, &MakeRect(r, 0, 0, 20, 20), 1);
    // An offset of 40 would push the picture out of the 20 x 20 control; the answers below stay
    // the same, so the test does not apply it.
    icon.SetImageOffset(40, 40);
    // The box starts at (-3, -5): own (0, 4) is image pixel (9, 3), own (0, 5) pixel (10, 3).
    EXPECT_TRUE(icon.IsTransparentAt(4, 0));
    EXPECT_FALSE(icon.IsTransparentAt(5, 0));
    // Own row 17 is image row 20, one past the last row of the picture.
    EXPECT_TRUE(icon.IsTransparentAt(5, 17));  // below the picture
    ImageControlPane empty(nullptr, &MakeRect(r, 0, 0, 20, 20), 1);
    // The constructor was given 1, but a control without an image starts out not consuming the
    // mouse.
    EXPECT_EQ(empty.GetConsumesMouse(), 0u);
    EXPECT_FALSE(empty.IsTransparentAt(4, 0));
    Image* ready = images.GetFrameImage(YPFObject{0, controltest::kBar, 0}, 0);
    ASSERT_NE(ready, nullptr);
    // A ready image has no sprite frame behind it, so the answer now comes from the image's own
    // pixels.
    empty.SetImageObject(ready);
    EXPECT_FALSE(empty.IsTransparentAt(1, 1));
    EXPECT_FALSE(empty.IsTransparentAt(500, 1));  // outside a ready image counts as opaque
}

TEST_F(ImageControls, FramesStepAroundInFrameModeOnly) {
    const YPFObject image{0, controltest::kButton, 0};
    Rect r;
    ImageControlPane control(&image, &MakeRect(r, 0, 0, 20, 20), 1);
    // With four frames, stepping back from 0 wraps to 3, and stepping on from 3 wraps to 0.
    EXPECT_EQ(control.GetFrameCount(), 4);
    control.PreviousFrame();
    EXPECT_EQ(control.GetFrame(), 3);
    control.NextFrame();
    EXPECT_EQ(control.GetFrame(), 0);
    // Both 4 and -1 lie outside 0..3 and leave the current frame alone.
    control.SetFrame(4);
    control.SetFrame(-1);
    EXPECT_EQ(control.GetFrame(), 0);
    control.SetFrame(2);
    EXPECT_EQ(control.GetFrame(), 2);
    // A sprite without frames has nothing to step through.
    const YPFObject missing{0, 200, 0};
    control.SetImage(&missing, 0);
    EXPECT_EQ(control.GetFrameCount(), 0);
    // With a count of 0 there is nothing to wrap around, so both steps must leave the frame at 0.
    control.NextFrame();
    control.PreviousFrame();
    EXPECT_EQ(control.GetFrame(), 0);
    control.SetImage(nullptr, 0);
    EXPECT_EQ(control.GetMode(), ImageControlPane::kEmpty);
    // No image at all counts as one frame, unlike a sprite that is named but has none, which
    // counts 0.
    EXPECT_EQ(control.GetFrameCount(), 1);
}

TEST_F(ImageControls, PlayersAreOwnedInAnimationModeOnly) {
    const YPFObject image{0, controltest::kFourStates, 0};
    const YPFObject other{0, controltest::kButton, 0};
    Rect r;
    ImageControlPane control(nullptr, &MakeRect(r, 0, 0, 20, 20), 0);
    // From the first SetAnimation on, the control owns this pointer and the test must not delete
    // it.
    auto* player = new YPFState(0, controltest::kFourStates, 0, 2);
    control.SetAnimation(&image, player);
    // Replacing a player normally deletes the old one; here old and new are the same, so deleting
    // it would leave the control with a dangling pointer.
    control.SetAnimation(&other, player);  // the same player: only the sprite changes
    EXPECT_EQ(control.GetPlayer(), player);
    EXPECT_EQ(control.GetMode(), ImageControlPane::kAnimation);
    // Lives on the stack, so the control must not take it over and delete it. The call still lets
    // go of the player held before.
    YPFState kept(0, controltest::kFourStates, 0, 0);
    control.SetAnimation(nullptr, &kept);  // not taken
    EXPECT_EQ(control.GetPlayer(), nullptr);
    control.SetAnimation(&image, new YPFState(0, controltest::kFourStates, 0, 1));
    // Leaving animation mode ends the ownership as well, which is why the next animation needs a
    // new player.
    control.SetImage(&other, 1);  // the owned player goes
    EXPECT_EQ(control.GetPlayer(), nullptr);
    control.SetAnimation(&image, new YPFState(0, controltest::kFourStates, 0, 1));
    // The destructor deletes the last one (the sanitizer build watches for leaks).
}

TEST_F(ImageControls, DrawsEachModeAtItsOffset) {
    Rect r;
    auto* control = Add(std::make_unique<ImageControlPane>(nullptr, &MakeRect(r, 10, 10, 40, 40), 1));
    DrawPane(*control);
    // A control without an image leaves the canvas as it was.
    EXPECT_EQ(Pixel(10, 10), 0);
    const YPFObject button{0, controltest::kButton, 0};
    control->SetImage(&button, 2);
    // The offset is column first, then row, while Pixel takes the row first. The control starts at
    // (10, 10), so the picture's first pixel is at row 12, column 13, and (11, 12) stays empty.
    control->SetImageOffset(3, 2);
    DrawPane(*control);
    EXPECT_EQ(Pixel(12, 13), Colour(controltest::kButton, 2));
    EXPECT_EQ(Pixel(11, 12), 0);
    const YPFObject fourStates{0, controltest::kFourStates, 0};
    // The player's last argument picks state 3, whose colour is then expected. The offset set
    // earlier still applies after the change of mode.
    control->SetAnimation(&fourStates, new YPFState(0, controltest::kFourStates, 0, 3));
    DrawPane(*control);
    EXPECT_EQ(Pixel(12, 13), Colour(controltest::kFourStates, 3));
    // The ready image replaces the animation, and with it the player that the control owned.
    control->SetImageObject(images.GetFrameImage(YPFObject{0, controltest::kCheck, 0}, 5));
    DrawPane(*control);
    EXPECT_EQ(Pixel(12, 13), Colour(controltest::kCheck, 5));
}

TEST_F(ImageControls, AlphaZeroDrawsNothingButStaysClickable) {
    Rect r;
    const YPFObject button{0, controltest::kButton, 0};
    auto* control = Add(std::make_unique<AlphaImageControlPane>(&button, &MakeRect(r, 10, 10, 30, 20), 1));
    EXPECT_TRUE(control->IsKindOf(&ImageControlPane::classRecord));
    DrawPane(*control);
    EXPECT_EQ(Pixel(12, 12), Colour(controltest::kButton, 0));
    control->SetAlpha(0);
    DrawPane(*control);
    EXPECT_EQ(Pixel(12, 12), 0);
    // The control leaves the canvas in its translucent mode, so whatever is drawn next has to set
    // its own.
    EXPECT_EQ(canvas->GetDrawMode(), DrawMode::Translucent);
    Mouse(kMove, 112, 112);
    // The hit test looks at the image's pixels and not at the alpha, so an invisible control still
    // takes the press.
    EXPECT_TRUE(Mouse(kDown, 112, 112));
    EquipCharControlPane equip(&button, &MakeRect(r, 0, 0, 4, 4));
    // No consumes argument is passed: this kind of control takes the mouse by default.
    EXPECT_EQ(equip.GetConsumesMouse(), 1u);
    EXPECT_TRUE(equip.IsKindOf(&ImageControlPane::classRecord));
}

// A frame drawn opaque in every pixel over the whole area paints it whole: not a picture with
// transparent pixels (even over its opaque ones), not a translucent variant, not an empty
// control; the offset moves the picture.
TEST_F(ImageControls, APlainFrameOpaqueOverTheWholeAreaPaintsItWhole) {
    Rect r;
    const YPFObject bar{0, controltest::kBar, 0}, icon{0, controltest::kIcon, 0};
    // The four controls stand 30 columns apart, so none covers another.
    auto* plain = Add(std::make_unique<ImageControlPane>(&bar, &MakeRect(r, 0, 0, 100, 20), 0));
    auto* alpha = Add(std::make_unique<AlphaImageControlPane>(&bar, &MakeRect(r, 0, 30, 100, 50), 0));
    auto* holed = Add(std::make_unique<ImageControlPane>(&icon, &MakeRect(r, 0, 60, 20, 80), 0));
    auto* empty = Add(std::make_unique<ImageControlPane>(nullptr, &MakeRect(r, 0, 90, 20, 110), 0));
    struct Case {
        const char* name;
        // Several cases share a control, and PaintsWhole is called through a const pointer since
        // asking changes nothing.
        const ImageControlPane* pane;
        Rect area;  // drawn at top 200, left 300
        bool whole;
    };
    const Case cases[] = {
        {"inside", plain, Rect{205, 310, 215, 390}, true},
        {"the picture itself", plain, Rect{200, 300, 220, 400}, true},
        {"a column past it", plain, Rect{200, 300, 220, 401}, false},
        {"a row above it", plain, Rect{199, 300, 220, 400}, false},
        {"translucent variant", alpha, Rect{205, 310, 215, 390}, false},
        {"opaque half of a holed picture", holed, Rect{200, 302, 210, 310}, false},
        {"empty", empty, Rect{200, 300, 201, 301}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The place comes from the arguments, 200 and 300, and not from the rectangle the control
        // was created with.
        EXPECT_EQ(c.pane->PaintsWhole(200, 300, c.area), c.whole);
    }
    plain->SetImageOffset(10, 0);
    // Shifted by 10, the bar covers columns 310 to 409, so an area starting at 300 has ten bare
    // columns and one starting at 310 has none.
    EXPECT_FALSE(plain->PaintsWhole(200, 300, Rect{200, 300, 220, 400}));
    EXPECT_TRUE(plain->PaintsWhole(200, 300, Rect{200, 310, 220, 410}));
}

TEST_F(ImageControls, TiledImageFramesItsRect) {
    Rect r;
    const YPFObject frame{0, controltest::kFrame, 0};
    auto* tiled = Add(std::make_unique<TiledImageControlPane>(&frame, &MakeRect(r, 10, 10, 30, 30)));
    DrawPane(*tiled);
    // Frame 0 is the top left corner, frame 7 the bottom right one and frame 8 the filling. The
    // rectangle ends at 30 exclusive, so its last pixel is (29, 29).
    EXPECT_EQ(Pixel(10, 10), Colour(controltest::kFrame, 0));
    EXPECT_EQ(Pixel(29, 29), Colour(controltest::kFrame, 7));
    EXPECT_EQ(Pixel(20, 20), Colour(controltest::kFrame, 8));
    tiled->SetImage(nullptr);
    DrawPane(*tiled);
    EXPECT_EQ(Pixel(10, 10), 0);
}

// Hand font: 'A' advances 7, so "AAAAA" is 35 pixels wide; the label's middle piece is 10 wide.
struct LabelCase {
    const char* name;
    uint32_t sprite;  // 0: no image
    const char16_t* text;
    // 0 keeps the left edge on the screen, 1 the right edge, and 255 leaves both free. With 0 a
    // label that would start at 5 - 15 = -10 is moved to 0; with 1 an empty label 21 wide ends at
    // 800 and so starts at 779.
    uint8_t anchor;
    int32_t left;
    VariableWidthControlPane::Layout layout;
};

class Labels : public ControlFixture {};

TEST_F(Labels, PiecesAndAnchorsFollowTheText) {
    const LabelCase cases[] = {
        {"FourMiddlePieces", controltest::kLabel, u"AAAAA", 255, 100, {85, 90, 130, 136, 4}},
        {"EmptyTextOnePiece", controltest::kLabel, u"", 255, 100, {100, 105, 115, 121, 1}},
        {"RightEdgeKeptOnScreen", controltest::kLabel, u"", 1, 809, {779, 784, 794, 800, 1}},
        {"RightEdgeFree", controltest::kLabel, u"", 255, 809, {809, 814, 824, 830, 1}},
        {"LeftEdgeKeptOnScreen", controltest::kLabel, u"AAAAA", 0, 5, {0, 5, 45, 51, 4}},
        // Without a middle width the caps hold the text and half a cell on each side.
        {"MiddleWithoutWidth", controltest::kThinLabel, u"AAAAA", 255, 100, {100, 105, 148, 154, 1}},
        {"NoImage", 0, u"AAAAA", 255, 100, {100, 100, 143, 143, 1}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const YPFObject image{0, c.sprite, 0};
        Rect r;
        // The rectangle is a placeholder here, because Measure is given the left column directly.
        VariableWidthControlPane label(c.sprite ? &image : nullptr, &MakeRect(r, 0, 0, 10, 10));
        label.SetText(c.text, nullptr);
        // Has to be set before Measure, which decides by it whether to push the label back onto
        // the screen.
        label.anchor = c.anchor;
        const VariableWidthControlPane::Layout l = label.Measure(c.left);
        EXPECT_EQ(l.labelLeft, c.layout.labelLeft);
        EXPECT_EQ(l.middleLeft, c.layout.middleLeft);
        EXPECT_EQ(l.middleRight, c.layout.middleRight);
        EXPECT_EQ(l.labelRight, c.layout.labelRight);
        // An empty text still gets one middle piece, so the caps never meet.
        EXPECT_EQ(l.middleCount, c.layout.middleCount);
    }
}

TEST_F(Labels, DrawsCapsMiddleAndTextAndFades) {
    Rect r;
    const YPFObject image{0, controltest::kLabel, 0};
    // The left column 50 moves to 35, by the same 15 pixels that the extra middle pieces add on
    // the left.
    auto* label = Add(std::make_unique<VariableWidthControlPane>(&image, &MakeRect(r, 50, 10, 60, 20)));
    const Color red{255, 0, 0, 255};
    label->SetText(u"AAAAA", &red);
    DrawPane(*label);
    // Label from column 35: left cap 35..39, middle 40..79, right cap 80..85, rows 10..21.
    EXPECT_EQ(Pixel(15, 36), Colour(controltest::kLabel, 0));
    EXPECT_EQ(Pixel(15, 60), Colour(controltest::kLabel, 1));
    EXPECT_EQ(Pixel(15, 85), Colour(controltest::kLabel, 2));
    // Column 86 is the first one past the right cap.
    EXPECT_EQ(Pixel(15, 86), 0);
    // Baseline 10 + 6 + 8 = 24, 'A' rows 11..12 from x 40 + 4 + 1.
    EXPECT_NE(Pixel(11, 45), Colour(controltest::kLabel, 1));
    // Drawing leaves the text's colour set on the canvas, and the draw mode back at normal.
    EXPECT_EQ(canvas->GetColor(), red);
    EXPECT_EQ(canvas->GetDrawMode(), DrawMode::Normal);
    label->drawMode = DrawMode::Translucent;
    // Alpha 0 in translucent mode makes the caps and the middle vanish, which the two zero pixels
    // show.
    label->alpha = 0;
    DrawPane(*label);
    EXPECT_EQ(Pixel(15, 36), 0);
    EXPECT_EQ(Pixel(15, 60), 0);
    EXPECT_NE(Pixel(11, 45), 0);  // the text does not fade
}

TEST_F(Labels, DamagedSkinsDrawWhatExists) {
    Rect r;
    const YPFObject thin{0, controltest::kThinLabel, 0};
    auto* label = Add(std::make_unique<VariableWidthControlPane>(&thin, &MakeRect(r, 50, 10, 60, 20)));
    label->SetText(u"AAAAA", nullptr);
    DrawPane(*label);
    // Left cap 50..54, the text from 59 ('A' columns 60..62), right cap 98..103.
    EXPECT_EQ(Pixel(15, 50), Colour(controltest::kThinLabel, 0));
    EXPECT_EQ(Pixel(15, 100), Colour(controltest::kThinLabel, 2));
    int inked = 0;
    // Counts over the whole height of the line, so the check needs just some ink in the letter's
    // first column and not its exact rows.
    for (int32_t y = 10; y < 26; ++y) inked += Pixel(y, 60) != 0;
    EXPECT_GT(inked, 0);
    label->SetImage(nullptr);
    DrawPane(*label);
    // The cap is gone together with the image, while the text keeps half a cell of margin: it
    // starts at 54, and 'A' has its first ink one column later.
    EXPECT_EQ(Pixel(15, 50), 0);
    // Without an image the text still shows (line height 16, 'A' rows 3..4 of the line).
    EXPECT_NE(Pixel(13, 55), 0);
}

}  // namespace

}  // namespace imagecontroltest
