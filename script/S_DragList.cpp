/*
 * Passes one list pane to S_Control and keeps it typed.
 */
#include "script/S_DragList.h"

#include "script/DragListBase.h"

S_DragList::S_DragList(ScriptRunner* runner, DragListBase* pane) : S_Control(runner, pane), list_(pane) {}
