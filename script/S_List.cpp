/*
 * Joins a script's list object to the list pane on screen. Events of the pane reach S_List through
 * the ListBase's owner pointer, and S_List answers them with the script function named for the
 * event or with a virtual default. Script calls come the other way, through getValue, setValue and
 * method, where the "DefOn" names let a script run a default itself. Either object may go first,
 * so the list is reached through GetList or UseList, and the destructor clears the owner. A frame
 * has to start with BeginFrame, as the draw handler's time adds up from there.
 */
#include "script/S_List.h"

#include <string>

#include "dialogs/items/ItemEstimateDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "script/ScriptDataObjects.h"
#include "script/ScriptDrawGuard.h"
#include "simkin/skException.h"
#include "simkin/skInterpreter.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/core/ColorOfType.h"

namespace {

// Cuts handler names as well as the texts handlers return: of 300 code units the first 255 stay,
// and a shorter text stays whole.
std::u16string CutName(const skRValue& value) { return value.str().substr(0, S_List::kMaxName); }

// Null both for a value without an object and for an object of another type, since the cast fails
// quietly in either case.
const ScriptRunner::Params* ParamsOf(const skRValue& value) {
    const auto* params = dynamic_cast<const S_Params*>(value.obj());
    return params ? &params->GetParams() : nullptr;
}

// The interpreter's own clock goes first when one is set. DrawCell reads the time before and after
// a handler and uses only the difference.
std::chrono::steady_clock::time_point NowFor(ScriptRunner* runner) {
    const auto& clock = runner->GetInterpreter().settings().clock;
    return clock ? clock() : std::chrono::steady_clock::now();
}

}  // namespace

S_List::S_List(ScriptRunner* runner, ScrollableControlPane* control, ListBase* list)
    : S_Scrollable(runner, control), list_(list) {
    list_->SetOwner(this);
    control->SetPane(list_);
}

S_List::~S_List() {
    // The list may stay on screen in its dialog after the script object went.
    if (ListBase* list = GetList()) list->SetOwner(nullptr);
}

// list_ keeps its value after the control is gone, so the pane decides whether the pointer may
// still be used.
ListBase* S_List::GetList() const { return GetPane() ? list_ : nullptr; }

// UsePane is called for its check alone, which ends in ObjectGone when the control is gone; its
// result is not needed.
ListBase* S_List::UseList() const {
    (void)UsePane();
    return list_;
}

// With 3 cells, index 2 gives the last one, while -1 and 3 give null. The pointer leads into the
// list's own rows, so don't hold it across a change of the cells.
const ScriptRunner::Params* S_List::CellAt(int32_t index) const {
    ListBase* list = UseList();
    return index >= 0 && index < list->GetCount() ? &list->GetRow(index) : nullptr;
}

bool S_List::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (attribute.empty() && name == u"selCell") {
        value = skRValue(UseList()->GetSelected());
        return true;
    }
    if (attribute.empty() && name == u"cellCount") {
        value = skRValue(UseList()->GetCount());
        return true;
    }
    return S_Scrollable::getValue(name, attribute, value);
}

bool S_List::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    if (!attribute.empty()) return S_Scrollable::setValue(name, attribute, value);
    if (name == u"selCell") {
        // Refused before the selection is touched, so a draw handler cannot change it halfway
        // through the frame that shows it.
        ScriptDrawGuard::Refuse(u"selCell");
        UseList()->Select(value.intValue());
        return true;
    }
    // The match is exact: "OnGetColorTypeForCell" begins with a capital, the other six do not.
    // Setting an empty name brings the default back for double clicks and estimates.
    std::u16string* handler = name == u"onSelCellDoubleClick"       ? &onSelCellDoubleClick_
                              : name == u"onGetToolTipForCell"      ? &onGetToolTipForCell_
                              : name == u"onGetEstimateForCell"     ? &onGetEstimateForCell_
                              : name == u"onGetNameForCell"         ? &onGetNameForCell_
                              : name == u"onGetEstimateTileForCell" ? &onGetEstimateTileForCell_
                              : name == u"OnGetColorTypeForCell"    ? &onGetColorTypeForCell_
                              : name == u"onDrawCell"               ? &onDrawCell_
                                                                    : nullptr;
    if (!handler) return S_Scrollable::setValue(name, attribute, value);
    *handler = CutName(value);
    return true;
}

// The draw guard and the check for a living list come before the argument is looked at, so false
// means only that the argument was of the wrong kind.
bool S_List::AppendCell(const skRValue& params) {
    ScriptDrawGuard::Refuse(u"AppendCell");
    ListBase* list = UseList();
    const ScriptRunner::Params* cell = ParamsOf(params);
    if (!cell) return false;
    list->AddRow(*cell);
    return true;
}

