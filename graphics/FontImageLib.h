// The game's bitmap fonts: four faces, each one entry of the Font archive (slot 1, mapped).
// Measures, wraps and draws UTF-16 text with the current face; a glyph is drawn as an
// alpha-only image in the colour-fill draw mode, so text takes the canvas's current colour.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/FontFace.h"
#include "graphics/ImagePool.h"

class FontImageLib : public Singleton<FontImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kFaceCount = 4;
    static constexpr int kFontSlot = 1;

    FontImageLib();
    ~FontImageLib() override;

    // Style runs pick faces from markup that other players write: a number outside 0..3 leaves
    // the current face as it is (face 0 when none was chosen yet).
    void SetFace(int32_t face);
    int32_t GetFace() const { return current_; }

    void GetCellSize(uint16_t* width, uint16_t* height);
    int32_t GetLineHeight();
    // The glyph's box and advance; an empty box and advance 0 without a glyph. The next
    // character does not change the result.
    void GetGlyph(uint16_t character, uint16_t next, Rect* box, uint16_t* advance);
    // A length of -1 means up to the NUL; every walk also stops at the first NUL.
    int32_t GetTextWidth(const char16_t* text, int32_t length);
    int32_t FitChars(const char16_t* text, int32_t width);
    int32_t WrapLines(const char16_t* text, int32_t width, std::vector<LineSpan>* lines, int32_t maxLines);
    // y is the bottom of the line, x the pen start; returns the total advance.
    int32_t DrawText(const char16_t* text, Point at, int32_t length);
    void DrawTextInRect(const char16_t* text, const Rect* rect, int32_t extraLineSpacing);
    // Shortens the text in place to fit the width with the suffix appended, writing no more
    // than capacity units (its NUL included) into the caller's buffer.
    void TruncateToWidth(char16_t* text, size_t capacity, const char16_t* suffix, int32_t width);
    int32_t DrawGlyph(uint16_t character, const FontGlyph* glyph, int32_t y, int32_t x);

    FontFace& LoadFace();
    // The glyph's alpha image in the image store, made again when the store has dropped it;
    // null for a null glyph or one with an empty box.
    ImageArray* GetGlyphImage(uint16_t character, const FontGlyph* glyph);

private:
    // A glyph's image in the store, and when it was last touched there: the store's time and
    // generation (see ImagePool::GetGeneration).
    struct GlyphSlot {
        ImagePool::Handle handle;
        uint32_t touchedAt = 0;
        uint32_t generation = 0;
    };
    // The slots of a face by code unit, in pages of 256 made on first use: a glyph is found with
    // two indexings, and a face that shows a few scripts keeps a few pages.
    struct GlyphPage {
        GlyphSlot slots[256];
    };
    struct GlyphImages {
        std::unique_ptr<GlyphPage> pages[256];
    };
    // What one text run needs from the store, read once for all its glyphs.
    struct StoreView {
        ImagePool* pool;
        uint32_t now;
        uint32_t generation;
    };

    // Draws the units of one line from the pen position; returns the pen's movement.
    int32_t DrawRun(FontFace& face, const char16_t* text, int32_t length, int32_t y, int32_t x);
    static StoreView ViewStore();
    ImageArray* GlyphImage(const StoreView& store, uint16_t character, const FontGlyph* glyph);

    int32_t current_ = -1;
    FontFace faces_[kFaceCount];
    GlyphImages glyphImages_[kFaceCount];
    std::vector<LineSpan> scratchLines_;
};
