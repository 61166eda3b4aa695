#include "graphics/FontImageLib.h"

#include <climits>
#include <memory>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"

DEFINE_CLASS_RECORD(FontImageLib, LObject)

namespace {

constexpr uint32_t kColourFill = 6;

}  // namespace

FontImageLib::FontImageLib() = default;

FontImageLib::~FontImageLib() {
    for (FontFace& face : faces_) {
        delete face.file;
        face.file = nullptr;
    }
}

void FontImageLib::SetFace(int32_t face) {
    if (face >= 0 && face < kFaceCount)
        current_ = face;
    else if (current_ < 0)
        current_ = 0;
}

FontFace& FontImageLib::LoadFace() {
    // Before the first SetFace the default face serves, rather than a face that does not exist.
    const int32_t index = current_ < 0 ? 0 : current_;
    FontFace& face = faces_[index];
    if (face.IsLoaded()) return face;
    face.MarkLoaded();
    // A Font archive that is missing, or lacks this face's entry, gives a face without glyphs:
    // text then measures 0 and draws nothing, and the game goes on.
    const DATFilePool* pool = DATFilePool::Instance();
    if (pool && pool->Get(kFontSlot)) {
        auto file = std::make_unique<DATFile>();
        file->OpenByIndex(kFontSlot, index);
        face.Assign(file->GetData(), file->GetSize());
        face.file = file.release();
    } else {
        face.Assign(nullptr, -1);
    }
    return face;
}

void FontImageLib::GetCellSize(uint16_t* width, uint16_t* height) {
    const FontFace& face = LoadFace();
    if (width) *width = face.GetCellWidth();
    if (height) *height = face.GetLineHeight();
}

int32_t FontImageLib::GetLineHeight() { return LoadFace().GetLineHeight(); }

void FontImageLib::GetGlyph(uint16_t character, uint16_t, Rect* box, uint16_t* advance) {
    const FontGlyph* glyph = LoadFace().GetGlyph(character);
    if (box) *box = glyph ? glyph->Box() : Rect{};
    if (advance) *advance = glyph ? static_cast<uint16_t>(glyph->Advance()) : 0;
}

int32_t FontImageLib::GetTextWidth(const char16_t* text, int32_t length) {
    return LoadFace().GetTextWidth(text, length);
}

int32_t FontImageLib::FitChars(const char16_t* text, int32_t width) { return LoadFace().FitChars(text, width); }

int32_t FontImageLib::WrapLines(const char16_t* text, int32_t width, std::vector<LineSpan>* lines,
                                int32_t maxLines) {
    return LoadFace().WrapLines(text, width, lines, maxLines);
}

void FontImageLib::TruncateToWidth(char16_t* text, size_t capacity, const char16_t* suffix, int32_t width) {
    LoadFace().TruncateToWidth(text, capacity, suffix, width);
}

FontImageLib::StoreView FontImageLib::ViewStore() {
    ImagePool* pool = ImagePool::Instance();
    if (!pool) return {nullptr, 0, 0};
    return {pool, pool->Now(), pool->GetGeneration()};
}

ImageArray* FontImageLib::GetGlyphImage(uint16_t character, const FontGlyph* glyph) {
    return GlyphImage(ViewStore(), character, glyph);
}

ImageArray* FontImageLib::GlyphImage(const StoreView& store, uint16_t character, const FontGlyph* glyph) {
    if (!glyph || glyph->Width() == 0 || glyph->Height() == 0) return nullptr;
    if (!store.pool) return nullptr;
    std::unique_ptr<GlyphPage>& page = glyphImages_[current_ < 0 ? 0 : current_].pages[character >> 8];
    if (!page) page = std::make_unique<GlyphPage>();
    GlyphSlot& slot = page->slots[character & 0xFF];
    // The store is asked only when the glyph was not touched lately: touching it on every draw
    // would take the store's lock for every glyph of every text.
    if (slot.handle.id != 0) {
        if (slot.generation == store.generation && store.now - slot.touchedAt < ImagePool::kMaxAge / 2)
            return slot.handle.array;
        if (store.pool->Touch(slot.handle) == 0) {
            slot.touchedAt = store.now;
            slot.generation = store.generation;
            return slot.handle.array;
        }
    }

    const int32_t width = glyph->Width();
    const int32_t height = glyph->Height();
    const uint8_t flags = Image::kNoPixels;
    store.pool->AddArray(1, &width, &height, &flags, slot.handle);
    slot.touchedAt = store.now;
    slot.generation = store.generation;
    ImageArray* array = slot.handle.array;
    array->SetState(0, ImageArray::kFilling);
    array->GetImage(0)->SetAlphaFromBytes(glyph->Coverage());
    array->SetState(0, ImageArray::kComplete);
    return array;
}

