// The script cache's files ("Script\NAME.dat"): a zlib stream of the version 1 (u16), the text's
// length in UTF-16 code units (u32), both big-endian, and the text in UTF-16LE. The world
// generator writes none (the server sends the bodies, as to a fresh client); tests make their
// fixtures with these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace worldgen {

// The stream before compression.
std::vector<uint8_t> ScriptCacheStream(std::u16string_view text);
// The file's bytes: the stream compressed.
std::vector<uint8_t> ScriptCacheFile(std::u16string_view text);
// Writes the file of the text at path (a native path); false when it cannot.
bool WriteScriptCacheFile(const std::string& path, std::u16string_view text);

}  // namespace worldgen
