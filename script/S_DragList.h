// A script's drop slots: the control members of every script control over a DragListBase.
// The slots are no part of a dialog's reply; the script reads the selected slot as "value".
#pragma once

#include "script/S_Control.h"

class DragListBase;

class S_DragList : public S_Control {
public:
    S_DragList(ScriptRunner* runner, DragListBase* pane);

    DragListBase* GetList() const { return list_; }

private:
    // The same pane as the control's, not owned.
    DragListBase* list_;
};
