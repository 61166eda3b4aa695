// Script lists and item lists: cells and selection, drawing by the defaults and by handlers, the
// estimate values of a right press, double-clicks and clicks, draw handlers that misbehave, and
// item lists of items, inventory slots and action slots.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Event.h"
#include "dialogs/items/ItemEstimateDialog.h"
#include "graphics/Canvas.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "script/S_ItemList.h"
#include "script/S_List.h"
#include "script/ScriptDataObjects.h"
#include "tests/script/DialogRig.h"
#include "tools/worldgen/lib/ImageEncoder.h"
#include "ui/core/ColorOfType.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/Inventory.h"

namespace scripttest {
namespace {

using Lines = std::vector<std::string>;

// Runs list scripts in a rig with an off-screen canvas and checks them from three sides: the
// pane's rows and selection, the messages and errors sent, and the pixels drawn. A typical test
// starts a script, finds its list object through the runner, feeds it mouse events or calls its
// methods, then draws a frame and counts pixels in the rectangle of a cell. DrawFrame blackens the
// canvas first, so a count reflects that frame alone. Tests that go through several scripts delete
// the runner or empty the host between them, which also ends the list pointers taken from it.
constexpr uint16_t kWhite = worldgen::Rgb565(255, 255, 255);
// The canvas holds 16-bit pixels, so the expected colours are packed the same way and can be
// compared exactly.
constexpr uint16_t kGreen = worldgen::Rgb565(0, 255, 0);

// Counts the selection notices a list sends. It lives on the test's stack, so it must be detached
// before it goes out of scope.
class Selections : public SubjectObserver {
public:
    // The comparison adds 1 for a selection notice and 0 for another message.
    void OnNotify(SubjectObserver*, Message* message) override { count += message->code == listpane::kSelected; }
    int count = 0;
};

class ScriptLists : public DialogRig {
protected:
    // Makes the fixture's canvas the current one and remembers the one before, which the
    // destructor puts back before the canvas member is destroyed.
    ScriptLists() : previous(Canvas::SetCurrent(&canvas)) { canvas.Create(0); }
    ~ScriptLists() override { Canvas::SetCurrent(previous); }

    // Runs the body as Main at once. The runner stays alive afterwards, so its lists can be
    // inspected; a test deletes it or leaves it to the host.
    ScriptRunner* Run(const std::u16string& body) {
        ScriptRunner* runner =
            MakeRunner(u"<script><function name='Main' params='p'><![CDATA[" + body + u"]]></function></script>");
        runner->CallMain(nullptr);
        return runner;
    }
    // Calls a script method as a script would. A refused call fails the test but still returns the
    // empty result.
    static skRValue Call(Scriptable* object, const skString& name, std::vector<skRValue> values) {
        skRValueArray args;
        for (skRValue& v : values) args.push_back(std::move(v));
        skRValue result;
        EXPECT_TRUE(object->method(name, args, result)) << skToUtf8(name);
        return result;
    }
    // Clears the screen and draws the layers once.
    void DrawFrame() {
        canvas.ResetDrawState();
        // Fills whole strides rather than widths, so padding at the row ends is cleared too. Black
        // is 0, which is why Inked can take every other value as drawn.
        std::fill_n(canvas.GetPixels(), static_cast<size_t>(canvas.GetStride()) * canvas.GetHeight(), uint16_t(0));
        panes.DrawLayers();
    }
    // Takes y before x, the order Rect uses as well, and steps rows by the stride.
    uint16_t Pixel(int32_t y, int32_t x) const { return canvas.GetPixels()[static_cast<size_t>(y) * canvas.GetStride() + x]; }
    // Pixels of the colour in the rectangle (top, left, bottom, right on the screen); with no
    // colour, the pixels drawn at all.
    int Count(const Rect& r, std::optional<uint16_t> colour) const {
        // Bottom and right are exclusive, so rows that touch share no pixel. There is no clipping:
        // the rectangle has to lie within the 800 by 600 canvas.
        int n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += colour ? Pixel(y, x) == *colour : Pixel(y, x) != 0;
        return n;
    }
    int Inked(const Rect& r) const { return Count(r, std::nullopt); }
    // Row i of a list whose control lies at (top, left) on the screen, 200 wide, rows of height h.
    static Rect Row(int32_t top, int32_t left, int32_t h, int32_t i) {
        // 20 less than the control's width, so that the scroll bar at the right is not counted as
        // cell content.
        return Rect{top + i * h, left, top + (i + 1) * h, left + 180};
    }
    static std::vector<std::u16string> Names(const ListBase& list, const char16_t* key = u"Name") {
        std::vector<std::u16string> names;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            // A row without the key gives null; "-" stands for it in the result, so names keep the
            // index of their row.
            const char16_t* v = list.GetRow(i).GetValue(key);
            names.emplace_back(v ? v : u"-");
        }
        return names;
    }

