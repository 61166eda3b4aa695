// The lasting-spell strip on the pane manager's clock, over the test world's icons and strings:
// cells taken and freed, the fading and the blinking, the countdown, the sheet under a held right
// button, durations too short to fade, and the hand-over to another server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/community/LastingSpellDialog.h"
#include "net/NetServices.h"
#include "net/packets/SAddLastingSpellPacket.h"
#include "net/packets/SRemoveLastingSpellPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "platform/Text.h"
#include "tests/dialogs/PanelOnMapFixture.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/core/PaneRef.h"
#include "ui/text/TextEditControlPane.h"
#include "world/LastingSpellInventory.h"

namespace lastingspelltest {

namespace {

using Lines = std::vector<std::string>;

class LastingSpells : public PanelOnMap<LastingSpellDialog> {
protected:
    LastingSpells() {
        strip_ = new LastingSpellDialog();
        UITrace::Take();
    }

    void Add(uint32_t id, uint32_t remaining, uint32_t duration, uint8_t kind = 0, uint16_t icon = 3,
             const std::u16string& name = u"Shield") {
        auto* add = new SAddLastingSpellPacket();
        add->id = id;
        add->kind = kind;
        add->icon = icon;
        add->name = name;
        add->remaining = remaining;
        add->duration = duration;
        EXPECT_TRUE(Deliver(add));
    }
    void Remove(uint32_t id) {
        auto* remove = new SRemoveLastingSpellPacket();
        remove->id = id;
        EXPECT_TRUE(Deliver(remove));
    }
    // The spell a cell shows, 0 for a free cell.
    uint32_t In(int32_t cell) {
        uint32_t id = 0;
        return strip_->SpellInCell(cell, &id) ? id : 0;
    }
    uint8_t Alpha(int32_t cell) { return strip_->Cell(cell)->GetAlpha(); }
    int64_t Left(uint32_t id) {
        int64_t ms = 0;
        spells_.GetRemainingTime(id, ms);
        return ms;
    }
    Lines Traced() {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind("spell cell", 0) == 0) out.push_back(line);
        return out;
    }
    bool Mouse(uint8_t kind, int32_t x, int32_t y) {
        Event event(kind);
        event.x = x;
        event.y = y;
        return strip_->OnMouseEvent(&event);
    }

    LanguageMan strings_{1};
    LastingSpellInventory spells_;
    PaneRef<LastingSpellDialog>& strip_ = panel_;
};

// Three columns of eight 31-pixel cells from (5, 5), 36 pixels apart.
TEST_F(LastingSpells, CellsLieInThreeColumns) {
    Rect place;
    strip_->GetParentRect(&place);
    EXPECT_EQ(place, LastingSpellDialog::kPlace);
    for (int32_t i = 0; i < LastingSpellDialog::kCells; ++i) {
        Rect r;
        strip_->Cell(i)->GetParentRect(&r);
        const int32_t x = 5 + 36 * (i / 8), y = 5 + 31 * (i % 8);
        EXPECT_EQ(r, (Rect{y, x, y + 31, x + 31})) << i;
        EXPECT_FALSE(strip_->Cell(i)->IsLayerVisible());
    }
}

// A fresh spell is opaque and fades to level 10 at ten seconds left (60 s: 16 at the tick that
// finds 25 s); from ten seconds on it blinks and is no longer counted down; the same id twice
// keeps one cell and its time.
TEST_F(LastingSpells, FadesThenBlinks) {
    Add(7, 60, 60);
    EXPECT_EQ(Traced(), Lines({"spell cell 0 7"}));
    EXPECT_TRUE(strip_->Cell(0)->IsLayerVisible());
    EXPECT_EQ(strip_->Cell(0)->GetFrame(), 3);
    EXPECT_EQ(Alpha(0), 31);
    Advance(1000);
    EXPECT_EQ(Left(7), 59000);
    Add(7, 60, 60);
    EXPECT_EQ(In(1), 0u);
    EXPECT_EQ(Left(7), 59000);
    for (int tick = 0; tick < 34; ++tick) Advance(1000);
    EXPECT_EQ(Left(7), 25000);
    Advance(1000);
    EXPECT_EQ(Alpha(0), 16);
    EXPECT_FALSE(strip_->IsBlinking(0));
    for (int tick = 0; tick < 14; ++tick) Advance(1000);
    EXPECT_EQ(Left(7), 10000);
    EXPECT_TRUE(strip_->IsBlinking(0));
    // Blinking between opaque and faded every half second, never counted again.
    std::vector<uint8_t> seen;
    for (int tick = 0; tick < 4; ++tick) {
        Advance(500);
        seen.push_back(Alpha(0));
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{10, 31, 10, 31}));
    EXPECT_EQ(Left(7), 10000);

    // One added with 8 seconds left blinks at once.
    Add(8, 8, 60);
    EXPECT_TRUE(strip_->IsBlinking(1));
    Advance(3000);
    EXPECT_EQ(Left(8), 8000);
    Remove(7);
    Remove(8);
    EXPECT_EQ(Traced(), Lines({"spell cell 1 8", "spell cell 0 empty", "spell cell 1 empty"}));
    EXPECT_EQ(strip_->GetPendingTimerCount(), 0);
    EXPECT_EQ(Alpha(0), 31);
}

