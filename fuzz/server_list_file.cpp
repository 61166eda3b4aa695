// The server list file from outside bytes: a load never reads out of bounds, leaves no records
// when it fails, and a list that loads saves to the same bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "net/MultiServerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_server_list_XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string path = folder + "/Server.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    MultiServerInfo list(std::u16string(folder.begin(), folder.end()));
    if (!list.Load()) {
        if (list.GetCount() != 0) std::abort();
        return 0;
    }
    (void)list.ListCrc();
    if (!list.Save()) std::abort();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes behind the last record are not part of the list.
    if (saved.size() > size || !std::equal(saved.begin(), saved.end(), data)) std::abort();
    return 0;
}
