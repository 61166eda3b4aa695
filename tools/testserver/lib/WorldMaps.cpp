/*
 * Turns map archives into ServerMap records and works out each map's checksum in the same pass
 * over its bytes. Load opens both archives, has ReadArchive split them into named entries and
 * hands the numbered ones to ReadMap; LoadDescribed feeds generated entries through the same
 * ReadMap. Reader carries a failure flag through the parsing, and sizes are checked before the
 * loops that rely on them. Both loaders begin by emptying the stored maps, so a pointer from Find
 * lasts only until the next load.
 */
#include "tools/testserver/lib/WorldMaps.h"

#include <fstream>
#include <iterator>

#include "tools/worldgen/lib/TestWorld.h"

namespace testserver {

namespace {

// Bounded little-endian reading of one buffer.
struct Reader {
    // Held by reference, so the buffer must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;

    // Compares with what is left instead of adding to the position, so a huge n cannot wrap; this
    // needs the position never to pass the end.
    bool Has(uint64_t n) const { return ok && n <= bytes.size() - at; }
    void Skip(size_t n) {
        ok = Has(n);
        if (ok) at += n;
    }
    // n is 1, 2 or 4.
    uint32_t Get(int n) {
        if (!Has(static_cast<uint64_t>(n))) {
            // The failure sticks: each later Has is false, so one test of ok can cover a whole run
            // of reads.
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
        at += static_cast<size_t>(n);
        return v;
    }
};

// The map check's CRC-16: polynomial 0x1021 worked bit by bit on the high byte, start 0.
class MapCrc {
public:
    void Add(uint8_t byte) {
        uint32_t high = static_cast<uint32_t>(crc_ >> 8) << 8;
        for (int bit = 0; bit < 8; ++bit) high = (high & 0x8000) ? (high << 1) ^ 0x1021 : high << 1;
        // The new byte joins the low end after the shift, so from 0 the bytes 0x12, 0x34 give
        // 0x1234. The mask drops the bits the loop moved above bit 15.
        crc_ = static_cast<uint16_t>((crc_ << 8) ^ byte ^ (high & 0xFFFF));
    }
    void AddLittle(uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) Add(static_cast<uint8_t>(value >> (8 * i)));
    }
    uint16_t Value() const { return crc_; }

private:
    uint16_t crc_ = 0;
};

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::optional<std::map<std::string, std::vector<uint8_t>>> WorldMaps::ReadArchive(const std::vector<uint8_t>& file) {
    Reader r{file};
    const uint32_t records = r.Get(4);
    // An index record is 36 bytes, a 4-byte offset and a 32-byte name. Checking them all here lets
    // the loop read names straight from the buffer, and the 64-bit product cannot wrap.
    if (!r.ok || records == 0 || !r.Has(uint64_t{36} * records)) return std::nullopt;
    std::vector<std::pair<uint32_t, std::string>> index;
    for (uint32_t i = 0; i < records; ++i) {
        const uint32_t offset = r.Get(4);
        const char* name = reinterpret_cast<const char*>(file.data() + r.at);
        // A name may fill all 32 bytes without a closing zero.
        size_t length = 0;
        while (length < 32 && name[length]) ++length;
        index.emplace_back(offset, std::string(name, length));
        r.at += 32;
    }
    std::map<std::string, std::vector<uint8_t>> entries;
    // The last record only marks where the data ends.
    for (size_t i = 0; i + 1 < index.size(); ++i) {
        const uint32_t begin = index[i].first, end = index[i + 1].first;
        // Equal offsets are allowed and give an empty entry.
        if (end < begin || end > file.size()) return std::nullopt;
        // Names that differ only in letter case share a key, and the later one wins.
        entries[Lower(index[i].second)] = std::vector<uint8_t>(file.begin() + begin, file.begin() + end);
    }
    return entries;
}

std::optional<ServerMap> WorldMaps::ReadMap(uint16_t number, const std::vector<uint8_t>& entry) {
    Reader r{entry};
    ServerMap map;
    map.number = number;
    r.Skip(6);  // the tile sets
    map.width = static_cast<int>(r.Get(1));
    map.height = static_cast<int>(r.Get(1));
    if (!r.ok) return std::nullopt;
    const bool tiles = map.width > 0 && map.height > 0;
    // One cell covers two columns and four rows, rounded up: a 5 by 5 map has 3 * 2 = 6 cells.
    const uint64_t gridCells = tiles ? uint64_t((map.width - 1) / 2 + 1) * uint64_t((map.height - 1) / 4 + 1) : 0;
    const uint64_t tileCount = tiles ? uint64_t(map.width) * uint64_t(map.height) : 0;
    MapCrc crc;
    if (!r.Has(gridCells * 2 + tileCount * 10)) return std::nullopt;
    for (uint64_t i = 0; i < gridCells; ++i) crc.AddLittle(r.Get(2), 2);
    for (uint64_t i = 0; i < tileCount; ++i) {
        for (int layer = 0; layer < 3; ++layer) crc.AddLittle(r.Get(2), 2);
        const uint32_t flags = r.Get(4);
        crc.AddLittle(flags, 4);
        map.flags.push_back(flags);
    }
    map.objects = r.Get(4);
    // Tested before the loop, so a count the data cannot back ends the reading at once.
    if (!r.Has(uint64_t{7} * map.objects)) return std::nullopt;
    for (uint32_t i = 0; i < map.objects; ++i) {
        crc.Add(r.Get(1) != 0 ? 1 : 0);
        crc.AddLittle(r.Get(2), 2);
        for (int k = 0; k < 2; ++k) {
            // Sign-extended before it enters the checksum: 0xFFFF goes in as four 0xFF bytes.
            const int32_t coordinate = static_cast<int16_t>(r.Get(2));
            crc.AddLittle(static_cast<uint32_t>(coordinate), 4);
        }
    }
    map.effects = r.Get(4);
    if (!r.Has(uint64_t{8} * map.effects)) return std::nullopt;
    // Effects go in as their file bytes.
    for (uint64_t i = 0; i < uint64_t{8} * map.effects; ++i) crc.Add(static_cast<uint8_t>(r.Get(1)));
    map.multiStates = r.Get(4);
    if (!r.Has(uint64_t{8} * map.multiStates)) return std::nullopt;
    for (uint32_t i = 0; i < map.multiStates; ++i) {
        crc.AddLittle(r.Get(2), 2);
        const uint32_t second = r.Get(2);
        // The word goes in as two bytes of 0 or 1: 0x0005 gives 1 and 0, 0x0100 gives 1 and 1.
        crc.Add(second != 0 ? 1 : 0);
        crc.Add((second >> 8) != 0 ? 1 : 0);
        crc.AddLittle(r.Get(2), 2);
        crc.AddLittle(r.Get(2), 2);
    }
    if (!r.ok) return std::nullopt;
    map.checksum = crc.Value();
    return map;
}

bool WorldMaps::Load(const std::filesystem::path& folder) {
    maps_.clear();
    error_.clear();
    bool ok = true;
    for (const char* file : {"Map.dat", "Map1.dat"}) {
        std::ifstream in(folder / file, std::ios::binary);
        if (!in) {
            error_ += std::string(file) + " is missing; ";
            ok = false;
            continue;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto entries = ReadArchive(bytes);
        if (!entries) {
            error_ += std::string(file) + " has a damaged index; ";
            ok = false;
            continue;
        }
        for (const auto& [name, entry] : *entries) {
            // Takes exactly five digits and ".map"; other entries are passed over without an
            // error.
            if (name.size() != 9 || name.substr(5) != ".map" ||
                name.find_first_not_of("0123456789") != 5)
                continue;
            const uint16_t number = static_cast<uint16_t>(std::stoul(name.substr(0, 5)));
            // A number found in both archives keeps the map from the second. A damaged entry
            // leaves ok alone, so Load can return true with an error text.
            if (auto map = ReadMap(number, entry)) maps_[number] = std::move(*map);
            else error_ += name + " in " + file + " is damaged; ";
        }
    }
    return ok;
}

void WorldMaps::LoadDescribed() {
    maps_.clear();
    error_.clear();
    for (const worldgen::WorldMap& described : worldgen::TestWorldMaps())
        if (auto map = ReadMap(described.number, worldgen::BuildMapEntry(described.layout)))
            maps_[described.number] = std::move(*map);
}

const ServerMap* WorldMaps::Find(uint16_t number) const {
    const auto found = maps_.find(number);
    return found == maps_.end() ? nullptr : &found->second;
}

}  // namespace testserver
