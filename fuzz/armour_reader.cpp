// Armoured lines from the server: the reader keeps within its buffers whatever the characters,
// and what it yields is three bytes per group.
#include <cstdint>
#include <cstdlib>

#include "net/Armour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ArmourReader reader;
    reader.Reset();
    size_t at = 0;
    while (at < size) {
        bool done = false;
        at += reader.Feed(data + at, size - at, &done);
        if (done && (reader.Length() == 0 || reader.Length() % 3 != 0)) std::abort();
    }
    return 0;
}
