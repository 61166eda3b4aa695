// Speech balloons over the generated test world's balloon sprite and font: the wrapping, the
// frame and text placed from the owner's label position (the player's own above the view
// centre), the type tables, the ways a balloon ends, and the map screen's said lines.
#include "world/SayObject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/History.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "graphics/PixelMode.h"
#include "net/packets/SSayPacket.h"
#include "net/packets/SUserAppearancePacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "world/HumanObject.h"
#include "world/TilePixels.h"
#include "world/UserObject.h"

namespace {

// A speaker whose label position the test sets; it moves it as a living object does ('LOpc').
class Speaker : public IDGameObject {
public:
    // In the unsorted group, so that the map screen's walks reach it.
    Speaker(uint32_t id, Point label) : IDGameObject(id, u"speaker", 4, 4), label_(label) { layer_ = 1; }
    // The new point is stored before the notice goes out, so a balloon that reads GetLabelPosition
    // while handling kAnchorMoved already gets the new place. The other way round it would stay
    // one move behind.
    void MoveLabel(Point label) {
        label_ = label;
        Tell(LivingObject::kAnchorMoved);
    }
    // The message lives on the stack and is gone once Notify returns, so a listener must finish
    // with it during the call.
    void Tell(uint32_t code) {
        Message message(code);
        Notify(&message);
    }
    void GetLabelPosition(Point& out) override { out = label_; }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect& rect) override { return !Rect::Contains(position_.y, position_.x, rect); }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }

private:
    Point label_;
};

// Collects balloons in drawing order and passes over everything else by the failed cast. The
// pointers are borrowed: they go stale once the map has let a balloon go and the bin is flushed,
// so tests call this afresh after each step.
std::vector<SayObject*> BalloonsIn(ObjectList& list) {
    struct Collect : DrawingOrderIterFunc {
        std::vector<SayObject*> all;
        uint32_t Visit() override {
            if (auto* say = dynamic_cast<SayObject*>(object)) all.push_back(say);
            // Zero lets the walk go on to the next object, so that several balloons can be found
            // and counted.
            return 0;
        }
    } collect;
    list.IterateDrawingOrder(collect);
    return collect.all;
}

// Copies each line into a string of its own, so the result can be compared after the balloon has
// changed or gone.
std::vector<std::u16string> Lines(const SayObject& say) {
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < say.GetLineCount(); ++i) lines.emplace_back(say.GetLine(i));
    return lines;
}

SSayPacket Said(uint8_t kind, uint32_t speaker, const std::u16string& text) {
    SSayPacket packet;
    packet.kind = kind;
    packet.speakerId = speaker;
    packet.text = text;
    return packet;
}

HumanLook WithFlags(uint32_t flags) {
    HumanLook look;
    look.flags = flags;
    return look;
}

}  // namespace

class SpeechBalloons : public MapScreen {
protected:
    // Runs before the members are destroyed, so the current canvas is put back while canvas_ is
    // still alive. Left to the member's own destruction, the global pointer would name a deleted
    // canvas. Without a draw there is nothing to put back. The trace switch is global too and
    // would carry over into the next test.
    ~SpeechBalloons() override {
        if (canvas_) Canvas::SetCurrent(previous_);
        UITrace::Enable(false);
    }
    // Registered with the map screen, so that its removal reaches the balloons.
    Speaker* AddSpeaker(uint32_t id, Point label = Point{200, 200}) {
        auto* speaker = new Speaker(id, label);
        map_->AddObject(speaker);
        return speaker;
    }
    // For balloons that must hear the map or the clock. The map takes over the object, so a test
    // ends it through the map or its owner and never deletes it. Tests that need just text or a
    // picture put a SayObject on the stack and call Dispose themselves.
    SayObject* Say(IDGameObject* owner, uint32_t type, const char16_t* text) {
        auto* say = new SayObject(owner, type, text);
        map_->AddObject(say);
        return say;
    }
    std::vector<SayObject*> Shown() { return BalloonsIn(*map_->GetObjects()); }

