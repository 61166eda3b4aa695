// The advertising banner at exit. The page opens in the desktop's browser, handed over once, so
// that exit is never held up: no window of the game's own waits for it.
#pragma once

#include <cstdint>

struct AdBannerParams {
    static constexpr int kAddressCapacity = 512;
    char16_t address[kAddressCapacity];
    uint32_t width;
    uint32_t height;
    uint32_t seconds;
    void* instance;
};

// Copies the arguments (an address longer than 511 characters is none) and runs the banner.
void ShowAdBanner(void* instance, const char16_t* address, uint32_t width, uint32_t height, uint32_t seconds);
// 1 when the page was handed over, at once; 0 when the address was empty, refused by the one
// address rule or could not be opened.
int RunAdBanner(const AdBannerParams* params);
