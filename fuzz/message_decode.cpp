// The user profile's record format from outside bytes: a decode never reads out of bounds or
// allocates beyond what the input can describe, and what decodes encodes back to a record that
// decodes again to the same size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Message m(0);
    if (!m.Decode(data, uint32_t(size))) return 0;
    std::vector<uint8_t> encoded(m.GetEncodedSize());
    if (!m.Encode(encoded.data(), uint32_t(encoded.size()))) std::abort();
    Message again(0);
    if (!again.Decode(encoded.data(), uint32_t(encoded.size()))) std::abort();
    if (again.GetEncodedSize() != encoded.size() || again.code != m.code) std::abort();
    return 0;
}