    // Draws onto a black 400 x 300 canvas and answers the box of what was drawn.
    Rect DrawOnBlack(GameObject& object, int32_t offsetTop = 0, int32_t offsetLeft = 0) {
        // Made at the first draw and kept. Repeating this on a later draw would store the test's
        // own canvas as previous_, and the real one could not be restored.
        if (!canvas_) {
            canvas_ = std::make_unique<Canvas>(kWidth, kHeight);
            canvas_->Create(0);
            previous_ = Canvas::SetCurrent(canvas_.get());
        }
        // The stride is counted in pixels and may exceed the width, so the fill covers whole rows.
        // Zero is black, which is also what the scan below takes as "not drawn".
        std::fill_n(canvas_->GetPixels(), static_cast<size_t>(canvas_->GetStride()) * kHeight, 0);
        canvas_->ResetDrawState();
        object.Draw(offsetTop, offsetLeft);
        // Starts inside out, so the first lit pixel sets all four edges: a single one at x 10, y
        // 20 gives top 20, left 10, bottom 21, right 11. If nothing is lit the box stays {300,
        // 400, 0, 0}.
        Rect box{kHeight, kWidth, 0, 0};
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (At(x, y) != 0) box = Rect{std::min(box.top, y), std::min(box.left, x), std::max(box.bottom, y + 1),
                                              std::max(box.right, x + 1)};
        return box;
    }
    // No range check: x must lie in 0 to 399 and y in 0 to 299. CountIn clips its box first for
    // this reason.
    uint16_t At(int32_t x, int32_t y) const { return canvas_->GetPixels()[y * canvas_->GetStride() + x]; }
    // Right and bottom are exclusive, as in the box from DrawOnBlack. Parts off the canvas are not
    // counted, and an empty box gives 0.
    int CountIn(const Rect& r, uint16_t pixel) const {
        int n = 0;
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, kHeight); ++y)
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, kWidth); ++x) n += At(x, y) == pixel;
        return n;
    }
    static int32_t LineHeight() { return FontImageLib::Instance()->GetLineHeight(); }

    static constexpr int32_t kWidth = 400, kHeight = 300;
    History history_;
    std::unique_ptr<Canvas> canvas_;
    Canvas* previous_ = nullptr;
};

TEST_F(SpeechBalloons, TextWrapsIntoAtMostFiveLinesTheLastCutWithDots) {
    struct Case {
        const char* what;
        std::u16string text;
        // A cut overwrites the end of the fifth line with up to three dots and does not lengthen
        // it: "hello" becomes "he...", "ef" becomes "..", "e" becomes ".". In the "\r\n" case each
        // of the two characters ends a line, hence the empty line between "one" and "two".
        std::vector<std::u16string> lines;
    } cases[] = {
        {"one line", u"hello there", {u"hello there"}},
        {"breaks end lines and are not kept", u"one\r\ntwo\nthree", {u"one", u"", u"two", u"three"}},
        {"exactly five", u"a\nb\nc\nd\ne", {u"a", u"b", u"c", u"d", u"e"}},
        {"seven lines: five, the fifth cut", u"a\nb\nc\nd\nhello\nf\ng", {u"a", u"b", u"c", u"d", u"he..."}},
        {"a fifth line of two", u"a\nb\nc\nd\nef\ng\nh", {u"a", u"b", u"c", u"d", u".."}},
        {"a fifth line of one", u"a\nb\nc\nd\ne\nf", {u"a", u"b", u"c", u"d", u"."}},
        {"empty", u"", {}},
    };
    Speaker* speaker = AddSpeaker(1);
    for (const Case& c : cases) {
        // This balloon is never given to the map, so Dispose must end it while the speaker still
        // exists and before it leaves scope.
        SayObject say(speaker, 0, c.text.c_str());
        EXPECT_EQ(Lines(say), c.lines) << c.what;
        say.Dispose();
    }

    // A long line breaks at spaces within 150 pixels, every word kept.
    const std::u16string words =
        u"the crier of the market calls out the prices of fish, of bread and of the wine from the hills";
    // The text has to fit in five lines, or dots would replace part of it and the joined lines
    // could not match.
    SayObject say(speaker, 0, words.c_str());
    std::u16string joined;
    int32_t widest = 0;
    for (const std::u16string& line : Lines(say)) {
        // Measures the whole line, including a space kept at the break, so that space has to fit
        // in the width as well.
        const int32_t width = FontImageLib::Instance()->GetTextWidth(line.c_str(), -1);
        EXPECT_LE(width, SayObject::kWrapWidth) << platform::ToUtf8(line);
        widest = std::max(widest, width);
        joined += line;
    }
    EXPECT_GT(say.GetLineCount(), 1);
    // Equality with nothing put between the lines shows that the space at each break stays in one
    // of them and is not swallowed.
    EXPECT_EQ(joined, words);
    EXPECT_EQ(say.GetTextWidth(), widest);
    say.Dispose();
}

