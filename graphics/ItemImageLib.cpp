/*
 * Composes item pictures off screen and keeps them in two lists, one for icons and one for
 * equipment, each ordered from least to most recently used. The getters go through Bake, which
 * answers from a list or draws on a temporary canvas; the drawing methods then put the result on
 * the current canvas. The lists own the pictures, so a pointer should be fetched again for each
 * use.
 */
#include "graphics/ItemImageLib.h"

#include <memory>

#include "graphics/CacheImageCanvas.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/HumanLook.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ModImage.h"
#include "graphics/YPFImages.h"
#include "graphics/YPFState.h"

DEFINE_CLASS_RECORD(ItemImageLib, LObject)

ItemImageLib::ItemImageLib() {
    // Bake drops an entry before it would exceed this size, so the lists never reallocate.
    icons_.reserve(kCacheSize);
    equipment_.reserve(kCacheSize);
}

ItemImageLib::~ItemImageLib() {
    for (auto* cache : {&icons_, &equipment_})
        for (Entry* entry : *cache) {
            // Not deleted directly: a caller may still be using the picture in this frame.
            DiscardImage(entry->image);
            delete entry;
        }
}

Image* ItemImageLib::Bake(std::vector<Entry*>& cache, uint16_t iconId, Color color, bool equipment) {
    // A hit moves to the back, which keeps the front the next to go: using A in A, B, C gives B,
    // C, A. One icon in two colours takes two places.
    for (size_t i = cache.size(); i-- > 0;) {
        Entry* hit = cache[i];
        if (hit->iconId != iconId || !(hit->color == color)) continue;
        cache.erase(cache.begin() + static_cast<ptrdiff_t>(i));
        cache.push_back(hit);
        return hit->image;
    }
    const uint32_t bodyEntry = equipment ? 3 : 1, layerEntry = bodyEntry + 1;
    // Icon 0x8005 is object 5. An id below 0x8000 wraps to a high number (5 becomes 32773), which
    // the count check below refuses unless the file is that large.
    const uint16_t object = static_cast<uint16_t>(iconId - 0x8000);
    ImageLib* lib = ImageLib::Instance();
    YPFImages* bodyFile = lib ? lib->GetImages(kSlot, bodyEntry) : nullptr;
    YPFImages* layerFile = lib ? lib->GetImages(kSlot, layerEntry) : nullptr;
    // An object outside its file names nothing: the picture is empty.
    const bool valid = bodyFile && object < bodyFile->GetObjectCount();
    YPFDrawInfo info;
    Rect r;
    std::unique_ptr<YPFState> player;
    if (valid) {
        player = std::make_unique<YPFState>(kSlot, bodyEntry, object, 0);
        player->GetDrawInfo(info);
        lib->GetDrawInfoRect(YPFObject(kSlot, bodyEntry, object), info, r);
    }
    Image* image = nullptr;
    {
        // A rectangle that does not fit gives a 0 by 0 canvas with nothing drawn. That empty
        // picture is cached too, so the work is not repeated at each request.
        const bool area = CacheImageCanvas::FitsComposition(r);
        CacheImageCanvas canvas(area ? r.Width() : 0, area ? r.Height() : 0, Point{});
        Canvas* previous = Canvas::SetCurrent(&canvas);
        canvas.SetDrawMode(DrawMode::Normal);
        canvas.SetDepthMode(DepthMode::Off);
        if (valid && area) {
            // The offset moves the rectangle's corner to the canvas origin: with top -12 and left
            // -8 the object is drawn at 12, 8.
            if (equipment) lib->DrawState(YPFObject(kSlot, bodyEntry, object), info, -r.top, -r.left);
            else lib->DrawFrame(YPFObject(kSlot, bodyEntry, object), 0, -r.top, -r.left);
            const int32_t signedObject = static_cast<int16_t>(iconId - 0x8000);
            // The layer uses the body's offset so that the two line up. Without a tint or a layer
            // frame the body stays as drawn.
            if (IsTint(color) && layerFile && layerFile->GetFrameCount(signedObject) > 0) {
                canvas.SetDepthMode(DepthMode::Off);
                canvas.SetDrawMode(DrawMode::Multiply);
                canvas.SetColor(color);
                lib->DrawFrame(YPFObject(kSlot, layerEntry, object), 0, -r.top, -r.left);
            }
        }
        image = canvas.ToImage();
        // Must happen before the temporary canvas is destroyed at the end of this block.
        Canvas::SetCurrent(previous);
    }
    if (cache.size() >= kCacheSize) {
        DiscardImage(cache.front()->image);
        delete cache.front();
        cache.erase(cache.begin());
    }
    cache.push_back(new Entry{iconId, color, image});
    return image;
}

Image* ItemImageLib::GetIconImage(uint16_t iconId, Color color) { return Bake(icons_, iconId, color, false); }

std::function<Image*()> ItemImageLib::EquipImageLookup(uint16_t iconId, Color color) {
    // Captures no pointer to the library, so the function may outlive it and then answers null.
    return [iconId, color]() -> Image* {
        ItemImageLib* items = Instance();
        return items ? items->GetEquipImage(iconId, color) : nullptr;
    };
}

Image* ItemImageLib::GetEquipImage(uint16_t iconId, Color color) { return Bake(equipment_, iconId, color, true); }

Image* ItemImageLib::GetEntryIconImage(const InventoryEntry* entry) {
    return entry ? GetIconImage(entry->GetIcon(), entry->GetTint()) : nullptr;
}

void ItemImageLib::DrawIcon(uint16_t iconId, const Rect& cell, uint32_t, uint16_t count, Color color) {
    Image* image = GetIconImage(iconId, color);
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    // An image taller than the cell sticks out on both sides: 40 high in a 32 high cell at 100
    // starts at 96.
    const int32_t top = (cell.bottom - cell.top) / 2 - image->GetHeight() / 2 + cell.top;
    const int32_t left = (cell.right - cell.left) / 2 - image->GetWidth() / 2 + cell.left;
    canvas->DrawImage(image, top, left);
    FontImageLib* fonts = FontImageLib::Instance();
    if (count <= 1 || !fonts) return;
    // The count's digits written from the last: formatting through the C library cost more
    // than drawing them, for every counted cell of every frame.
    char16_t digits[8];
    // The largest count, 65535, needs six of the eight units with its terminator.
    char16_t* text = digits + 7;
    *text = 0;
    unsigned rest = count;
    do {
        *--text = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    const int32_t width = fonts->GetTextWidth(text, -1);
    canvas->SetColor(Color{255, 255, 255, 255});
    fonts->DrawText(text, Point{cell.bottom - 2, cell.right - width - 2}, -1);
}

void ItemImageLib::DrawInventoryEntry(const InventoryEntry* entry, const Rect& cell) {
    if (entry) DrawIcon(entry->GetIcon(), cell, 0, entry->GetDrawnCount(), entry->GetTint());
}

void ItemImageLib::DrawEquipImageAt(uint16_t iconId, const Rect& rect, Color color) {
    // Only the rectangle's top and left matter; the picture keeps its own size.
    Image* image = GetEquipImage(iconId, color);
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->DrawImage(image, rect.top, rect.left);
}
