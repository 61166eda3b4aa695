/*
 * Keeps a binary heap in a fixed array. Push and Pop both end in SiftUp, which shifts parents down
 * into a hole and writes the entry once, where it stops.
 */
#include "world/PathOpenList.h"

void PathOpenList::SiftUp(int32_t hole, const Entry& entry) {
    const int32_t f = F(entry);
    while (hole > 0) {
        const int32_t parent = (hole - 1) / 2;
        // Stopping at an equal parent leaves the entry already there ahead of the new one.
        if (F(entries_[static_cast<size_t>(parent)]) <= f) break;
        entries_[static_cast<size_t>(hole)] = entries_[static_cast<size_t>(parent)];
        hole = parent;
    }
    entries_[static_cast<size_t>(hole)] = entry;
}

bool PathOpenList::Push(const Entry& entry) {
    if (size_ >= kCapacity) return false;
    SiftUp(size_++, entry);
    return true;
}

bool PathOpenList::Pop(Entry* out) {
    if (size_ == 0) return false;
    *out = entries_[0];
    const Entry last = entries_[static_cast<size_t>(--size_)];
    if (size_ == 0) return true;
    int32_t hole = 0;
    for (;;) {
        const int32_t left = 2 * hole + 1;
        if (left >= size_) break;
        const int32_t right = left + 1;
        int32_t child = left;
        if (right < size_ && F(entries_[static_cast<size_t>(right)]) <= F(entries_[static_cast<size_t>(left)]))
            child = right;
        entries_[static_cast<size_t>(hole)] = entries_[static_cast<size_t>(child)];
        hole = child;
    }
    // The hole is now a leaf, but the set-aside entry may come from another branch and be smaller
    // than the parents here.
    SiftUp(hole, last);
    return true;
}