    // Declared before previous, because the initialiser of previous already hands out this
    // canvas's address.
    Canvas canvas{800, 600};
    Canvas* previous;
};

// "lst" at (100, 100), its list at (10, 10) in it: rows of 18 from screen y 110, x 110.
constexpr int32_t kListTop = 110;
constexpr int32_t kListLeft = 110;

TEST_F(ScriptLists, RemoveCellsKeepsOrClearsTheSelection) {
    // The index may change while the selected cell stays the same: with 3 cells and 2 selected,
    // removing cell 0 leaves c2 selected at index 1, and no notice is sent. A range that does not
    // lie wholly within the cells removes none, rather than the part that fits.
    struct Row {
        int cells, selected, first, count;
        std::vector<std::u16string> left;
        int selectedAfter, notices;
    } rows[] = {
        {3, 2, 0, 1, {u"c1", u"c2"}, 1, 0},                 // before the selection: it follows, silently
        {3, 2, 2, 1, {u"c0", u"c1"}, -1, 1},                // the selection itself: cleared and told
        {5, 2, 1, 3, {u"c0", u"c4"}, -1, 1},                // a range around it
        {3, 0, 1, 2, {u"c0"}, 0, 0},                        // after it
        {3, 1, 2, 2, {u"c0", u"c1", u"c2"}, 1, 0},          // reaching past the end: nothing
        {3, 1, -1, 2, {u"c0", u"c1", u"c2"}, 1, 0},         // starting before the cells: nothing
        {3, 1, 0, 0, {u"c0", u"c1", u"c2"}, 1, 0},          // no cells
        {3, 1, 1, -1, {u"c0", u"c1", u"c2"}, 1, 0},         // a negative count
        {3, 1, 2147483647, 2, {u"c0", u"c1", u"c2"}, 1, 0},  // an end beyond 32 bits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + "+" + std::to_string(row.count));
        // The script's loop stops before its upper bound: 3 cells are c0, c1 and c2.
        ScriptRunner* runner = Run(u"l = CreateList(0, 0, 200, 90, 18, 0);"
                                   u"for i = 0 to " + skFromUtf8(std::to_string(row.cells)) +
                                   u" { c = CreateParams(); c.Add(\"Name\", \"c\" # i); l.AppendCell(c); }");
        S_List* list = ObjectsOf<S_List>(runner).at(0);
        ListBase* pane = list->GetList();
        // Selected before the observer is attached, so this selection is not counted and notices
        // shows what RemoveCells sent.
        pane->Select(row.selected);
        Selections selections;
        pane->Attach(&selections, listpane::kSelected);
        Call(list, u"RemoveCells", {skRValue(int32_t(row.first)), skRValue(int32_t(row.count))});
        EXPECT_EQ(Names(*pane), row.left);
        EXPECT_EQ(pane->GetSelected(), row.selectedAfter);
        EXPECT_EQ(selections.count, row.notices);
        // Detached while both sides exist: selections goes at the end of this pass and the list
        // goes with the runner.
        pane->Detach(&selections, listpane::kSelected);
        EXPECT_EQ(TakeErrors(), Lines{});
        delete runner;
    }
}

TEST_F(ScriptLists, FieldsAndCellMethods) {
    // The script collects its findings in r and replies once. Appending a number or an array is
    // ignored, so count is 2. Changing the copy c leaves cell 0 at "a", until SetCellData writes c
    // to cell 1; setting a number, or setting cell 9, does nothing. Questions about cells that do
    // not exist give empty texts.
    Run(u"l = CreateList(0, 0, 200, 90, 0, 0);"
        u"a = CreateParams(); a.Add(\"Name\", \"a\"); l.AppendCell(a);"
        u"b = CreateParams(); b.Add(\"Name\", \"b\"); l.AppendCell(b);"
        u"l.AppendCell(5); l.AppendCell(CreateArray());"
        u"r = CreateParams(); r.Add(\"count\", l.cellCount);"
        u"c = l.GetCellData(0); c.Add(\"Name\", \"changed\");"
        u"r.Add(\"copy\", l.GetCellData(0).Get(\"Name\"));"
        u"l.SetCellData(1, c); l.SetCellData(1, 7); l.SetCellData(9, a);"
        u"r.Add(\"set\", l.GetCellData(1).Get(\"Name\"));"
        u"r.Add(\"outside\", \"[\" # l.GetCellData(2) # l.GetCellData(-1) # l.DefOnGetColorTypeForCell(5) # \"]\");"
        u"r.Add(\"tip\", \"[\" # l.DefOnGetToolTipForCell(0) # l.DefOnGetNameForCell(c) # l.DefOnGetEstimateForCell(3) # \"]\");"
        u"r.Add(\"colour\", l.DefOnGetColorTypeForCell(0));"
        u"l.selCell = 7; r.Add(\"sel\", l.selCell);"
        u"SendReply(r);");
    // The reply lists the values by name, not in the order added. sel is 7 with two cells: the
    // field accepts an index past the end.
    EXPECT_EQ(TakeSent(), Lines{"reply test 7 colour=0 copy=a count=2 outside=[] sel=7 set=changed tip=[]"});
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptLists, DefaultDrawingAndTheDrawHandler) {
    // The script chooses by its parameter: with "plain" the cells are drawn by the default,
    // without it by the script's handler.
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "handler");
        ScriptRunner::Params params;
        if (plain) params.SetValue(u"plain", u"1");
        ScriptRunner* runner = Start("lst", 7, &params);
        ListBase* list = ObjectsOf<S_List>(runner).at(0)->GetList();
        // The script made three cells, so this one is row 3, the last one checked below.
        list->AddRow(ScriptRunner::Params());  // a cell without "Name"
        list->Select(1);
        DrawFrame();
        // The default: the selected cell green, the others white, nothing without a name; the
        // handler leaves the odd cells blank.
        EXPECT_GT(Count(Row(kListTop, kListLeft, 18, 0), kWhite), 0);
        EXPECT_EQ(Count(Row(kListTop, kListLeft, 18, 0), kGreen), 0);
        // Row 1 is selected and also odd: the default draws it green and the handler leaves it
        // blank, so green appears exactly when plain is set.
        EXPECT_EQ(Count(Row(kListTop, kListLeft, 18, 1), kGreen) > 0, plain);
        EXPECT_EQ(Count(Row(kListTop, kListLeft, 18, 1), kWhite), 0);
        EXPECT_GT(Count(Row(kListTop, kListLeft, 18, 2), kWhite), 0);
        EXPECT_EQ(Inked(Row(kListTop, kListLeft, 18, 3)), 0);
        EXPECT_EQ(TakeErrors(), Lines{});
        // Clears the first pass's dialog and lists away, so the second pass draws and counts its
        // own alone.
        host.Empty();
        bin.Flush();
    }
}

