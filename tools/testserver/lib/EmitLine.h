// The control line "emit NAME FIELDS...": a server message written from fields as the log
// writes them (numbers in decimal, texts in double quotes with the log's escapes, raw blocks in
// hex, a compressed block's fields in braces). The widths come from the sample of that name
// (see ServerSamples) whose logged fields match in number and kind (of several, the one whose
// logged values agree longest from the start); or, when every field carries one, from a prefix:
// u8: u16: u32: str8: str16:. A field that fits neither (a number past its width, a text where a number stands, a stray brace, a prefix
// mixed with bare fields) refuses the whole line.
#pragma once

#include <string>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

// `line` holds NAME and the fields (the verb taken off); false with the reason.
bool BuildEmitted(const std::string& line, ServerMessage* out, std::string* reason);

}  // namespace testserver