// True means the name was known, not that anything was done: an index outside the cells or a wrong
// argument leaves the result as it came. The estimate and name defaults take a parameter object,
// while the other cell defaults take an index.
bool S_List::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"DefOnSelCellDoubleClick") {
        DefOnSelCellDoubleClick();
    } else if (name == u"DefOnGetToolTipForCell") {
        const int32_t index = args[0].intValue();
        if (const ScriptRunner::Params* cell = CellAt(index)) {
            std::u16string text;
            DefOnGetToolTipForCell(index, *cell, &text);
            result = skRValue(std::move(text));
        }
    } else if (name == u"DefOnGetEstimateForCell" || name == u"DefOnGetNameForCell") {
        if (const ScriptRunner::Params* cell = ParamsOf(args[0])) {
            std::u16string text;
            // One virtual serves both names; the output that was not asked for is passed as null.
            if (name == u"DefOnGetEstimateForCell")
                DefOnGetEstimateAndName(*cell, &text, nullptr);
            else
                DefOnGetEstimateAndName(*cell, nullptr, &text);
            result = skRValue(std::move(text));
        }
    } else if (name == u"DefOnGetEstimateTileForCell") {
        if (const ScriptRunner::Params* cell = CellAt(args[0].intValue()))
            result = skRValue(static_cast<char16_t>(DefOnGetEstimateTileForCell(*cell)));
    } else if (name == u"DefOnGetColorTypeForCell") {
        if (const ScriptRunner::Params* cell = CellAt(args[0].intValue()))
            result = skRValue(static_cast<int32_t>(DefOnGetColorTypeForCell(*cell)));
    } else if (name == u"DefOnDrawCell") {
        const int32_t index = args[0].intValue();
        const Rect rect = ScriptRectOf(args, 1);
        if (const ScriptRunner::Params* cell = CellAt(index)) DefOnDrawCell(index, *cell, rect);
    } else if (name == u"AppendCell") {
        AppendCell(args[0]);
    } else if (name == u"RemoveCells") {
        ScriptDrawGuard::Refuse(u"RemoveCells");
        // Held in 64 bits so that the sum below cannot overflow: first 1 with count 2147483647
        // gives 2147483648 and is turned down, where 32 bits could wrap to a negative number. With
        // 10 cells, 8 and 2 removes the last two, and 8 and 3 removes nothing.
        const int64_t first = args[0].intValue();
        const int64_t count = args[1].intValue();
        ListBase* list = UseList();
        if (first >= 0 && count > 0 && first + count <= list->GetCount())
            list->RemoveRange(static_cast<int32_t>(first), static_cast<int32_t>(count));
    } else if (name == u"GetCellData") {
        if (const ScriptRunner::Params* cell = CellAt(args[0].intValue())) {
            skInterpreter::charge(0, 1);
            result = skRValue(new S_Params(GetRunner(), cell), false);
        }
    } else if (name == u"SetCellData") {
        ScriptDrawGuard::Refuse(u"SetCellData");
        const int32_t index = args[0].intValue();
        const ScriptRunner::Params* source = ParamsOf(args[1]);
        // CellAt serves as the range check here, since its pointer is const; the row is then
        // fetched again for writing.
        if (source && CellAt(index)) UseList()->GetRow(index) = *source;
    } else {
        return S_Scrollable::method(name, args, result);
    }
    return true;
}

void S_List::DefOnSelCellDoubleClick() {}

void S_List::DefOnGetToolTipForCell(int32_t, const ScriptRunner::Params&, std::u16string* text) { text->clear(); }

void S_List::DefOnGetEstimateAndName(const ScriptRunner::Params&, std::u16string* estimate, std::u16string* name) {
    if (estimate) estimate->clear();
    if (name) name->clear();
}

uint16_t S_List::DefOnGetEstimateTileForCell(const ScriptRunner::Params&) { return 0; }

uint8_t S_List::DefOnGetColorTypeForCell(const ScriptRunner::Params&) { return 0; }

void S_List::DefOnDrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) {
    const char16_t* text = cell.GetValue(u"Name");
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!text || !canvas || !fonts) return;
    // GetList rather than UseList: without a control the cell is drawn as not selected, and
    // drawing does not end in ObjectGone.
    const ListBase* list = GetList();
    const bool selected = list && index == list->GetSelected();
    canvas->SetColor(selected ? Color{0, 255, 0, 255} : Color{255, 255, 255, 255});
    fonts->DrawText(text, Point{rect.bottom, rect.left}, -1);
}

void S_List::DefOnGetIconColorForCell(const ScriptRunner::Params&, Color* out) {
    if (out) *out = kNoColour;
}

void S_List::OnDoubleClick() {
    if (onSelCellDoubleClick_.empty()) {
        DefOnSelCellDoubleClick();
        return;
    }
    skRValue result;
    // The outcome is not looked at: a handler that fails does not bring in the default, unlike in
    // DrawCell.
    CallHandler(onSelCellDoubleClick_, {}, result);
}

