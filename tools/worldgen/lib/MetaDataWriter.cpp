/*
 * Writes text lists through the client's encoder and wraps them with zlib and a checksum. The blob
 * and the index list share one growing-buffer helper, which returns just the bytes written. An
 * index takes two steps: the list is built first, then passed on to be checksummed and compressed.
 */
#include "tools/worldgen/lib/MetaDataWriter.h"

#include <zlib.h>

#include "coder/Encoder.h"

namespace worldgen {

namespace {

// Runs the fields through the client's own encoder into a buffer that grows until they fit.
template <typename Fields>
std::vector<uint8_t> Encode(Fields fields) {
    // Each round calls fields again from the start on a new buffer twice as large, so the callable
    // must write the same values every time and change nothing outside.
    for (size_t capacity = 4096;; capacity *= 2) {
        std::vector<uint8_t> out(capacity);
        Encoder e;
        e.Attach(out.data(), static_cast<int32_t>(capacity));
        fields(e);
        uint32_t length = 0;
        if (e.Finish(&length)) {
            out.resize(length);
            return out;
        }
    }
}

}  // namespace

std::vector<uint8_t> BuildMetaDataBlob(const std::vector<MetaDataGroup>& groups) {
    return Encode([&](Encoder& e) {
        e.PutU16(static_cast<uint16_t>(groups.size()));
        for (const MetaDataGroup& g : groups) {
            e.PutString8(g.name.c_str());
            e.PutU16(static_cast<uint16_t>(g.values.size()));
            for (const std::u16string& v : g.values) e.PutString8(v.c_str());
        }
    });
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& bytes) {
    // compressBound gives the worst case, so even bytes that do not shrink fit; compress then sets
    // size to the length used.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::vector<uint8_t> BuildMetaDataIndexList(const std::vector<MetaDataIndexRow>& rows) {
    return Encode([&](Encoder& e) {
        e.PutU16(static_cast<uint16_t>(rows.size()));
        for (const auto& [name, file] : rows) {
            e.PutString8(name.c_str());
            e.PutString8(file.c_str());
        }
    });
}

std::vector<uint8_t> BuildMetaDataIndex(const std::vector<uint8_t>& list) {
    // Taken before compression: 0x12345678 goes out as 78 56 34 12.
    const uint32_t crc = Crc32(list);
    std::vector<uint8_t> out = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
    const std::vector<uint8_t> packed = ZlibCompress(list);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

}  // namespace worldgen
