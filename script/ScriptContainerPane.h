// The pane of a script's dialog container: a pane scroller whose stacked dialogs belong to the
// script's runner, not to it. It takes them out of the tree and forgets them before it goes, so
// each dialog is deleted once, by its runner or the bin.
#pragma once

#include "ui/controls/ScrollableControlPane.h"

class ScriptContainerPane : public PaneScrollerControlPane {
public:
    DECLARE_CLASS_RECORD()

    ScriptContainerPane(const YPFObject* barImage, const Rect* rect) : PaneScrollerControlPane(barImage, rect) {}
    ~ScriptContainerPane() override;

    // Unregisters the stacked panes and forgets them.
    void ReleasePanes();
};
