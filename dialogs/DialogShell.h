// Stands in for an in-game dialog whose own class is not built yet: a modeless dialog pane built
// from the dialog's skin kind, so that its holder, its hidden flag, closing all dialogs and the
// UI trace ("shell K") already work. Its controls are the skin's and do nothing.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogPane.h"

class DialogShell : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    explicit DialogShell(int32_t kind);

    int32_t GetKind() const { return kind_; }

private:
    int32_t kind_;
};
