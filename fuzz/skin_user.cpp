// A user's skin layout, as the skin manager takes it: read from the user skin's slot, made to
// agree with the generated default skin, then each control's image tiled over the control's
// rectangle as the frame and bar controls draw it (a 16-bit rectangle may be far larger than the
// screen).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/PixelMode.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/SkinWriter.h"
#include "ui/SkinLayout.h"

namespace {

struct Shared {
    SkinLayout standard;
    Canvas canvas{32, 24};
    std::unique_ptr<Image> tile;
    Shared() {
        const std::vector<uint8_t> layout = worldgen::BuildSkinLayout(worldgen::DefaultSkinDesc());
        ReadSkinLayout(layout.data(), layout.size(), 241, &standard, nullptr);
        canvas.Create(0);
        tile = std::make_unique<Image>(3, 2, 0);
        Image::AlphaFiller filler(3, 2);
        filler.Begin();
        for (int y = 0; y < 2; ++y) {
            filler.AddRun(31, 3);
            filler.EndRow();
        }
        filler.Finish(*tile);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Shared* shared = new Shared;
    SkinLayout layout;
    if (!ReadSkinLayout(data, size, 242, &layout, nullptr)) return 0;
    ConformToDefault(layout, shared->standard);
    Canvas* previous = Canvas::SetCurrent(&shared->canvas);
    for (const SkinDialogEntry& dialog : layout.dialogs) {
        if (!dialog.valid) continue;
        for (const SkinControlEntry& control : dialog.controls) {
            Rect area = control.rect;
            Rect::Offset(area, dialog.x, dialog.y);
            shared->canvas.TileImage(shared->tile.get(), &area);
        }
    }
    Canvas::SetCurrent(previous);
    return 0;
}
