// A script cache file: the input lies in the Script folder as a body's file and is read under the
// CRC of what it decodes to (so that good files are taken) and under another; a text it gives
// must come back the same after writing it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/FuzzArchiveSupport.h"
#include "platform/UniAPI.h"
#include "script/ScriptCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptCache* cache = [] {
        UniAPI::SetCurrentCodePage(949);
        const std::filesystem::path folder = fuzzsupport::Scratch() / "Script";
        std::filesystem::create_directories(folder);
        return new ScriptCache(platform::FromUtf8(folder.string()));
    }();
    {
        std::ofstream out(fuzzsupport::Scratch() / "Script" / "fuzz.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::optional<std::u16string> text = ScriptCache::Decode(data, size);
    const uint32_t crc = text ? ScriptCache::TextCrc(*text) : 0;
    // The file reads as its bytes decode, and never under another CRC.
    if (cache->Read(u"fuzz", crc) != text || cache->Read(u"fuzz", crc ^ 1u)) std::abort();
    if (!text) return 0;
    if (text->size() > ScriptCache::kMaxTextUnits) std::abort();
    cache->Write(u"again", *text);
    if (cache->Read(u"again", crc) != text || cache->KeptCount() != 0) std::abort();
    return 0;
}
