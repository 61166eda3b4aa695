// Writers of the client's text entries: the string table "Strings.txt", the archive size list
// (both UTF-16 little-endian with a byte-order mark and CR LF line ends) and the single-byte
// login-server list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace worldgen {

// UTF-16 little-endian bytes of a text, without a byte-order mark.
void AppendUtf16(std::vector<uint8_t>& out, std::u16string_view text);

// One "Language %d" section per language, string lines "number text", sections ended by an
// empty line. A line feed inside a text is written as backslash n.
class StringTableWriter {
public:
    void Set(int language, int number, std::u16string_view text);
    const std::u16string* Get(int language, int number) const;
    std::vector<uint8_t> Build() const;

private:
    std::map<int, std::map<int, std::u16string>> sections_;
};

// Lines "name<TAB>size" of archive files relative to the client folder.
struct SizeListEntry {
    std::u16string name;
    uint32_t size;
};
std::vector<uint8_t> BuildSizeList(const std::vector<SizeListEntry>& entries);
// The entries for files written under a folder, with their sizes on disk.
std::vector<SizeListEntry> SizeListOf(const std::filesystem::path& folder,
                                      const std::vector<std::u16string>& names);

// Lines "a.b.c.d port", each ended by CR LF.
struct ServerAddress {
    uint8_t address[4];
    uint16_t port;
};
std::vector<uint8_t> BuildServerList(const std::vector<ServerAddress>& servers);

}  // namespace worldgen
