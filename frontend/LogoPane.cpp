#include "frontend/LogoPane.h"

#include "ui/PaneMan.h"

DEFINE_CLASS_RECORD(LogoPane, LObject)

LogoPane::LogoPane(const char16_t* text) : text_(text ? text : u"") { PaneMan::Instance()->Adopt(this); }
