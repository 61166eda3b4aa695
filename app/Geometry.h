// Points and rectangles keep the vertical coordinate first; a rectangle's bottom and right are
// the first row and column outside it.
#pragma once

#include <cstdint>

struct Point {
    int32_t y = 0;
    int32_t x = 0;

    static bool IsEqual(const Point& a, const Point& b) { return a.y == b.y && a.x == b.x; }
    bool operator==(const Point&) const = default;
};

struct Rect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;

    // Offset and Intersect are inline: every pane, control and picture of every frame passes
    // through them, often many times.
    static void Offset(Rect& rect, int32_t dx, int32_t dy) {
        rect.top += dy;
        rect.bottom += dy;
        rect.left += dx;
        rect.right += dx;
    }
    // Grows by dx, dy on each side; shrinking past the centre collapses to the centre.
    static void Inflate(Rect& rect, int32_t dx, int32_t dy);
    // The overlap into out (zeros when empty; out may be null); true when not empty.
    static bool Intersect(const Rect& a, const Rect& b, Rect* out) {
        const Rect r{a.top > b.top ? a.top : b.top, a.left > b.left ? a.left : b.left,
                     a.bottom < b.bottom ? a.bottom : b.bottom, a.right < b.right ? a.right : b.right};
        const bool nonEmpty = r.bottom > r.top && r.right > r.left;
        if (out) *out = nonEmpty ? r : Rect{};
        return nonEmpty;
    }
    static Rect& Union(const Rect& a, const Rect& b, Rect& out);
    static bool Contains(int32_t y, int32_t x, const Rect& rect) {
        return rect.top <= y && y < rect.bottom && rect.left <= x && x < rect.right;
    }
    static bool IsEmpty(const Rect& rect) { return rect.bottom <= rect.top || rect.right <= rect.left; }
    // Every point of inner lies in outer.
    static bool Covers(const Rect& outer, const Rect& inner) {
        return outer.top <= inner.top && outer.left <= inner.left && inner.bottom <= outer.bottom &&
               inner.right <= outer.right;
    }
};

inline Point& MakePoint(Point& point, int32_t x, int32_t y) {
    point.y = y;
    point.x = x;
    return point;
}

// Note the argument order (horizontal first) differs from the field order.
inline Rect& MakeRect(Rect& rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    rect.top = top;
    rect.left = left;
    rect.bottom = bottom;
    rect.right = right;
    return rect;
}

// Replaces every TAB in a NUL-terminated text with CR, in place.
void TabsToLineBreaks(char16_t* text);

inline uint32_t HashInteger(uint32_t key) { return key; }
uint32_t HashWideString(const char16_t* text);
inline uint32_t HashPoint(const Point& point) {
    return static_cast<uint32_t>(point.x) * 5u + static_cast<uint32_t>(point.y);
}
