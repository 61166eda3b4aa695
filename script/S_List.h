// A script's scrolling list: its cells are parameter maps the script fills, drawn, double-clicked
// and inspected (the estimate window of the right button) through script functions whose names
// the script sets on the list, or through the list's defaults. ListBase is the list pane the
// list's scrollable control hosts; it hands every cell event to its S_List.
//
// A draw handler runs inside the frame's drawing: while it runs, host calls that change panes or
// cells are refused, the objects it makes go when it returns, and a list whose handler fails or
// takes more than kFrameBudgetMs of one frame draws by its default from then on.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/Color.h"
#include "graphics/Screen.h"
#include "script/S_Control.h"
#include "ui/controls/ListPane.h"

class ListBase;
class ScrollableControlPane;

class S_List : public S_Scrollable {
public:
    static constexpr size_t kMaxName = 255;
    static constexpr int64_t kFrameBudgetMs = 100;
    // The icon colour that means none.
    static constexpr Color kNoColour{255, 0, 255, 255};

    // The object takes the control, which takes the list.
    S_List(ScriptRunner* runner, ScrollableControlPane* control, ListBase* list);
    ~S_List() override;

    // "selCell", "cellCount".
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    // "selCell" and the seven handler names.
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;

    // The defaults, used where a handler name is empty.
    virtual void DefOnSelCellDoubleClick();
    virtual void DefOnGetToolTipForCell(int32_t index, const ScriptRunner::Params& cell, std::u16string* text);
    // Either output may be null.
    virtual void DefOnGetEstimateAndName(const ScriptRunner::Params& cell, std::u16string* estimate,
                                         std::u16string* name);
    virtual uint16_t DefOnGetEstimateTileForCell(const ScriptRunner::Params& cell);
    virtual uint8_t DefOnGetColorTypeForCell(const ScriptRunner::Params& cell);
    virtual void DefOnDrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect);
    virtual void DefOnGetIconColorForCell(const ScriptRunner::Params& cell, Color* out);

    // The list pane's events.
    void OnDoubleClick();
    void GatherEstimate(const ScriptRunner::Params& cell, listpane::Estimate* out);
    void BeginFrame() { frameSpent_ = {}; }
    void DrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect);

    // Null once the control is gone.
    ListBase* GetList() const;
    bool IsDrawHandlerStopped() const { return drawHandlerStopped_; }

protected:
    // The list for a script's use; ObjectGone once it is gone.
    ListBase* UseList() const;
    // The cell at index; null outside the cells.
    const ScriptRunner::Params* CellAt(int32_t index) const;
    // "AppendCell": false when the argument is no parameter object.
    bool AppendCell(const skRValue& params);

private:
    void StopDrawHandler(const char* why);

    ListBase* list_;
    std::u16string onSelCellDoubleClick_;
    std::u16string onGetToolTipForCell_;
    std::u16string onGetEstimateTileForCell_;
    std::u16string onGetEstimateForCell_;
    std::u16string onGetNameForCell_;
    std::u16string onGetColorTypeForCell_;
    std::u16string onDrawCell_;
    std::chrono::steady_clock::duration frameSpent_{};
    bool drawHandlerStopped_ = false;
    // A script's drawing handler runs with each run of a frame's drawing.
    Screen::WholeFrames wholeFrames_;
};

class ItemEstimateDialog;

class ListBase : public ListPane<ScriptRunner::Params> {
public:
    ListBase(int32_t cellWidth, int32_t cellHeight);
    // The estimate window this list shows goes with it.
    ~ListBase() override;

    void SetOwner(S_List* owner) { owner_ = owner; }
    S_List* GetOwner() const { return owner_; }

    void OnItemActivated() override;
    void GetCellEstimate(int32_t index, listpane::Estimate* estimate) override;
    // A new estimate window in place of the current one; the release deletes it.
    void ShowCellEstimate(int32_t y, int32_t x, const listpane::Estimate& estimate) override;
    void HideCellEstimate() override;
    void DrawCell(int32_t index, const ScriptRunner::Params& cell, const Rect& rect) override;
    // A frame's drawing of the cells: the draw handler's time is counted per frame.
    void DrawContent(int32_t top, int32_t left) override;

    // What the last right press gathered.
    const listpane::Estimate& GetLastEstimate() const { return lastEstimate_; }

private:
    // Not owned; cleared when the script object goes first.
    S_List* owner_ = nullptr;
    listpane::Estimate lastEstimate_;
    ItemEstimateDialog* shownEstimate_ = nullptr;
};
