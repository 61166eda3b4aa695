// Starting programs and opening web addresses, never through a shell and never by a search of
// PATH for the game's own programs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// posix_spawn of an absolute path (in the program's '\' or '/' form) with its arguments as an
// array (argv[0] is the program's name). False when it cannot be started (LastErrorCode()).
bool StartProcess(std::u16string_view absolutePath, const std::vector<std::u16string>& args);

// The one rule for what reaches the desktop's browser. A web address: "http://" or "https://"
// in any case, then at least one character, every one printable ASCII (0x21 to 0x7E; whoever
// names an address percent-encodes the rest), so it can never be read as two arguments, an
// option or a line of its own.
bool IsWebAddress(std::u16string_view address);
// A local page: the "file://" address of an existing regular file `name` (relative, '\' or '/'
// between its parts, found ignoring ASCII case) under `folder` (the program's form), absolute
// and percent-encoded here. Empty when there is no such file or the name leaves the folder.
std::u16string LocalPageAddress(std::u16string_view folder, std::u16string_view name);

// Hands a web address, or a local page address that LocalPageAddress built in this run for a
// file that still exists, to the desktop's browser: xdg-open with the address as its one argument.
// Anything else is refused (EINVAL). False when refused or when it cannot be opened (ENOENT
// without xdg-open).
bool OpenAddress(std::u16string_view address);
// Tests watch what would be opened: the function gets each address the rule let through, in
// place of the browser; an empty function restores the platform's opener. Without one,
// MORVAI_OPENER=FILE (read at each hand-off) appends each address to FILE as a line instead.
using AddressOpener = std::function<bool(std::u16string_view)>;
void SetAddressOpener(AddressOpener opener);

// The value of an environment variable, or empty when it is not set.
std::string GetEnvironmentValue(const char* name);

}  // namespace platform
