// The open list of the click-to-move search: entries in an array kept in heap order (the children
// of entry k at 2k + 1 and 2k + 2) with the smallest g + h on top. Only g + h is compared, and the
// exchanges below are fixed: they decide which of several entries of equal g + h comes out first,
// and so which of several equally good paths the player walks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/Geometry.h"

class PathOpenList {
public:
    // Each node of the search's 19 x 21 grid is pushed at most once.
    static constexpr int32_t kCapacity = 399;

    struct Entry {
        int32_t g = 0;
        int32_t h = 0;
        Point tile;
    };

    // Appends the entry and moves it up while its parent's g + h is greater. False (nothing
    // kept) when the list is full.
    bool Push(const Entry& entry);
    // Takes the top entry. The last entry is set aside, the hole at the top is moved down to a
    // leaf, each time filled from the child with the smaller g + h (the right one when both are
    // equal), and the set-aside entry is put in the hole and moved up while its parent is
    // greater. False when empty.
    bool Pop(Entry* out);
    void Clear() { size_ = 0; }
    bool IsEmpty() const { return size_ == 0; }
    int32_t Size() const { return size_; }
    // Entry i in heap order (i below Size()).
    const Entry& At(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

private:
    static int32_t F(const Entry& e) { return e.g + e.h; }
    // Moves `entry` up from the hole and puts it where it stops.
    void SiftUp(int32_t hole, const Entry& entry);

    std::array<Entry, kCapacity> entries_{};
    int32_t size_ = 0;
};
