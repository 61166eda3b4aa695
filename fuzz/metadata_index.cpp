// The metadata cache's index list as read from its file: rows of element and file names, where
// only rows naming an existing blob file ("temp" and digits) may enter the mapping.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/MetaDataMan.h"
#include "platform/File.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::u16string folder = [] {
        char pattern[] = "/tmp/metadata_index_XXXXXX";
        const std::u16string path = platform::FromUtf8(mkdtemp(pattern));
        platform::CreateDirectory(path + u"/temp");
        for (const char16_t* name : {u"temp1", u"temp22", u"temp333", u"temp02281004"}) {
            platform::File file;
            file.Open(path + u"/temp/" + name, platform::File::Mode::CreateTruncate);
        }
        return path;
    }();
    MetaDataMan cache(folder, [] { return 7; });
    cache.DecodeIndexList(data, static_cast<uint32_t>(size));
    std::vector<uint8_t> list;
    cache.EncodeIndexList(list);
    return 0;
}
