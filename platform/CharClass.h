// Character classes by the Unicode tables (not the process's locale): letters, digits and lower
// case, for texts the player types that must hold only letters and digits.
#pragma once

namespace platform {

bool IsLetterOrDigit(char32_t c);
// The lower-case form, or c itself when it has none.
char32_t ToLowerCase(char32_t c);

}  // namespace platform
