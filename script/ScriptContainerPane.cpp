/*
 * Empties the scrolling container before it is destroyed, unregistering the panes still registered
 * while GetPane can reach them.
 */
#include "script/ScriptContainerPane.h"

DEFINE_CLASS_RECORD(ScriptContainerPane, PaneScrollerControlPane)

ScriptContainerPane::~ScriptContainerPane() { ReleasePanes(); }

void ScriptContainerPane::ReleasePanes() {
    for (int32_t i = 0; i < GetPaneCount(); ++i) {
        Pane* pane = GetPane(i);
        if (pane->IsRegistered()) pane->Unregister();
    }
    RemoveAllPanes();
}
