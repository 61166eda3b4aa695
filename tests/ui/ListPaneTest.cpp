// The list templates: cell rectangles and the scroll geometry in rows, the mouse table, a drag
// that starts only past 5 pixels, a drop on a cell; and the cell palette.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Message.h"
#include "tests/ui/ControlFixture.h"
#include "ui/controls/ListPane.h"
#include "ui/core/ColorOfType.h"

namespace listpanetest {

namespace {

using namespace controltest;

constexpr int32_t kRowHeight = 20;
constexpr int32_t kCellWidth = 100;
constexpr int32_t kColumns = 3;
// The list's place in the dialog and on the screen.
constexpr int32_t kTop = 10;
constexpr int32_t kLeft = 10;
// The fixture's dialog stands at (100, 100).
constexpr int32_t kScreenTop = 100 + kTop;
constexpr int32_t kScreenLeft = 100 + kLeft;

template <typename Base>
class Cells : public Base {
public:
    explicit Cells(int32_t count) : Base(kCellWidth, kRowHeight, 0, 0, kColumns) {
        for (int32_t i = 0; i < count; ++i) this->rows_.push_back(i);
    }
    void OnItemActivated() override { heard.push_back("activate " + std::to_string(this->GetSelected())); }
    void GetCellEstimate(int32_t index, listpane::Estimate* estimate) override {
        estimate->text = u"cell " + std::u16string(1, static_cast<char16_t>(u'0' + index));
        estimate->name = u"name";
        estimate->icon = static_cast<uint16_t>(0x8000 + index);
    }
    void ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) override {
        heard.push_back("estimate " + std::to_string(y) + "," + std::to_string(x) + " " +
                        std::string(estimate.text.begin(), estimate.text.end()) + " " +
                        std::string(estimate.name.begin(), estimate.name.end()) + " " +
                        std::to_string(estimate.icon - 0x8000));
    }
    void HideCellEstimate() override { heard.push_back("hide"); }

