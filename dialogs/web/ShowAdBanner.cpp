#include "dialogs/web/ShowAdBanner.h"

// No embedded browser exists yet, and opening the desktop's browser at every exit would be
// worse than showing nothing.
void ShowAdBanner(void*, const char16_t*, int, int, int) {}