// 4 is the first kind past the table and 255 the largest that a packet's byte can hold. 0xFFFFFFFF
// guards against a signed comparison, where it would be -1, pass as below 4 and index outside the
// table.
TEST_F(SpeechBalloons, TypeTablesTakeKindsAboveThreeAsPlainLines) {
    struct Case {
        uint32_t type;
        Color color;
        bool framed;
    } cases[] = {
        {0, {255, 255, 255, 255}, true}, {1, {96, 181, 154, 255}, true},  {2, {255, 255, 255, 255}, false},
        {3, {0, 0, 0, 255}, true},       {4, {255, 255, 255, 255}, true}, {255, {255, 255, 255, 255}, true},
        {0xFFFFFFFF, {255, 255, 255, 255}, true},
    };
    Speaker* speaker = AddSpeaker(1);
    for (const Case& c : cases) {
        Color color;
        SayObject::GetTypeColor(c.type, color);
        EXPECT_EQ(color, c.color) << c.type;
        EXPECT_EQ(SayObject::HasFrame(c.type), c.framed) << c.type;
        SayObject say(speaker, c.type, u"x");
        // The type is brought down to 0 when the balloon is built, so GetType never hands a kind
        // above 3 to later code.
        EXPECT_EQ(say.GetType(), c.type < 4 ? c.type : 0u) << c.type;
        say.Dispose();
    }
}

TEST_F(SpeechBalloons, ShoutsAreHiddenFromTheChatOnlyWhenTheProfileSaysSo) {
    // Has to come before the profile below is built, as it checks the answer when there is none.
    EXPECT_FALSE(SayObject::IsTypeHidden(1)) << "no profile";
    testsupport::TempDir folder;
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    {
        // The inner block ends the profile's life while the temporary folder is still the working
        // directory, so anything it reads or writes by a relative path stays in there.
        UserProfile profile(u"Bob");
        for (uint32_t shown : {1u, 0u})
            for (uint32_t type : {0u, 1u, 2u, 3u}) {
                profile.showShout = shown;
                EXPECT_EQ(SayObject::IsTypeHidden(type), shown == 0 && type == 1) << shown << " " << type;
            }
    }
    ASSERT_EQ(::chdir(old), 0);
}

TEST_F(SpeechBalloons, FramedAndPlainBalloonsStandOverTheLabelPosition) {
    // The generated sprite: 8 x 8 pieces; the bottom-left one 22 high, its tail below the frame.
    const int32_t h = LineHeight();
    const Point label{200, 200};
    const std::u16string threeLines = u"first\nsecond\nthird";
    struct Case {
        const char* what;
        uint32_t type;
        std::u16string text;
        Color color;
    } cases[] = {
        {"said, one line", 0, u"hello", {255, 255, 255, 255}},
        {"shout, three lines", 1, threeLines, {96, 181, 154, 255}},
        {"shop title", 3, u"fine swords", {0, 0, 0, 255}},
        {"a kind above 3", 9, u"hello", {255, 255, 255, 255}},
        {"plain", 2, threeLines, {255, 255, 255, 255}},
    };
    Speaker* speaker = AddSpeaker(1, label);
    for (const Case& c : cases) {
        SayObject say(speaker, c.type, c.text.c_str());
        // Expected places are worked out from the balloon's own line count and text width, so the
        // test does not depend on the generated font's measures.
        const int32_t n = say.GetLineCount(), w = say.GetTextWidth();
        const Rect box = DrawOnBlack(say);
        const uint16_t ink = PixelPack(c.color.r, c.color.g, c.color.b);
        if (!SayObject::HasFrame(c.type)) {
            // Text only, centred over the label, its last line 5 pixels above it.
            EXPECT_GE(box.left, label.x - w / 2) << c.what;
            EXPECT_LE(box.right, label.x - w / 2 + w) << c.what;
            EXPECT_LE(box.bottom, label.y - 5) << c.what;
            EXPECT_GE(box.top, label.y - 5 - n * h) << c.what;
            EXPECT_GT(CountIn(box, ink), 0) << c.what;
            say.Dispose();
            continue;
        }
        Rect frame;
        frame.bottom = label.y;
        // One line height more than the text, but at least 40. With a line height of 12, one line
        // gives 24 and is raised to 40, while three lines give 48.
        frame.top = frame.bottom - std::max(40, (n + 1) * h);
        frame.left = label.x - 48;
        // The left edge hangs on the label and the width on the text, so a longer text grows to
        // the right. With the label at 200 and a text 60 wide, the frame runs from 152 to 229.
        frame.right = frame.left + w + 17;
        // Said lines move up by the tail's overhang; a shop title's tail hangs lower.
        const int32_t shift = c.type == 3 ? 0 : 14 - 22;
        // The shift is -8 except for a shop title. A 40 high frame over a label at 200 thus runs
        // from 152 to 192, and a shop title's from 160 to 200.
        frame.top += shift;
        frame.bottom += shift;
        EXPECT_EQ(box.top, frame.top) << c.what;
        EXPECT_EQ(box.left, frame.left) << c.what;
        EXPECT_EQ(box.right, frame.right) << c.what;
        EXPECT_GT(box.bottom, frame.bottom) << c.what << ": the tail hangs below";
        // Starts 16 right of the frame's left edge, clear of the 8 wide corner piece with the
        // tail, and runs to the canvas's edges. Every pixel in it must still be black.
        const Rect underFrame{frame.bottom, frame.left + 16, kHeight, kWidth};
        EXPECT_EQ(CountIn(underFrame, 0), (underFrame.bottom - underFrame.top) * (underFrame.right - underFrame.left))
            << c.what << ": only the bottom-left piece reaches below";
        // The text inside, in the type's colour.
        const Rect inside{frame.top + 8, frame.left + 8, frame.bottom - 8, frame.right - 8};
        // The box is drawn in by one 8 pixel piece on each side, so that border pixels cannot be
        // taken for text.
        EXPECT_GT(CountIn(inside, ink), 0) << c.what;
        if (c.type == 0) {
            EXPECT_EQ(std::max(40, 2 * h), frame.bottom - frame.top) << "one line";
        }
        say.Dispose();
    }
}

