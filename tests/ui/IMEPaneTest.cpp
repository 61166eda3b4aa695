// The input-method panes driven by made-up events, as the desktop input method never sends
// candidate lists here: the list's layout beside its anchor, refreshing and closing it, Space
// and Enter, its colours, and the input-language label of the Chinese language.
#include "ui/media/IMEPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/DATFilePool.h"
#include "app/EventMan.h"
#include "app/LanguageMan.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/PixelMode.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/support/HandFont.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "ui/core/PaneMan.h"

namespace {

// Expected boxes are written in these font metrics, so they follow the hand-made font if its size
// changes.
constexpr int kLine = handfont::kLineHeight;
constexpr int kLetter = handfont::kLetterAdvance;

// Builds the services an input-method pane needs, with a recording dialog on layer 2 that shows
// which events get past the IME panes. Tests feed events through the pane manager rather than
// calling the IME pane directly, then check the list's box, the number of live panes, or canvas
// pixels after Draw.
class IMEPaneTest : public ::testing::Test {
protected:
    IMEPaneTest() {
        // A clock fixed at 0 keeps elapsed time out of the results.
        panes_.SetClock([] { return 0u; });
        worldgen::ArchiveWriter font;
        font.Add("Face0.fnt", handfont::Entry());
        font.WriteTo(dir_.Join("Font.dat"));
        worldgen::ArchiveWriter basic;  // no strings: the language service reads none
        basic.Add("Empty.txt", {});
        basic.WriteTo(dir_.Join("Basic.dat"));
        // The archives must be open before the font library selects its face and before the
        // language service is built, as both come from them.
        EXPECT_TRUE(archives_.Open(FontImageLib::kFontSlot, platform::FromUtf8(dir_.Join("Font.dat")), true));
        EXPECT_TRUE(archives_.Open(0, platform::FromUtf8(dir_.Join("Basic.dat")), true));
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
        canvas_.Create(0);
        // The earlier current canvas is kept so that the destructor can put it back before canvas_
        // itself is destroyed.
        previous_ = Canvas::SetCurrent(&canvas_);
        Rect r;
        dialog_.Register(&MakeRect(r, 0, 0, 800, 600), nullptr, nullptr, 2);
        // The language comes before the IME pane, whose constructor decides by it whether to make
        // the language label.
        language_ = std::make_unique<LanguageMan>(1);
        ime_ = std::make_unique<IMEPane>(u"English");
    }
    ~IMEPaneTest() override {
        Canvas::SetCurrent(previous_);
        // Code page and name length are globals, so the values saved at construction are restored
        // for whichever test runs next.
        UniAPI::SetCurrentCodePage(codePage_);
        MaxNameLength = nameLength_;
    }

    // Hands a candidate list event to the panes, which route it and free the list.
    void SendList(CandidateList list, int32_t selection) {
        Event event(EventKind::ImeCandidates);
        // The event owns this heap copy. The list arrives by value, so a caller can still compare
        // its own list with what the pane shows.
        event.candidates.reset(new CandidateList(std::move(list)));
        event.selection = selection;
        panes_.HandleEvent(&event);
    }
    // Returns whether a pane took the key; false means that it went through all of them unclaimed.
    bool SendKey(uint8_t key, uint8_t kind = EventKind::KeyDown) {
        Event event(kind);
        event.key = key;
        return panes_.Route(&event);
    }
    // Needs an open list, since the candidates pane is dereferenced without a check.
    Rect ListRect() const {
        Rect r;
        ime_->GetCandidatesPane()->GetParentRect(&r);
        return r;
    }
    int LivePanes(int32_t layer) {
        int live = 0;
        panes_.GetLayer(layer).ForEachInDrawOrder([&](Pane*) { ++live; });
        return live;
    }
    uint16_t Pixel(int32_t y, int32_t x) const { return canvas_.GetPixels()[y * canvas_.GetStride() + x]; }
    void Draw() {
        canvas_.ResetDrawState();
        panes_.DrawLayers();
    }

