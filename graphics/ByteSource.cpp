/*
 * Bounds-checked copying out of a byte vector held in memory.
 */
#include "graphics/ByteSource.h"

#include <cstring>


bool MemorySource::ReadAt(int64_t at, void* buffer, uint32_t n) const {
    // Subtracting from the size avoids the overflow that at + n could cause.
    if (at < 0 || at > GetSize() || n > GetSize() - at) return false;
    if (n) std::memcpy(buffer, bytes_.data() + at, n);
    return true;
}
