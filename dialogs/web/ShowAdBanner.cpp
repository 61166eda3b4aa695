#include "dialogs/web/ShowAdBanner.h"

#include <string_view>

#include "platform/Process.h"

void ShowAdBanner(void* instance, const char16_t* address, uint32_t width, uint32_t height, uint32_t seconds) {
    AdBannerParams params{};
    const std::u16string_view page = address ? std::u16string_view(address) : std::u16string_view();
    // A shortened address would be another page: one that does not fit is none.
    if (page.size() < AdBannerParams::kAddressCapacity) page.copy(params.address, page.size());
    params.width = width;
    params.height = height;
    params.seconds = seconds;
    params.instance = instance;
    RunAdBanner(&params);
}

int RunAdBanner(const AdBannerParams* params) {
    if (!params || params->address[0] == 0) return 0;
    // Only a web address: a setting naming a file or a script opens nothing.
    const std::u16string_view address(params->address);
    if (!platform::IsWebAddress(address)) return 0;
    return platform::OpenAddress(address) ? 1 : 0;
}
