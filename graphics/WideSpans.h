// The 16-pixel (AVX2) forms of the span routines' inner loops, taken at run time when the
// processor has them; everything else (and every other processor) keeps the 8-pixel forms.
// Only x86-64 builds have them; elsewhere HasWideSpans() is false.
#pragma once

#include <cstdint>

struct CellImageBlit;
struct ImageBlit;
struct SpanParams;

namespace span::wide {

// True when the processor has AVX2 and the wide forms are switched on (they are from the start).
bool HasWideSpans();
// Switches the wide forms off or (where the processor has them) on again; returns the previous
// state. Tests run the same spans both ways.
bool UseWideSpans(bool on);
// True when the wide forms are on and the processor also has AVX-512 (BW, VL) and BMI2, and
// their forms are switched on (they are from the start): BlendImage then takes a row's lone
// short run with masked loads and stores. Switched like UseWideSpans.
bool HasMaskedSpans();
bool UseMaskedSpans(bool on);

// The whole run of n >= 1 pixels at level a (1..30), from any address: exactly what BlendSpan
// (or FillSpan with colour) gives, in one pass that touches no pixel outside the run.
void BlendRun565(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a);
void BlendRun555(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a);
void FillRun565(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a);
void FillRun555(uint16_t* dst, uint16_t colour, int32_t n, uint32_t a);

// BlendImage (see CanvasSpans.h) with the level's factors made once for as long as it stays.
void BlendImage565(const ImageBlit* blit);
void BlendImage555(const ImageBlit* blit);
// FillImage's form for a blit with the image's kept coverage (blit->coverage set).
void CoverImage565(const ImageBlit* blit);
void CoverImage555(const ImageBlit* blit);

// SmallDepthBlendSpan (or its constant-depth form) on a run under the depth cells, and
// SmallDepthBlendImage (see SmallDepthSpans.h): the same pixels, cells and mask.
void BlendCells565(int32_t column, const SpanParams* params, bool constDepth);
void BlendCells555(int32_t column, const SpanParams* params, bool constDepth);
void BlendCellImage565(const CellImageBlit* blit);
void BlendCellImage555(const CellImageBlit* blit);

}  // namespace span::wide
