// The archive size list is read from an archive entry: any bytes must be checked without
// leaving the entry or the message's bounds.
#include <cstdint>

#include "fuzz/FuzzArchiveSupport.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DATFilePool pool;
    fuzzsupport::Scratch();
    worldgen::ArchiveWriter basic;
    for (const char16_t* name : {u"a0", u"a1", u"a2", u"a3", u"a4", u"a5"}) basic.Add(name, {});
    basic.Add(u"a6", std::vector<uint8_t>(data, data + size));
    const std::vector<uint8_t> bytes = basic.Build();
    fuzzsupport::WriteFile("Basic.dat", bytes.data(), bytes.size());
    if (!fuzzsupport::OpenSlot0(pool, "Basic.dat", false)) return 0;
    const std::u16string message = DATFilePool::CheckSizes(u"footer");
    if (message.size() > DATFilePool::kMaxSizeMessage) __builtin_trap();
    pool.CloseAll();
    return 0;
}
