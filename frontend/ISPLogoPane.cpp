#include "frontend/ISPLogoPane.h"

DEFINE_CLASS_RECORD(ISPLogoPane, Pane)

ISPLogoPane::ISPLogoPane() {}