TEST_F(SpeechBalloons, TheBalloonFollowsItsOwner) {
    Speaker* speaker = AddSpeaker(1, Point{200, 200});
    SayObject* say = Say(speaker, 0, u"hi");
    Point at;
    say->GetPosition(at);
    EXPECT_EQ(at, (Point{200, 200}));
    EXPECT_EQ(say->GetLayer(), 2);
    const Rect before = DrawOnBlack(*say);
    // The fields are named because y comes first in Point; a bare {180, 230} is easily misread as
    // x, y.
    speaker->MoveLabel(Point{.y = 180, .x = 230});
    say->GetPosition(at);
    EXPECT_EQ(at, (Point{.y = 180, .x = 230}));
    const Rect after = DrawOnBlack(*say);
    // 180 - 200 is -20 down and 230 - 200 is 30 across: the whole picture moves by what the label
    // moved, without being built anew.
    EXPECT_EQ(after.top - before.top, -20);
    EXPECT_EQ(after.left - before.left, 30);
    // Filled with other values first, so the check fails if GetBounds leaves its argument
    // untouched.
    Rect bounds{1, 2, 3, 4};
    say->GetBounds(bounds);
    EXPECT_EQ(bounds, Rect{}) << "never picked";
    EXPECT_FALSE(say->IsOutside(Rect{})) << "never disposed with the view";
}