TEST_F(ScriptLists, GetCellDataIsACopyUntilSetCellData) {
    ScriptRunner* runner = Start("lst");
    S_List* list = ObjectsOf<S_List>(runner).at(0);
    // The result carries a plain object pointer; the cast checks that a cell's data comes back as
    // parameters.
    auto* copy = dynamic_cast<S_Params*>(Call(list, u"GetCellData", {skRValue(int32_t(0))}).obj());
    ASSERT_NE(copy, nullptr);
    // Replaces the name in the copy with an empty one. The next frame must still show the old
    // name, since the list keeps its own data.
    Call(copy, u"Add", {skRValue(u"Name"), skRValue(u"")});
    DrawFrame();
    EXPECT_GT(Count(Row(kListTop, kListLeft, 18, 0), kWhite), 0);
    Call(list, u"SetCellData", {skRValue(int32_t(0)), skRValue(copy, false)});
    DrawFrame();
    // Now the cell holds the empty name, so nothing white is drawn.
    EXPECT_EQ(Count(Row(kListTop, kListLeft, 18, 0), kWhite), 0);
}

TEST_F(ScriptLists, ARightPressGathersTheEstimate) {
    struct Row {
        const char* param;
        std::u16string text, name;
        uint16_t icon;
        uint8_t colourType;
    } rows[] = {
        {"plain", u"", u"", 0, 0},
        {"handlers", u"2:a:b", u"Named", 32769, 3},  // 98305 in 16 bits, 259 in 8
        {"estimate", u"2:a:b", u"", 0, 0},           // no name handler: no name
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.param);
        ScriptRunner::Params params;
        params.SetValue(skFromUtf8(row.param), u"1");
        ScriptRunner* runner = Start("lst", 7, &params);
        ListBase* list = ObjectsOf<S_List>(runner).at(0)->GetList();
        // 20 pixels below the top with rows of 18 is row 1. The pointer is moved there before the
        // button goes down.
        Mouse(EventKind::MouseMove, kListTop + 20, kListLeft + 20);
        Mouse(EventKind::RightButtonDown, kListTop + 20, kListLeft + 20);
        // Refers to data inside the list, so it is to be read before the host is emptied at the
        // end of the pass.
        const listpane::Estimate& estimate = list->GetLastEstimate();
        EXPECT_EQ(estimate.text, row.text);
        EXPECT_EQ(estimate.name, row.name);
        EXPECT_EQ(estimate.icon, row.icon);
        // The expected colour is looked up from the type in the row, so the test does not fix the
        // palette's values.
        EXPECT_EQ(estimate.nameColour, GetColorOfType(4, row.colourType));
        EXPECT_EQ(estimate.iconColour, S_List::kNoColour);
        // The window shows while the button is held.
        ASSERT_NE(ItemEstimateDialog::Instance(), nullptr);
        EXPECT_TRUE(ItemEstimateDialog::Instance()->IsRegistered());
        Mouse(EventKind::RightButtonUp, kListTop + 20, kListLeft + 20);
        // Releasing the button removes the window at once, with no flush of the bin in between.
        EXPECT_EQ(ItemEstimateDialog::Instance(), nullptr);
        EXPECT_EQ(TakeErrors(), Lines{});
        host.Empty();
        bin.Flush();
    }
}

