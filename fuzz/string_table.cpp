// The string table is read from an archive entry: any UTF-16 text (or odd bytes) must load.
#include <cstdint>

#include "app/LanguageMan.h"
#include "fuzz/FuzzArchiveSupport.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DATFilePool pool;
    fuzzsupport::Scratch();
    worldgen::ArchiveWriter basic;
    basic.Add(u"Strings.txt", std::vector<uint8_t>(data, data + size));
    const std::vector<uint8_t> bytes = basic.Build();
    fuzzsupport::WriteFile("Basic.dat", bytes.data(), bytes.size());
    if (!fuzzsupport::OpenSlot0(pool, "Basic.dat", size % 2 == 0)) return 0;
    LanguageMan language(size > 0 ? data[0] % 4 : 1);
    char16_t out[64];
    for (int number : {0, 1, 9, 92, 2999}) {
        const std::u16string text = language.GetString(number);
        language.Format(out, 64, number, {text, u"^2", u"^1"});
    }
    pool.CloseAll();
    return 0;
}
