// The club-service address: a format, an id and a password from the input (two length bytes,
// then the texts as UTF-16 code units), checked and lowered, then built for a fixed
// club host. A built address must use https, name that host and stay within the length limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/ClubUrl.h"
#include "platform/UniAPI.h"

namespace {

std::u16string Units(const uint8_t* data, size_t size) {
    std::u16string out;
    for (size_t i = 0; i + 1 < size; i += 2) out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool korean = [] {
        UniAPI::SetCurrentCodePage(949);
        return true;
    }();
    (void)korean;
    // Byte 0: the format's length in code units; byte 1: the id's; the rest is the password.
    if (size < 2) return 0;
    const size_t formatBytes = std::min<size_t>(data[0] * 2u, size - 2);
    const size_t idBytes = std::min<size_t>(data[1] * 2u, size - 2 - formatBytes);
    const uint8_t* parts[3] = {data + 2, data + 2 + formatBytes, data + 2 + formatBytes + idBytes};
    const size_t lengths[3] = {formatBytes, idBytes, size - 2 - formatBytes - idBytes};
    const std::u16string format = Units(parts[0], lengths[0]);
    std::u16string id = Units(parts[1], lengths[1]);
    const std::u16string password = Units(parts[2], lengths[2]);
    ClubUrl::LowerId(id);
    std::string url;
    if (ClubUrl::Build(format, id, password, u"club.example", 0, &url)) {
        std::string host;
        if (url.size() > ClubUrl::kMaxLength || !ClubUrl::HostOf(url, &host)) std::abort();
        for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (host != "club.example") std::abort();
    } else if (!url.empty()) {
        std::abort();
    }
    return 0;
}