    // These two are initialised ahead of the services below, so they hold the values from before
    // the fixture touched anything.
    const unsigned codePage_ = UniAPI::GetCurrentCodePage();
    const int nameLength_ = MaxNameLength;
    testsupport::IsolatedXdg xdg_;
    testsupport::TempDir dir_;
    PixelModeScope mode_{PixelMode::Rgb565};
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    EventMan events_;
    PaneMan panes_;
    DATFilePool archives_;
    ImagePool pool_{[] { return 0u; }};
    ImageLib images_;
    // Held by pointer because the library can be built only once the constructor has opened the
    // font archive, and because a test removes it early.
    std::unique_ptr<FontImageLib> fonts_;
    Canvas canvas_{800, 600};
    Canvas* previous_ = nullptr;
    uitest::Log log_;
    uitest::RecordingPane dialog_{log_, "dialog"};
    std::unique_ptr<LanguageMan> language_;
    // Declared last and so destroyed first, while the pane manager and language service it works
    // with still exist.
    std::unique_ptr<IMEPane> ime_;
};

// A list opens 20 right of its anchor and is its widest text plus 24 wide: 60 + 24 = 84, so
// columns 220 to 304 for an anchor at 200. From 700 it would end at 804, past the 800 columns, so
// it goes to the left and ends at 699. An empty list shrinks to 4 x 4.
TEST_F(IMEPaneTest, TheListOpensBesideItsAnchorInsideTheScreen) {
    const std::u16string sixty(60 / kLetter, u'a');
    struct Case {
        const char* what;
        int32_t y, x;
        CandidateList list;
        Rect expected;  // top, left, bottom, right
    } cases[] = {
        {"right of the anchor", 100, 200, {u"ab", sixty}, {100, 220, 100 + 2 * kLine + 4, 200 + 80 + 24}},
        {"too wide: left of it", 100, 700, {sixty}, {100, 615, 100 + kLine + 4, 699}},
        {"pushed up from the bottom", 590, 100, {u"a", u"b"}, {600 - 2 * kLine - 4, 120, 600, 100 + 26 + 24}},
        {"above the screen", -30, 100, {u"a", u"b"}, {0, 120, 2 * kLine + 4, 100 + 26 + 24}},
        {"empty", 50, 60, {}, {50, 80, 54, 84}},
    };
    for (const Case& c : cases) {
        ime_->SetCandidatePosition(c.y, c.x);
        SendList(c.list, 0);
        ASSERT_NE(ime_->GetCandidatesPane(), nullptr) << c.what;
        EXPECT_EQ(ListRect(), c.expected) << c.what;
        EXPECT_EQ(ime_->GetCandidatesPane()->GetCandidates(), c.list) << c.what;
        // The temporary event lives until the end of the full expression, so it outlasts the call
        // that uses its raw pointer.
        panes_.HandleEvent(std::make_unique<Event>(EventKind::ImeCandidatesClosed).get());
        EXPECT_EQ(ime_->GetCandidatesPane(), nullptr) << c.what;
    }
    EXPECT_EQ(LivePanes(IMEPane::kLayer), 1) << "only the host is left";
    EXPECT_TRUE(log_.empty()) << "the list events stop at the IME panes";
}

TEST_F(IMEPaneTest, ASecondListRefreshesTheOpenOneInPlace) {
    ime_->SetCandidatePosition(100, 200);
    SendList({u"a"}, 0);
    CandidatesPane* list = ime_->GetCandidatesPane();
    const Rect first = ListRect();
    ime_->SetCandidatePosition(300, 400);  // an open list keeps its place
    SendList({u"a", u"b", u"c"}, 2);
    EXPECT_EQ(ime_->GetCandidatesPane(), list);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(list->GetCandidates().size(), 3u);
    EXPECT_EQ(ListRect().top, first.top);
    EXPECT_EQ(ListRect().left, first.left);
    // The box grows downwards for the third row while its top left corner stays.
    EXPECT_EQ(ListRect().bottom, first.top + 3 * kLine + 4);
    // The host and one list: the refresh did not add a second list pane.
    EXPECT_EQ(LivePanes(IMEPane::kLayer), 2);
    // The new anchor is stored even though the open list does not move to it.
    EXPECT_EQ(ime_->GetCandidatePosition(), (Point{300, 400}));
}

TEST_F(IMEPaneTest, SpaceMovesTheHighlightAndEnterClosesTheListWithoutTakingTheKeys) {
    SendList({u"a", u"b"}, 0);
    CandidatesPane* list = ime_->GetCandidatesPane();
    // Three presses take the selection from 0 to 3, although the rows are only 0 and 1: it neither
    // wraps nor stops at the end.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SendKey(0x20));
    EXPECT_FALSE(SendKey(0x20, EventKind::KeyUp));
    EXPECT_EQ(list->GetSelection(), 3) << "past the last row nothing is highlighted";
    EXPECT_EQ(log_.size(), 4u) << "the keys reach the dialog";

    Draw();
    const Rect r = ListRect();
    // Column left + 1 lies just inside the frame, where a selected row shows its bar, so scanning
    // it top to bottom finds a bar on any row.
    for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) ASSERT_NE(Pixel(y, r.left + 1), PixelPack(0, 0, 255)) << y;

