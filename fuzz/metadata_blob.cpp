// An inflated metadata blob: groups of texts decoded on the first lookup, and the lookups
// through the "Metainfo" element.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/MetaDataMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MetaDataMan cache(u"/nonexistent", [] { return 1; });
    for (const char16_t* name : {u"Metainfo", u"HelpString"}) {
        auto* elem = new MetaDataElem();
        elem->SetName(name);
        elem->SetBlob(std::vector<uint8_t>(data, data + size));
        cache.AddElem(elem);
    }
    char16_t out[MetaDataMan::kTextCapacity];
    for (uint16_t index : {0, 1, 65535}) {
        cache.GetText(u"HelpString", u"A", index, out);
        cache.GetText(u"Other", u"A", index, out);
    }
    return 0;
}