    std::vector<std::string> heard;
};

class Dragging : public Cells<DragListPane<int>> {
public:
    using Cells::Cells;
    bool CanDrag(int32_t index, const Point& grab) override {
        heard.push_back("can " + std::to_string(index) + " grab " + std::to_string(grab.y) + "," + std::to_string(grab.x));
        return true;
    }
    void OnDropCell(DraggedListCell*, int32_t index) override { heard.push_back("drop " + std::to_string(index)); }
};

class Selections : public SubjectObserver {
public:
    void OnNotify(SubjectObserver*, Message* message) override { count += message->code == listpane::kSelected; }
    int count = 0;
};

class Lists : public ControlFixture {
protected:
    // A list 100 x 300 at (10, 10) of the dialog, without bars: its content area is the pane.
    template <typename L>
    L* Place(std::unique_ptr<L> list) {
        L* raw = list.get();
        Rect r;
        raw->SetPosition(&MakeRect(r, kLeft, kTop, kLeft + 300, kTop + 100));
        raw->Register(&r, nullptr, &dialog, 2);
        raw->UpdateScrollBars();
        raw->Attach(&selections, listpane::kSelected);
        owned.push_back(std::move(list));
        return raw;
    }
    Selections selections;
};

TEST_F(Lists, CellsAndScrollGeometryInRows) {
    auto* ten = Place(std::make_unique<Cells<ListPane<int>>>(10));
    ListPane<int>::Extent size;
    ten->GetContentSize(&size);
    EXPECT_EQ(size.height, 80);
    EXPECT_EQ(size.width, 300);
    EXPECT_EQ(ten->GetScrollRange(0), 0);

    auto* thirty = Place(std::make_unique<Cells<ListPane<int>>>(30));
    EXPECT_EQ(thirty->GetScrollRange(0), 5);
    EXPECT_EQ(thirty->GetPageSize(0), 4);
    EXPECT_EQ(thirty->GetPageSize(1), 1);
    const std::pair<int32_t, Rect> before[] = {
        {0, Rect{0, 0, 20, 100}}, {4, Rect{20, 100, 40, 200}}, {29, Rect{180, 200, 200, 300}}};
    for (const auto& [index, want] : before) {
        Rect cell;
        thirty->GetCellRect(index, &cell);
        EXPECT_EQ(cell, want) << index;
    }
    // Two rows down: row 2 is at the top of the content area.
    thirty->SetScrollPos(0, 0, 2);
    EXPECT_EQ(thirty->GetScrollPosFromContent(0), 2);
    Rect cell;
    thirty->GetCellRect(6, &cell);
    EXPECT_EQ(cell, (Rect{0, 0, 20, 100}));
    EXPECT_EQ(thirty->CellAtContentPoint(25, 150), 10);
    EXPECT_EQ(thirty->CellAtContentPoint(5, 250), 8);
}

TEST_F(Lists, MouseTable) {
    auto* list = Place(std::make_unique<Cells<ListPane<int>>>(8));
    // Press on cell 4, release there: selected twice, the capture taken and given back.
    EXPECT_TRUE(Mouse(kDown, kScreenTop + 25, kScreenLeft + 150));
    EXPECT_EQ(list->GetSelected(), 4);
    EXPECT_NE(list->GetFocusPart(), -1);
    EXPECT_TRUE(Mouse(kUp, kScreenTop + 25, kScreenLeft + 150));
    EXPECT_EQ(list->GetFocusPart(), -1);
    EXPECT_EQ(selections.count, 2);
    // Selecting the same index again still notifies.
    list->Select(4);
    EXPECT_EQ(selections.count, 3);
    // A double click selects and activates.
    Mouse(kDouble, kScreenTop + 5, kScreenLeft + 250);
    // Right press over a cell shows its estimate at the screen point; over no cell (past cell
    // 7) it shows nothing; the release hides.
    Mouse(kRightDown, kScreenTop + 45, kScreenLeft + 50);
    Mouse(kRightDown, kScreenTop + 45, kScreenLeft + 250);
    Mouse(kRightUp, kScreenTop + 45, kScreenLeft + 250);
    const std::vector<std::string> want = {"activate 2",
                                           "estimate " + std::to_string(kScreenTop + 45) + "," +
                                               std::to_string(kScreenLeft + 50) + " cell 6 name 6",
                                           "hide"};
    EXPECT_EQ(list->heard, want);
}

TEST_F(Lists, DragStartsOnlyPastFivePixels) {
    auto* list = Place(std::make_unique<Dragging>(8));
    Mouse(kDown, kScreenTop + 25, kScreenLeft + 150);
    Mouse(kMove, kScreenTop + 30, kScreenLeft + 145);
    EXPECT_TRUE(list->heard.empty());
    Mouse(kMove, kScreenTop + 31, kScreenLeft + 150);
    const std::vector<std::string> want = {"can 4 grab 5,50"};
    EXPECT_EQ(list->heard, want);
    Mouse(kUp, kScreenTop + 31, kScreenLeft + 150);
}

TEST_F(Lists, DropOnACell) {
    auto* list = Place(std::make_unique<Dragging>(8));
    const Rect screen{0, 0, 10, 10};
    const YPFObject image{0, kButton, 0};
    DraggedListCell dragged(99, 3, &image, 0, &screen, 5, 5);
    Event over(EventKind::DragOver);
    over.pane = &dragged;
    over.y = 25;
    over.x = 250;
    EXPECT_TRUE(list->OnDragEvent(&over));
    EXPECT_EQ(list->GetDropCell(), 5);
    EXPECT_EQ(list->GetDropTargetPart(), 0);
    Event drop(EventKind::DragDrop);
    drop.pane = &dragged;
    drop.y = 25;
    drop.x = 250;
    EXPECT_TRUE(list->OnDragEvent(&drop));
    // Over no cell there is no drop target.
    over.y = 90;
    EXPECT_FALSE(list->OnDragEvent(&over));
    EXPECT_EQ(list->GetDropCell(), -1);
    const std::vector<std::string> want = {"drop 5"};
    EXPECT_EQ(list->heard, want);
}

TEST(ColorOfType, Palette) {
    const std::pair<std::pair<uint8_t, uint8_t>, Color> cases[] = {
        {{1, 5}, Color{255, 255, 255, 255}}, {{2, 0}, Color{0, 0, 0, 255}},     {{6, 0}, Color{0, 0, 0, 192}},
        {{3, 7}, Color{109, 109, 109, 255}}, {{4, 2}, Color{255, 85, 1, 255}},  {{5, 1}, Color{30, 0, 149, 255}},
        {{3, 200}, Color{109, 109, 109, 255}}, {{9, 3}, Color{255, 255, 255, 255}},
    };
    for (const auto& [args, want] : cases) {
        EXPECT_EQ(GetColorOfType(args.first, args.second), want) << int(args.first) << "," << int(args.second);
    }
}

}  // namespace

}  // namespace listpanetest
