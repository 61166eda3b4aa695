// A received metadata blob: inflated into at most 1 MB, kept only when its checksum matches (the
// checksum of what zlib gives is used, so that most inputs are kept and decoded), then looked up.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/MetaDataMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint8_t* area = new uint8_t[MetaDataElem::kMaxInflated];
    uLongf length = MetaDataElem::kMaxInflated;
    uncompress(area, &length, data, static_cast<uLong>(size));
    const uint32_t crc = static_cast<uint32_t>(crc32(0, area, static_cast<uInt>(length)));
    MetaDataElem wrong;
    if (wrong.LoadBlob(data, size, crc ^ 1) || wrong.HasBlob()) std::abort();
    MetaDataMan cache(u"/nonexistent", [] { return 1; });
    auto elem = std::make_unique<MetaDataElem>();
    elem->SetName(u"HelpString");
    if (!elem->LoadBlob(data, size, crc) || elem->BlobSize() != length) std::abort();
    cache.AddElem(elem.release());
    char16_t out[MetaDataMan::kTextCapacity];
    cache.GetText(u"HelpString", u"A", 0, out);
    cache.GetText(u"HelpString", u"A", 1, out);
    return 0;
}
