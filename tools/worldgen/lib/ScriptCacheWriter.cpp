/*
 * Lays a text out as header and code units, compresses that stream and writes it to disk, each
 * function building on the one before.
 */
#include "tools/worldgen/lib/ScriptCacheWriter.h"

#include <fstream>

#include "tools/worldgen/lib/MetaDataWriter.h"

namespace worldgen {

std::vector<uint8_t> ScriptCacheStream(std::u16string_view text) {
    const auto length = static_cast<uint32_t>(text.size());
    // Three units give the header 00 01 00 00 00 03; an "A" then follows as 41 00.
    std::vector<uint8_t> out{0, 1, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    out.reserve(out.size() + 2 * text.size());
    for (const char16_t unit : text) {
        out.push_back(uint8_t(unit & 0xFF));
        out.push_back(uint8_t(unit >> 8));
    }
    return out;
}

std::vector<uint8_t> ScriptCacheFile(std::u16string_view text) { return ZlibCompress(ScriptCacheStream(text)); }

bool WriteScriptCacheFile(const std::string& path, std::u16string_view text) {
    const std::vector<uint8_t> bytes = ScriptCacheFile(text);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this test covers it.
    return static_cast<bool>(out);
}

}  // namespace worldgen