int32_t FontImageLib::DrawGlyph(uint16_t character, const FontGlyph* glyph, int32_t y, int32_t x) {
    if (!glyph) return 0;
    // A glyph with an empty box (a space) has no image: it only moves the pen.
    if (glyph->Width() == 0 || glyph->Height() == 0) return glyph->Advance();
    FontFace& face = LoadFace();
    ImageArray* array = GlyphImage(ViewStore(), character, glyph);
    if (!array) return 0;
    if (Canvas* canvas = Canvas::GetCurrent()) {
        const GlyphPlace place{array->GetImage(0), y + glyph->Top() - face.GetLineHeight(), x + glyph->Left()};
        canvas->SetDrawMode(kColourFill);
        canvas->DrawGlyphs(&place, 1);
    }
    return glyph->Advance();
}

int32_t FontImageLib::DrawRun(FontFace& face, const char16_t* text, int32_t length, int32_t y, int32_t x) {
    const StoreView store = ViewStore();
    Canvas* canvas = Canvas::GetCurrent();
    // The glyphs go to the canvas a batch at a time: the store drops nothing while a line is
    // drawn (only the main thread evicts, between frames).
    constexpr size_t kBatch = 64;
    GlyphPlace batch[kBatch];
    size_t placed = 0;
    auto flush = [&] {
        if (placed == 0) return;
        canvas->SetDrawMode(kColourFill);
        canvas->DrawGlyphs(batch, placed);
        placed = 0;
    };
    const int32_t lineHeight = face.GetLineHeight();
    int64_t pen = x;
    for (int32_t i = 0; (length < 0 || i < length) && text[i]; ++i) {
        const FontGlyph* glyph = face.GetGlyph(text[i]);
        if (!glyph) continue;
        // A glyph with an empty box (a space) has no image: it only moves the pen.
        if (glyph->Width() != 0 && glyph->Height() != 0) {
            ImageArray* array = GlyphImage(store, text[i], glyph);
            if (array && canvas) {
                batch[placed++] = {array->GetImage(0), y + glyph->Top() - lineHeight, static_cast<int32_t>(pen) + glyph->Left()};
                if (placed == kBatch) flush();
            }
        }
        pen += glyph->Advance();
    }
    flush();
    pen -= x;
    return pen > INT32_MAX ? INT32_MAX : pen < INT32_MIN ? INT32_MIN : static_cast<int32_t>(pen);
}

int32_t FontImageLib::DrawText(const char16_t* text, Point at, int32_t length) {
    return DrawRun(LoadFace(), text, length, at.y, at.x);
}

void FontImageLib::DrawTextInRect(const char16_t* text, const Rect* rect, int32_t extraLineSpacing) {
    FontFace& face = LoadFace();
    face.WrapLines(text, rect->right - rect->left, &scratchLines_, INT32_MAX);
    int64_t bottom = static_cast<int64_t>(rect->top) + face.GetLineHeight();
    for (const LineSpan& line : scratchLines_) {
        if (bottom > INT32_MAX) break;
        DrawRun(face, text + line.start, static_cast<int32_t>(line.length), static_cast<int32_t>(bottom), rect->left);
        bottom += face.GetLineHeight() + static_cast<int64_t>(extraLineSpacing);
    }
}