TEST_F(ScriptLists, DoubleClickAndClickReachTheScript) {
    ScriptRunner* runner = Start("lst");
    ListBase* list = ObjectsOf<S_List>(runner).at(0)->GetList();
    Mouse(EventKind::MouseMove, kListTop + 40, kListLeft + 20);
    Click(kListTop + 40, kListLeft + 20);
    // 40 / 18 = 2: the press lands on row 2 and selects it.
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(TakeSent(), Lines{"reply lst 7 clicked=L"});
    // The second press of a double-click arrives as its own event, followed by the release. It
    // lands on row 1, since 20 / 18 = 1.
    Mouse(EventKind::LeftButtonDoubleClick, kListTop + 20, kListLeft + 20);
    Mouse(EventKind::LeftButtonUp, kListTop + 20, kListLeft + 20);
    EXPECT_EQ(list->GetSelected(), 1);
    const Lines sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    // Just the first message is compared; others may follow it.
    EXPECT_EQ(sent[0], "reply lst 7 double=1");
    EXPECT_EQ(TakeErrors(), Lines{});
}

// Every change from a draw handler is refused, its objects go when it returns, and the frame
// still shows every cell, drawn by the default from the failed call on.
TEST_F(ScriptLists, DrawHandlersThatChangeWhatIsDrawnAreRefused) {
    ScriptRunner* runner = Start("draw-abuse");
    const std::vector<S_List*> lists = ObjectsOf<S_List>(runner);
    ASSERT_EQ(lists.size(), 3u);
    // Taken before drawing: the same count afterwards shows that no object made in a handler is
    // left with the runner.
    const size_t objects = runner->GetObjects().size();
    DrawFrame();
    const Lines errors = TakeErrors();
    // The lines are joined, so each text can be looked for whichever list reported it, and a
    // failure prints them all.
    std::string all;
    for (const std::string& line : errors) all += line + "\n";
    EXPECT_NE(all.find("Dispose: not while a cell is drawn"), std::string::npos) << all;
    EXPECT_NE(all.find("RemoveCells: not while a cell is drawn"), std::string::npos) << all;
    EXPECT_NE(all.find("Get: the object no longer exists"), std::string::npos) << all;
    EXPECT_EQ(errors.size(), 6u) << all;
    for (S_List* list : lists) {
        // One failed call is enough to stop a list's handler, while its three cells stay in place.
        EXPECT_TRUE(list->IsDrawHandlerStopped());
        ASSERT_NE(list->GetList(), nullptr);
        EXPECT_EQ(list->GetList()->GetCount(), 3);
    }
    EXPECT_FALSE(FirstDialog(runner)->IsDisposed());
    EXPECT_EQ(runner->GetObjects().size(), objects);
    // Each list's three cells are on the screen: at x 110, 200 and 290, rows from y 110.
    for (int32_t at = 0; at < 3; ++at)
        for (int32_t i = 0; i < 3; ++i) {
            // Covers 60 of the 90 pixels between two lists, so ink from a neighbour cannot pass
            // for this list's text.
            const Rect r{kListTop + 18 * i, kListLeft + 90 * at, kListTop + 18 * (i + 1), kListLeft + 90 * at + 60};
            EXPECT_GT(Count(r, kWhite), 0) << at << "," << i;
        }
    // The next frame calls no handler.
    DrawFrame();
    // With the handlers stopped, the same frame drawn again reports nothing.
    EXPECT_EQ(TakeErrors(), Lines{});
}

