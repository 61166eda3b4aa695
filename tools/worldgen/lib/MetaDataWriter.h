// The server-metadata cache's files: a blob (a zlib stream of named text groups) and the index
// that maps element names to blob files ("temp02281004": the CRC-32 of the list, least
// significant byte first, then the list as a zlib stream). Texts are written in the code page
// of the current language. The test server serves blobs built here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace worldgen {

struct MetaDataGroup {
    std::u16string name;
    std::vector<std::u16string> values;
};

// The inflated blob: group count, then per group its name, value count and values.
std::vector<uint8_t> BuildMetaDataBlob(const std::vector<MetaDataGroup>& groups);
// zlib's compress of any bytes (the blob as it travels and lies in the cache).
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& bytes);
uint32_t Crc32(const std::vector<uint8_t>& bytes);

// The uncompressed index list, rows in the given order: {element name, file name}.
using MetaDataIndexRow = std::pair<std::u16string, std::u16string>;
std::vector<uint8_t> BuildMetaDataIndexList(const std::vector<MetaDataIndexRow>& rows);
// The index file around an uncompressed list.
std::vector<uint8_t> BuildMetaDataIndex(const std::vector<uint8_t>& list);

}  // namespace worldgen
