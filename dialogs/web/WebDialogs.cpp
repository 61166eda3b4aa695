#include "dialogs/web/WebDialogs.h"

#include "dialogs/web/WebPageDialog.h"

// Each dialog registers itself and closes itself; the pane manager's bin deletes it.
void WebDialogs::OpenHelp() { new HelpDialog(); }

void WebDialogs::OpenBoard() { new BoardDialog(); }

void WebDialogs::OpenWorldMap(uint16_t mapNumber) { WorldMapDialog::Open(mapNumber); }
