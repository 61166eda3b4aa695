// The layout entry of a skin file, as any user's skin may hold it.
#include <cstddef>
#include <cstdint>

#include "ui/dialogs/SkinLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SkinLayout* standard = new SkinLayout;
    SkinLayout layout;
    if (ReadSkinLayout(data, size, 242, &layout, nullptr)) ConformToDefault(layout, *standard);
    return 0;
}
