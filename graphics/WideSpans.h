// The 16-pixel (AVX2) forms of the span routines' inner loops, taken at run time when the
// processor has them; everything else (and every other processor) keeps the 8-pixel forms.
// Only x86-64 builds have them; elsewhere HasWideSpans() is false.
#pragma once

#include <cstdint>

namespace span::wide {

// True when the processor has AVX2 and the wide forms are switched on (they are from the start).
bool HasWideSpans();
// Switches the wide forms off or (where the processor has them) on again; returns the previous
// state. Tests run the same spans both ways.
bool UseWideSpans(bool on);

// The grouped blend of n pixels (a multiple of 4) at level a (1..30): dst starts on an 8-byte
// boundary; each pixel takes the four-pixel formula.
void BlendGroups565(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a);
void BlendGroups555(uint16_t* dst, const uint16_t* src, int32_t n, uint32_t a);

}  // namespace span::wide