TEST_F(ScriptLists, ADrawHandlerOverItsFrameBudgetIsDroppedForTheDefault) {
    skSettings settings = host.GetSettings();
    // A clock that moves one millisecond at every look: the spinning handler spends about 200.
    auto ticks = std::make_shared<int64_t>(0);
    // The counter is shared rather than captured by reference: the host keeps the settings, clock
    // included, after this test's locals are gone.
    settings.clock = [ticks] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(++*ticks)); };
    // Set before Start, so that the runner is made with this clock.
    host.SetSettings(settings);
    ScriptRunner* runner = Start("draw-stall");
    S_List* list = ObjectsOf<S_List>(runner).at(0);
    DrawFrame();
    const Lines errors = TakeErrors();
    // One line for the whole frame: after the first cell overran, the handler was not tried on the
    // others.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("onDrawCell took too long"), std::string::npos) << errors[0];
    EXPECT_TRUE(list->IsDrawHandlerStopped());
    // The handler drew nothing in the first cell; the default drew the others.
    EXPECT_EQ(Inked(Row(kListTop, kListLeft, 18, 0)), 0);
    EXPECT_GT(Count(Row(kListTop, kListLeft, 18, 1), kWhite), 0);
    const int64_t looked = *ticks;
    DrawFrame();
    // The clock did not move, so no script code looked at the time in this frame; the first cell
    // now gets its default drawing.
    EXPECT_EQ(*ticks, looked);
    EXPECT_GT(Count(Row(kListTop, kListLeft, 18, 0), kWhite), 0);
    EXPECT_EQ(TakeErrors(), Lines{});
}