// Durations of ten seconds or less have nothing to fade through: opaque, never a division by
// zero; a remaining time past the duration stays within the levels; a kind without icons keeps
// its cell empty; a frame past the icons draws nothing.
TEST_F(LastingSpells, ShortDurationsOddKindsAndFrames) {
    struct Case {
        uint32_t remaining, duration;
        uint8_t alpha;
    } cases[] = {{0, 0, 31}, {60, 0, 31}, {60, 10, 31}, {30, 10, 31}, {3000, 20, 31}, {20, 30, 20}};
    for (const Case& c : cases) {
        LastingSpell spell;
        spell.duration = uint64_t{c.duration} * 1000;
        spell.remaining = int64_t{c.remaining} * 1000;
        EXPECT_EQ(LastingSpellDialog::AlphaOf(spell), c.alpha) << c.remaining << " " << c.duration;
    }
    Add(1, 30, 10);
    Add(2, 30, 60, 2);
    Add(3, 30, 60, 1, 60000);
    for (int tick = 0; tick < 5; ++tick) Advance(1000);
    EXPECT_EQ(Alpha(0), 31);
    EXPECT_TRUE(strip_->Cell(1)->IsLayerVisible());
    EXPECT_EQ(strip_->Cell(1)->GetMode(), ImageControlPane::kEmpty);
    EXPECT_EQ(strip_->Cell(2)->GetFrame(), 60000);
    Canvas canvas(800, 600);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    strip_->Cell(2)->Draw(0, 0);
    Canvas::SetCurrent(previous);
}

// A 25th spell is kept but not shown, and does not move into a cell freed later; only a new add
// takes it.
TEST_F(LastingSpells, TwentyFourCellsAtMost) {
    for (uint32_t id = 1; id <= 30; ++id) Add(id, 100, 100);
    EXPECT_EQ(In(23), 24u);
    EXPECT_EQ(spells_.GetSpells().size(), 30u);
    Remove(5);
    EXPECT_EQ(In(4), 0u);
    Remove(27);
    EXPECT_EQ(In(4), 0u);
    Add(40, 100, 100);
    EXPECT_EQ(In(4), 40u);
}

// The sheet shows under a held right button on a spell: its name and times; the release and the
// spell's removal close it; elsewhere the press is left to the map.
TEST_F(LastingSpells, TheSheetUnderAHeldRightButton) {
    Add(7, 3725, 7200, 0, 3, u"Shield");
    Add(8, 9, 120, 1, 0, u"Haste");
    // The icons take no mouse: a left press on one is the map's, and the mouse is not held.
    for (uint8_t kind : {EventKind::LeftButtonDown, EventKind::LeftButtonUp}) {
        Event left(kind);
        left.x = 10;
        left.y = 158 + 12;
        panes_.Route(&left);
        EXPECT_NE(panes_.GetFocusPane(), strip_->Cell(0));
    }
    EXPECT_FALSE(Mouse(EventKind::RightButtonDown, 300, 100));
    EXPECT_EQ(strip_->GetSheet(), nullptr);
    Event right(EventKind::RightButtonDown);
    right.x = 10;
    right.y = 158 + 12;
    EXPECT_TRUE(panes_.Route(&right));
    LastingSpellEstimateDialog* sheet = strip_->GetSheet();
    ASSERT_NE(sheet, nullptr);
    Rect r;
    sheet->GetParentRect(&r);
    EXPECT_EQ(r, (Rect{158 + 12, 10, 158 + 12 + 122, 10 + 172}));
    EXPECT_EQ(platform::ToUtf8(sheet->FirstLine()->GetText()), "Left: 1h 2m 5s ");
    EXPECT_EQ(strip_->GetFocusPart(), 0);
    EXPECT_TRUE(Mouse(EventKind::RightButtonUp, 400, 400));
    EXPECT_EQ(strip_->GetSheet(), nullptr);
    EXPECT_EQ(strip_->GetFocusPart(), -1);
    EXPECT_FALSE(Mouse(EventKind::RightButtonUp, 10, 12));

    // The skill in its last seconds; its removal under the button closes the sheet.
    EXPECT_TRUE(Mouse(EventKind::RightButtonDown, 15, 45));
    ASSERT_NE(strip_->GetSheet(), nullptr);
    EXPECT_EQ(platform::ToUtf8(strip_->GetSheet()->FirstLine()->GetText()), "Left: 10s or less!");
    Remove(8);
    EXPECT_EQ(strip_->GetSheet(), nullptr);
    EXPECT_EQ(strip_->GetFocusPart(), -1);
}

TEST_F(LastingSpells, TimesInHoursMinutesAndSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {{3725, "1h 2m 5s "}, {120, "2m "}, {0, "0s "}, {3600, "1h "}, {3601, "1h 1s "}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::ToUtf8(LastingSpellDialog::DurationText(c.seconds)), c.text) << c.seconds;
    LastingSpell spell;
    spell.remaining = 11000;
    spell.duration = 90000;
    EXPECT_EQ(platform::ToUtf8(LastingSpellDialog::TimeText(spell)), "Left: 11s \nLasts: 1m 30s ");
}

// The hand-over empties the strip: no sheet, no cells, no timers, no spells; it is not the
// strip's alone.
TEST_F(LastingSpells, TheHandOverEmptiesIt) {
    Add(7, 60, 60);
    Add(8, 5, 60);
    Mouse(EventKind::RightButtonDown, 10, 12);
    ASSERT_NE(strip_->GetSheet(), nullptr);
    UITrace::Take();
    EXPECT_FALSE(Deliver(new STransferServerPacket()));
    EXPECT_EQ(strip_->GetSheet(), nullptr);
    EXPECT_EQ(In(0), 0u);
    EXPECT_FALSE(strip_->IsBlinking(1));
    EXPECT_EQ(strip_->GetPendingTimerCount(), 0);
    EXPECT_TRUE(spells_.GetSpells().empty());
    EXPECT_EQ(Traced(), Lines({"spell cell 0 empty", "spell cell 1 empty"}));
    Add(9, 60, 60);
    EXPECT_EQ(In(0), 9u);
}

}  // namespace

}  // namespace lastingspelltest