TEST_F(SpeechBalloons, EachWayABalloonEnds) {
    const uint32_t shopTitle = SayObject::kShopTitle;
    struct Case {
        const char* what;
        uint32_t type;
        // 0: the timer; otherwise a code the owner sends; kRemoved by removing the owner.
        uint32_t code;
        bool ends;
    } cases[] = {
        {"said line, 3000 ms", 0, 0, true},
        {"shop title, never by time", shopTitle, 0, false},
        {"owner speaks again", 1, LivingObject::kSpeaksAgain, true},
        {"shop title, owner speaks again", shopTitle, LivingObject::kSpeaksAgain, true},
        {"look put anew", 0, HumanObject::kLookPut, true},
        {"shop title, look put anew", shopTitle, HumanObject::kLookPut, true},
        {"owner removed", 2, IDGameObject::kRemoved, true},
        {"shop title, owner removed", shopTitle, IDGameObject::kRemoved, true},
        {"another code", 0, 'XXzz', false},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        Speaker* speaker = AddSpeaker(++id);
        // Counted anew for each case, after the speaker is added, so the differences below are the
        // balloon's own timer and nothing else.
        const size_t timers = panes_.GetTimerCount();
        SayObject* say = Say(speaker, c.type, u"words");
        EXPECT_EQ(panes_.GetTimerCount(), timers + (c.type == shopTitle ? 0 : 1)) << c.what;
        if (c.code == 0) {
            // Stops one millisecond short and then takes the last one, which pins the end to
            // exactly kExpireMs.
            Advance(SayObject::kExpireMs - 1);
            EXPECT_EQ(Shown().size(), 1u) << c.what << ": not yet";
            Advance(1);
        } else if (c.code == IDGameObject::kRemoved) {
            // The removal itself sends kRemoved to the balloon. The pointer is cleared so that the
            // clean-up below does not touch the speaker again.
            map_->RemoveObject(speaker);
            speaker = nullptr;
        } else {
            speaker->Tell(c.code);
        }
        // The title has already outlived kExpireMs above; a further minute shows that it has no
        // longer limit either.
        if (c.code == 0 && c.type == shopTitle) Advance(60000);
        EXPECT_EQ(Shown().size(), c.ends ? 0u : 1u) << c.what;
        // The clock's tick has already deleted a balloon that expired.
        if (c.ends && c.code != 0) {
            // Reading the balloon here is possible because one that ends by a notice waits in the
            // bin until the flush below. By now it must have let go of both its owner and its
            // timer.
            EXPECT_EQ(say->GetOwner(), nullptr) << c.what;
            EXPECT_EQ(say->GetPendingTimerCount(), 0) << c.what;
        }
        // Gone balloons are deleted; the owner's later notices reach nobody.
        bin_.Flush();
        if (speaker) {
            // Sent after the balloon is deleted: had it stayed on the owner's list of listeners,
            // this notice would reach freed memory.
            speaker->MoveLabel(Point{1, 1});
            map_->RemoveObject(speaker);
        }
        // Removing the speaker has normally ended the survivors too, so this catches what a failed
        // case leaves and keeps it out of the next one. Shown returns a copy, so the map's list
        // may change during the loop.
        for (SayObject* left : Shown()) map_->RemoveObject(left);
        bin_.Flush();
        EXPECT_EQ(panes_.GetTimerCount(), timers) << c.what << ": no timer left behind";
    }
}

class OwnBalloon : public SpeechBalloons {
protected:
    // The appearance packet goes first, as Instance is read right after it. The map and the player
    // are then given the same tile, 20, 16, and the same view offset, 8, 9, so that both agree on
    // where the view lies.
    UserObject* MakeUser() {
        SUserAppearancePacket appearance;
        appearance.objectId = kUser;
        map_->OnUserAppearance(appearance);
        UserObject* user = UserObject::Instance();
        EnterMap(1, Tile(20, 16), Tile(8, 9));
        user->SetViewOffset(8, 9);
        user->SetTile(20, 16, true);
        return user;
    }
    // The offsets that put the view's corner at the canvas's corner, moved left so that the
    // canvas shows the view's middle.
    void ViewOffsets(int32_t& top, int32_t& left) const {
        // Read from the map at the time of the call, so it must be called again after every
        // scroll. The extra 250 brings a point 350 into the view to column 100 of the 400 wide
        // canvas.
        top = -(map_->GetViewOrigin().y - map_->GetSlideOffset().y);
        left = -(map_->GetViewOrigin().x - map_->GetSlideOffset().x) - 250;
    }
    static constexpr uint32_t kUser = 7001;
};

TEST_F(OwnBalloon, StaysAboveTheViewCentreWhileTheViewScrolls) {
    UserObject* user = MakeUser();
    SayObject* say = Say(user, 0, u"mine");
    EXPECT_TRUE(say->IsOwn());
    int32_t top = 0, left = 0;
    ViewOffsets(top, left);
    Point centre;
    map_->GetUserScreenPosition(centre);
    const Rect first = DrawOnBlack(*say, top, left);
    // 80 above the centre, less the tail's overhang.
    const int32_t h = LineHeight();
    // With a line height of up to 20 the frame is 40 high, so its top lies 80 + 40 + 8 = 128 above
    // the centre.
    EXPECT_EQ(first.top, centre.y + top - 80 - std::max(40, 2 * h) + 14 - 22);
    EXPECT_EQ(first.left, centre.x + left - 48);

    // The view moves a tile east while the player stands: on the screen the balloon stays.
    map_->ScrollView(1);
    ViewOffsets(top, left);
    // The offsets have changed with the view, so an equal box means the balloon moved through the
    // world by the same amount.
    EXPECT_EQ(DrawOnBlack(*say, top, left), first);
    map_->DisposeUser();
    EXPECT_TRUE(Shown().empty()) << "leaves with the player";
}

