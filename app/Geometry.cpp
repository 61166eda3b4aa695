/*
 * Rectangle arithmetic and in-place text helpers that work on the caller's storage.
 */
#include "app/Geometry.h"

#include <algorithm>

void Rect::Inflate(Rect& rect, int32_t dx, int32_t dy) {
    rect.top -= dy;
    rect.left -= dx;
    rect.bottom += dy;
    rect.right += dx;
    // Left 0 and right 4 shrunk by 3 give 3 and 1, so both become 2.
    if (rect.left > rect.right) rect.left = rect.right = (rect.left + rect.right) / 2;
    if (rect.top > rect.bottom) rect.top = rect.bottom = (rect.top + rect.bottom) / 2;
}

Rect& Rect::Union(const Rect& a, const Rect& b, Rect& out) {
    // An empty rectangle adds nothing, wherever it lies; when both are empty, out is b.
    if (IsEmpty(a)) {
        out = b;
    } else if (IsEmpty(b)) {
        out = a;
    } else {
        out = Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                   std::max(a.right, b.right)};
    }
    return out;
}

void TabsToLineBreaks(char16_t* text) {
    for (; *text; ++text) {
        if (*text == u'\t') *text = u'\r';
    }
}

uint32_t HashWideString(const char16_t* text) {
    uint32_t h = 0;
    // Wraps modulo 2^32; "ab" gives 97 * 5 + 98 = 583.
    for (; *text; ++text) h = h * 5u + static_cast<uint32_t>(*text);
    return h;
}