class ScriptItemLists : public ScriptLists {};

TEST_F(ScriptItemLists, SetTypeAndCategoryFillsSlotPages) {
    // A page starts at category times its size plus 1, with 18 slots for type 1 and 40 for type 3:
    // type 1, category 2 is 2 * 18 + 1 = 37 to 54. Category -1 gives -17, which is 239 in 8 bits,
    // and the count then runs on to 256. Type 2 has no slots.
    struct Row {
        int type, category;
        int cells;
        const char16_t* first;
        const char16_t* last;
    } rows[] = {
        {1, 0, 18, u"1", u"18"},   {1, 2, 18, u"37", u"54"},    {3, 1, 40, u"41", u"80"},
        {1, 14, 18, u"253", u"270"}, {1, -1, 18, u"239", u"256"}, {2, 5, 0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "," + std::to_string(row.category));
        // Starts with one cell that is then selected, so each row, even the one ending with no
        // cells, has a selection to clear and one notice to send.
        ScriptRunner* runner = Run(u"l = CreateItemList(0, 0, 200, 190, 0); c = CreateParams(); l.AppendCell(c);");
        S_ItemList* list = ObjectsOf<S_ItemList>(runner).at(0);
        ListBase* pane = list->GetList();
        pane->Select(0);
        Selections selections;
        pane->Attach(&selections, listpane::kSelected);
        Call(list, u"SetTypeAndCategory", {skRValue(int32_t(row.type)), skRValue(int32_t(row.category))});
        EXPECT_EQ(pane->GetSelected(), -1);
        EXPECT_EQ(selections.count, 1);
        const std::vector<std::u16string> slots = Names(*pane, u"Slot");
        // Asserted, because front() and back() below need a list that is not empty.
        ASSERT_EQ(static_cast<int>(slots.size()), row.cells);
        if (row.cells > 0) {
            EXPECT_EQ(slots.front(), row.first);
            EXPECT_EQ(slots.back(), row.last);
        }
        skRValue type, category;
        // The fields return what was passed in, also for type 2 and for category -1, whatever
        // slots came of it.
        EXPECT_TRUE(list->getValue(u"type", u"", type));
        EXPECT_TRUE(list->getValue(u"category", u"", category));
        EXPECT_EQ(type.intValue(), row.type);
        EXPECT_EQ(category.intValue(), row.category);
        pane->Detach(&selections, listpane::kSelected);
        delete runner;
    }
}

