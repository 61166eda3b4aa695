// Where sprites meet the resource archives. Until the archives are in, no slot has entries.
#include "graphics/ImageLib.h"
#include "graphics/YPFImages.h"

bool YPFImages::Load(uint32_t, uint32_t) {
    Clear();
    return false;
}

int32_t ImageLib::ArchiveEntryCount(uint32_t) { return 0; }
