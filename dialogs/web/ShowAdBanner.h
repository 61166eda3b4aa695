// The advertising banner at exit: a window of its own with the page, closing itself after the
// given time. Returns when the window has closed.
#pragma once

void ShowAdBanner(void* instance, const char16_t* address, int width, int height, int seconds);