TEST_F(ScriptItemLists, SlotCellsDrawWhatTheInventoriesHoldAtEachFrame) {
    // A list at (100, 100) of its dialog at (0, 0): rows of 38 from y 100, its bar from x 280.
    constexpr int32_t kTop = 100, kLeft = 100;
    // The three areas of a row lie side by side without overlapping: the icon from 3 to 35, the
    // selection mark from 40 to 44 and the name from 45, counted from the list's left edge. Ink in
    // one therefore tells nothing about the others.
    const auto nameArea = [](int32_t i) { return Rect{kTop + 38 * i + 7, kLeft + 45, kTop + 38 * i + 33, kLeft + 180}; };
    const auto iconArea = [](int32_t i) { return Rect{kTop + 38 * i + 3, kLeft + 3, kTop + 38 * i + 35, kLeft + 35}; };
    const auto mark = [](int32_t i) { return Rect{kTop + 38 * i, kLeft + 40, kTop + 38 * i + 32, kLeft + 44}; };
    for (const int type : {1, 3}) {
        SCOPED_TRACE(type);
        ScriptRunner* runner = Run(u"d = CreateDialog(); l = CreateItemList(100, 100, 300, 290, 0);"
                                   u"d.AppendControl(l, \"l\"); d.Register(0, 0, 400, 400);"
                                   u"l.SetTypeAndCategory(" + skFromUtf8(std::to_string(type)) + u", 0);");
        ListBase* list = ObjectsOf<S_ItemList>(runner).at(0)->GetList();
        // Row 2 carries the mark and row 1 gets the content later, so the two effects are seen on
        // different rows.
        list->Select(2);
        // Without the inventories, only the selection mark.
        DrawFrame();

        EXPECT_EQ(Inked(nameArea(1)), 0);
        EXPECT_GT(Inked(mark(2)), 0);
        EXPECT_EQ(Inked(mark(1)), 0);
        {
            // Neither inventory is passed to the list: that they exist is enough for the next
            // frame to find them. The block ends their lives before the host is emptied.
            Inventory inventory;
            ActionInventory actions;
            // Slot 2 holds something: a stack of five potions, or an action of icon 3.
            if (type == 1)
                inventory.Set(2, new InventoryEntry(0x8001, u"Potion", u"", InventoryEntry::kStack, 0, 5, 1, 2, 0,
                                                    Color{}, 0, u""));
            else
                actions.Set(2, new ActionEntry(3, 0, 5, 0, 0, u"Heal", u"", u"", 1, 0, 0, 0, 0, u"", 0));
            DrawFrame();
            // Slots count from 1, so slot 2 is row 1, and row 0 with slot 1 stays blank.
            EXPECT_GT(Inked(nameArea(1)), 0);
            EXPECT_GT(Inked(iconArea(1)), 0);
            EXPECT_EQ(Inked(nameArea(0)), 0);
            // The slot empties: the next frame follows.
            if (type == 1)
                inventory.Remove(2);
            else
                actions.Remove(2);
            DrawFrame();
            // Nothing told the list that the slot was emptied, so its contents must be looked up
            // at drawing time and not kept in the cell.
            EXPECT_EQ(Inked(nameArea(1)), 0);
        }
        EXPECT_EQ(TakeErrors(), Lines{});
        host.Empty();
        bin.Flush();
    }
    // Page 14 counts 253 to 270: the slots past 255 stay empty, never slots 0 to 14 again.
    ScriptRunner* runner = Run(u"d = CreateDialog(); l = CreateItemList(100, 100, 300, 290, 0);"
                               u"d.AppendControl(l, \"l\"); d.Register(0, 0, 400, 400); l.SetTypeAndCategory(1, 14);");
    ListBase* list = ObjectsOf<S_ItemList>(runner).at(0)->GetList();
    Inventory inventory;
    // Slot 1 is filled on purpose: the page's fifth row is slot 257, which is 1 in 8 bits and
    // would show this potion if the number wrapped.
    inventory.Set(1, new InventoryEntry(0x8001, u"Potion", u"", InventoryEntry::kStack, 0, 5, 1, 2, 0, Color{}, 0, u""));
    DrawFrame();
    ASSERT_EQ(std::u16string(list->GetRow(4).GetValue(u"Slot")), u"257");
    // Five rows of 38 fill the height of 190; the last of them is slot 257.
    for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(Inked(nameArea(row)), 0) << row;
}

