// The server list file from outside bytes: a decode never reads out of bounds, leaves no
// records when it fails, and a list that decodes encodes to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/MultiServerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MultiServerInfo list(u"/nonexistent");
    if (!list.Decode(data, size)) {
        if (list.GetCount() != 0) std::abort();
        return 0;
    }
    (void)list.ListCrc();
    std::vector<uint8_t> saved;
    if (!list.Encode(saved)) std::abort();
    // Bytes behind the last record are not part of the list.
    if (saved.size() > size || !std::equal(saved.begin(), saved.end(), data)) std::abort();
    return 0;
}
