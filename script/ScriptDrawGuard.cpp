/*
 * Throws the error that stops a change while at least one guard is alive.
 */
#include "script/ScriptDrawGuard.h"

#include <string>

#include "simkin/skException.h"

void ScriptDrawGuard::Refuse(const char16_t* change) {
    if (depth_ > 0)
        throw skRuntimeException(skErrorKind::Refused, std::u16string(change) + u": not while a cell is drawn");
}