TEST_F(ScriptItemLists, ItemCellsTooltipsAndEstimates) {
    ScriptRunner* runner = Start("itm");
    EXPECT_EQ(TakeSent(), Lines{"reply itm 7 category=0 cells=10 type=0"});
    S_ItemList* list = ObjectsOf<S_ItemList>(runner).at(0);
    auto* control = static_cast<ScrollableControlPane*>(list->GetPane());
    // Ten cells in a list 190 high: the tenth append scrolled to 10 - 190 / 38.
    EXPECT_EQ(control->GetScrollPos(0), 5);
    // Back to the top, so that cells 0 and 1 lie at the fixed places used below for pixels and
    // mouse events.
    control->ScrollTo(0, 0);
    DrawFrame();
    ItemImageLib* items = ItemImageLib::Instance();
    // Icons enter the cache when drawn, under image and colour together: the first cell's icon in
    // red, the second's without a colour.
    EXPECT_TRUE(items->IsIconCached(32768, Color{255, 0, 0, 255}));
    EXPECT_TRUE(items->IsIconCached(32769, S_List::kNoColour));
    // "itm" at (100, 100), the list at (10, 10): the first cell's icon square and name.
    EXPECT_GT(Inked(Rect{113, 113, 145, 145}), 0);
    EXPECT_GT(Inked(Rect{117, 155, 143, 360}), 0);

    // The tooltip: the name padded to the description's width, then the price; or name and price.
    const std::u16string tip = Call(list, u"DefOnGetToolTipForCell", {skRValue(int32_t(0))}).str();
    // The line break parts the padded first line from the description; without one, substr below
    // would have nothing to split on.
    const size_t newline = tip.find(u'\n');
    ASSERT_NE(newline, std::u16string::npos) << skToUtf8(tip);
    EXPECT_EQ(tip.substr(newline + 1), u"A long and sharp blade");
    const std::u16string first = tip.substr(0, newline);
    ASSERT_EQ(first.rfind(u"Sword ", 0), 0u) << skToUtf8(first);
    ASSERT_EQ(first.substr(first.size() - 4), u" 120");
    FontImageLib* fonts = FontImageLib::Instance();
    // Padding can be made only of whole spaces, so the first line may fall short of the
    // description by less than one space but must not pass it.
    const int32_t space = fonts->GetTextWidth(u" ", 1);
    const int32_t gap = fonts->GetTextWidth(u"A long and sharp blade", -1) - fonts->GetTextWidth(first.c_str(), -1);
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, space);
    // Without a description there is no width to pad to: one space, and no second line.
    EXPECT_EQ(Call(list, u"DefOnGetToolTipForCell", {skRValue(int32_t(1))}).str(), u"Potion 7");

    // A right press on the second cell (no "DESC"): the large window with empty fields.
    ListBase* pane = list->GetList();
    // 48 pixels below the top with rows of 38 is the second cell.
    Mouse(EventKind::MouseMove, 110 + 38 + 10, 130);
    Mouse(EventKind::RightButtonDown, 110 + 38 + 10, 130);
    const listpane::Estimate& estimate = pane->GetLastEstimate();
    EXPECT_EQ(estimate.text, u"1:::::::::");
    EXPECT_EQ(estimate.name, u"Potion");
    EXPECT_EQ(estimate.icon, 32769);
    EXPECT_EQ(estimate.iconColour, S_List::kNoColour);
    Mouse(EventKind::RightButtonUp, 110 + 38 + 10, 130);
    // 10 pixels below the top is the first cell. The press alone must gather the new values, as no
    // move comes before it.
    Mouse(EventKind::RightButtonDown, 110 + 10, 130);
    EXPECT_EQ(pane->GetLastEstimate().text, u"2:Sword:a blade");
    EXPECT_EQ(pane->GetLastEstimate().nameColour, GetColorOfType(4, 2));
    // The cell's own icon colour comes through, the same red as in the icon cache above; the
    // second cell had none and reported kNoColour.
    EXPECT_EQ(pane->GetLastEstimate().iconColour, (Color{255, 0, 0, 255}));
    Mouse(EventKind::RightButtonUp, 110 + 10, 130);
    EXPECT_EQ(TakeErrors(), Lines{});
}

}  // namespace
}  // namespace scripttest