    EXPECT_FALSE(SendKey(13));
    EXPECT_EQ(ime_->GetCandidatesPane(), nullptr) << "Enter sends the close event through the event manager";
    EXPECT_EQ(LivePanes(IMEPane::kLayer), 1);
    EXPECT_EQ(log_.back(), "dialog k");
}

TEST_F(IMEPaneTest, DrawsTheFrameTheBarAndTheTexts) {
    ime_->SetCandidatePosition(100, 200);
    SendList({u"a", u"a"}, 1);
    Draw();
    const Rect r = ListRect();
    const uint16_t black = PixelPack(0, 0, 0);
    const uint16_t white = PixelPack(255, 255, 255);
    const uint16_t blue = PixelPack(0, 0, 255);
    EXPECT_EQ(Pixel(r.top, r.left), black);
    // Bottom and right are exclusive, so the last frame pixel is one less than each.
    EXPECT_EQ(Pixel(r.bottom - 1, r.right - 1), black);
    EXPECT_EQ(Pixel(r.top + 1, r.right - 2), white) << "row 0 is not selected";
    // Row i's line ends at inside.top + 1 + (i + 1) x line height; its text starts 15 right of
    // inside.left + 1, and 'a' inks the row 13 above the line's end.
    const int32_t x = r.left + 1 + 1 + 15;
    // One pixel for the frame, one for the gap, then a full line; row 1 ends exactly one line
    // lower.
    const int32_t bottom0 = r.top + 1 + 1 + kLine;
    const int32_t bottom1 = bottom0 + kLine;
    EXPECT_EQ(Pixel(bottom0 - 13, x), black);
    EXPECT_EQ(Pixel(bottom1 - 13, x), white) << "the selected row's text";
    EXPECT_EQ(Pixel(bottom1 - 13, x + 4), blue) << "beside it, the bar";
    EXPECT_EQ(Pixel(bottom0, r.left + 1), blue) << "the bar starts a pixel above the row";
    // The box is two lines plus 4 tall, so r.bottom - 2 is the same row as bottom1.
    EXPECT_EQ(Pixel(r.bottom - 2, r.left + 1), blue) << "and ends a pixel below it";
}

TEST_F(IMEPaneTest, TheLanguageLabelExistsInChineseOnlyAndClosesWithTheHost) {
    EXPECT_EQ(ime_->GetLangNamePane(), nullptr);
    // The old host goes first; the new one must be built after the Chinese service to get a label.
    ime_.reset();
    LanguageMan chinese(IMEPane::kLangNameLanguage);
    ime_ = std::make_unique<IMEPane>(u"abcdefabcdef");
    LangNamePane* label = ime_->GetLangNamePane();
    ASSERT_NE(label, nullptr);
    // Twelve characters were given and five are kept.
    EXPECT_EQ(std::u16string(label->GetName()), u"abcde");
    Rect r;
    label->GetParentRect(&r);
    // 30 pixels of text in whole cells of 8, plus 4.
    EXPECT_EQ(r, (Rect{600 - kLine - 4, 0, 600, 36}));
    Draw();
    EXPECT_EQ(Pixel(r.top, 0), PixelPack(0, 0, 0));
    EXPECT_EQ(Pixel(r.top + 1, 1), PixelPack(255, 255, 255));
    EXPECT_EQ(Pixel(r.bottom - 2 - 13, 2), PixelPack(0, 0, 0)) << "the name's first letter";

    Event change(EventKind::InputLanguage);
    change.SetText(u"xA");
    // Unlike the keys, the language change is taken by the IME panes.
    EXPECT_TRUE(panes_.Route(&change));
    label->GetParentRect(&r);
    EXPECT_EQ(std::u16string(label->GetName()), u"xA");
    EXPECT_EQ(r.right, 2 * 8 + 4);

    // Without a face to measure, the label has no width (and divides by nothing).
    fonts_.reset();
    label->SetName(u"abc");
    label->GetParentRect(&r);
    EXPECT_EQ(r.right, 0);

    SendList({u"a"}, 0);
    // The host, the label and the list.
    EXPECT_EQ(LivePanes(IMEPane::kLayer), 3);
    // Destroying the host must take the label and the open list with it, and it happens while the
    // local language service is still alive.
    ime_.reset();
    EXPECT_EQ(LivePanes(IMEPane::kLayer), 0);
}

}  // namespace