class SaidLines : public SpeechBalloons {
protected:
    // The map owns the human, and OnSay finds it by this id. The flags decide whether it counts as
    // a shop keeper.
    HumanObject* AddHuman(uint32_t id, uint32_t flags) {
        auto* human = new HumanObject(WithFlags(flags), 0, 0, 0, 2, id, u"someone", 100, 5, 6);
        map_->AddObject(human);
        return human;
    }
    std::vector<std::pair<uint8_t, std::u16string>> SaidHistory() const {
        std::vector<std::pair<uint8_t, std::u16string>> lines;
        for (int32_t i = 0; i < history_.GetCount(); ++i) {
            uint8_t type = 0;
            // Not cleared between lines: the string is built up to the first zero, so it relies on
            // GetLine ending the text.
            char16_t text[History::kTextCapacity];
            history_.GetLine(i, &type, text);
            lines.emplace_back(type, text);
        }
        return lines;
    }
};

TEST_F(SaidLines, AnUnknownSpeakerIsRecordedAndAskedForAtMostOnceInFiveSeconds) {
    EnterMap(1, Tile(20, 16));
    ticks_ = 1000;
    map_->OnSay(Said(0, 77, u"who said that"));
    // Exactly kRequestMs after the first request is still too early.
    ticks_ += MapPane::kRequestMs;
    map_->OnSay(Said(1, 77, u"again"));
    EXPECT_EQ(requested_, (std::vector<uint32_t>{77}));
    // One tick more is enough, so the wait runs from the last request sent. The line in between,
    // which sent none, did not start it again.
    ticks_ += 1;
    map_->OnSay(Said(0, 77, u"and again"));
    EXPECT_EQ(requested_, (std::vector<uint32_t>{77, 77}));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(SaidHistory(), (std::vector<std::pair<uint8_t, std::u16string>>{
                             {0, u"who said that"}, {1, u"again"}, {0, u"and again"}}));
}

TEST_F(SaidLines, ASecondLineReplacesTheFirstBalloonAndShopKeepersKeepTheirTitle) {
    // Has to be on before the first line is said, or that balloon would be missing from the trace
    // checked at the end.
    UITrace::Enable(true);
    EnterMap(1, Tile(20, 16));
    HumanObject* crier = AddHuman(10, 0);
    map_->OnSay(Said(0, 10, u"fresh fish"));
    ASSERT_EQ(Shown().size(), 1u);
    SayObject* first = Shown()[0];
    map_->OnSay(Said(7, 10, u"cheap bread"));
    ASSERT_EQ(Shown().size(), 1u) << "the first gave way";
    // Just the addresses are compared; the first balloon has ended and must not be read through
    // this pointer.
    EXPECT_NE(Shown()[0], first);
    EXPECT_EQ(Lines(*Shown()[0]), std::vector<std::u16string>{u"cheap bread"});
    // The change to 0 is the balloon's alone: the history below still holds kind 7.
    EXPECT_EQ(Shown()[0]->GetType(), 0u) << "kind 7 shows as a said line";
    EXPECT_EQ(Shown()[0]->GetOwner(), crier);

    // The open shop flag is what makes OnSay record the line without putting up a balloon; the
    // crier, with no flags, gets one for each line.
    HumanObject* keeper = AddHuman(11, HumanLook::kShopOpen);
    SayObject* title = Say(keeper, SayObject::kShopTitle, u"swords");
    map_->OnSay(Said(0, 11, u"buy my swords"));
    const std::vector<SayObject*> shown = Shown();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), title), 1) << "the title stays, no balloon is added";
    EXPECT_TRUE(requested_.empty());

    EXPECT_EQ(SaidHistory(), (std::vector<std::pair<uint8_t, std::u16string>>{
                             {0, u"fresh fish"}, {7, u"cheap bread"}, {0, u"buy my swords"}}));
    const std::vector<std::string> trace = UITrace::Take();
    std::vector<std::string> balloons;
    // The trace can hold lines of other kinds, so those that start with "balloon " are picked out.
    // Each gives the owner's id, the balloon's type and its text, and the keeper's spoken line
    // must not be among them.
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(balloons),
                 [](const std::string& line) { return line.rfind("balloon ", 0) == 0; });
    EXPECT_EQ(balloons, (std::vector<std::string>{"balloon 10 0 fresh fish", "balloon 10 0 cheap bread",
                                                  "balloon 11 3 swords"}));

    // Leaving the map takes the speakers and their balloons.
    map_->LoadMap(2, u"cave");
    EXPECT_TRUE(Shown().empty());
}
