/*
 * Copies the picture of the map into an image: a private canvas is made current, MapPane draws
 * into it, and the former canvas is put back at the end.
 */
#include "world/MapFadeImage.h"

#include <cstring>

#include "graphics/Screen.h"
#include "graphics/SmallDepthCanvas.h"
#include "ui/PaneMan.h"
#include "world/MapPane.h"

MapFadeImage::MapFadeImage() : Image(Screen::CurrentWidth(), Screen::CurrentHeight()) {
    const int32_t width = GetWidth(), height = GetHeight();
    SmallDepthCanvas canvas(width, height);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    canvas.ResetDrawState();
    if (MapPane* map = MapPane::Instance()) {
        Point at;
        if (PaneMan* panes = PaneMan::Instance()) panes->GetAbsolutePosition(&at, map);
        map->Draw(at.y, at.x);
    }
    // Rows are copied one by one because the image's pitch and the canvas's stride may differ; a
    // pixel takes 2 bytes.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(GetPixels() + static_cast<size_t>(y) * GetPitch(),
                    canvas.GetPixels() + static_cast<size_t>(y) * canvas.GetStride(), static_cast<size_t>(width) * 2);
    AlphaFiller filler(width, height);
    filler.Begin();
    for (int32_t y = 0; y < height; ++y) {
        // One run spans the whole row, so the snapshot has no transparent pixels.
        filler.AddRun(kOpaque, static_cast<uint16_t>(width));
        filler.EndRow();
    }
    filler.Finish(*this);
    Canvas::SetCurrent(previous);
}