void S_List::GatherEstimate(const ScriptRunner::Params& cell, listpane::Estimate* out) {
    // The estimate handler's name decides for both texts. Once it is set, the name comes from the
    // name handler alone and the default is not asked for either.
    if (onGetEstimateForCell_.empty()) {
        DefOnGetEstimateAndName(cell, &out->text, &out->name);
    } else {
        skRValue text;
        CallHandler(onGetEstimateForCell_, {}, text);
        out->text = CutName(text);
        skRValue name;
        if (!onGetNameForCell_.empty()) CallHandler(onGetNameForCell_, {}, name);
        out->name = CutName(name);
    }
    if (onGetEstimateTileForCell_.empty()) {
        out->icon = DefOnGetEstimateTileForCell(cell);
    } else {
        // Starts at 0, the base class's own answer, for a handler that leaves it untouched. The
        // cast below keeps 16 bits, so 65537 becomes 1.
        skRValue icon(int32_t(0));
        CallHandler(onGetEstimateTileForCell_, {}, icon);
        out->icon = static_cast<uint16_t>(icon.intValue());
    }
    uint8_t colourType = 0;
    if (onGetColorTypeForCell_.empty()) {
        colourType = DefOnGetColorTypeForCell(cell);
    } else {
        skRValue type(int32_t(0));
        CallHandler(onGetColorTypeForCell_, {}, type);
        // Only the low 8 bits count: 257 becomes colour type 1.
        colourType = static_cast<uint8_t>(type.intValue());
    }
    out->nameColour = GetColorOfType(4, colourType);
    // No handler name exists for the icon colour, so only a subclass can supply one.
    DefOnGetIconColorForCell(cell, &out->iconColour);
}

void S_List::DrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) {
    if (onDrawCell_.empty() || drawHandlerStopped_) {
        DefOnDrawCell(index, cell, rect);
        return;
    }
    ScriptRunner* runner = GetRunner();
    // Marks where the handler's own objects begin, so that those made before it survive the
    // clean-up.
    const size_t objectsBefore = runner->GetObjects().size();
    const auto started = NowFor(runner);
    bool done = false;
    {
        // While the guard lives the cells cannot change, which keeps the cell reference good for
        // the default drawing further down. The block also ends the result before the handler's
        // objects are deleted.
        const ScriptDrawGuard guard;
        skRValue result;
        done = CallHandler(onDrawCell_, {skRValue(index), skRValue(rect.left), skRValue(rect.top),
                                         skRValue(rect.right), skRValue(rect.bottom)},
                           result);
    }
    // Adds up over the cells of one frame. At 30 ms a cell the sum is 90 after the third and 120
    // after the fourth, which passes the budget of 100; the cells after that are drawn by the
    // default.
    frameSpent_ += NowFor(runner) - started;
    // Objects made for one cell of one frame would pile up until the script ends.
    runner->DeleteObjectsFrom(objectsBefore);
    if (!done) {
        // The frame still shows every cell.
        StopDrawHandler("failed");
        DefOnDrawCell(index, cell, rect);
    } else if (frameSpent_ > std::chrono::milliseconds(kFrameBudgetMs)) {
        // This cell was already drawn by the handler, so the default starts with the next one.
        StopDrawHandler("took too long");
    }
}

// Nothing sets the flag back, not even a new onDrawCell name. DrawCell then no longer gets as far
// as this call, so a list logs the error once.
void S_List::StopDrawHandler(const char* why) {
    drawHandlerStopped_ = true;
    GetRunner()->LogError(u"onDrawCell " + skFromUtf8(why) + u": the list draws its cells itself from now on");
}

ListBase::ListBase(int32_t cellWidth, int32_t cellHeight) : ListPane(cellWidth, cellHeight, 0, 1, 1) {}

void ListBase::OnItemActivated() {
    if (owner_) owner_->OnDoubleClick();
}

ListBase::~ListBase() {
    // Another list may have replaced the window since, which leaves shownEstimate_ stale. It is
    // therefore only compared with the current window and never followed.
    if (shownEstimate_ && ItemEstimateDialog::Instance() == shownEstimate_) ItemEstimateDialog::DeleteCurrent();
}

// Starts from an empty estimate without an icon colour, so nothing of the previous press remains
// when the index is outside the cells or the owner is gone.
void ListBase::GetCellEstimate(int32_t index, listpane::Estimate* estimate) {
    lastEstimate_ = listpane::Estimate{};
    lastEstimate_.iconColour = S_List::kNoColour;
    if (owner_ && index >= 0 && index < GetCount()) {
        // A handler may change the cells: the dispatch works on a copy.
        const ScriptRunner::Params cell = GetRow(index);
        owner_->GatherEstimate(cell, &lastEstimate_);
    }
    *estimate = lastEstimate_;
}

void ListBase::ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) {
    ItemEstimateDialog::DeleteCurrent();
    shownEstimate_ = new ItemEstimateDialog(y, x, estimate.text, estimate.name, estimate.nameColour, estimate.icon,
                                            estimate.iconColour);
}

void ListBase::HideCellEstimate() {
    ItemEstimateDialog::DeleteCurrent();
    shownEstimate_ = nullptr;
}

// Without an owner nothing is drawn: a list that outlives its script object stays on screen with
// blank cells.
void ListBase::DrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) {
    if (owner_) owner_->DrawCell(index, cell, rect);
}

void ListBase::DrawContent(int32_t top, int32_t left) {
    // Must come before the cells are drawn. Otherwise the time of all frames would add up, and a
    // handler taking 1 ms a frame would be stopped after about 100 frames.
    if (owner_) owner_->BeginFrame();
    ListPane::DrawContent(top, left);
}
