/*
 * Collects named byte blocks in a map sorted by NameLess and lays them out as one archive. Because
 * the map already holds index order, EntryNumber just counts and Build walks it twice, first for
 * the records, then for the bytes.
 */
#include "tools/worldgen/lib/ArchiveWriter.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace worldgen {

namespace {

// Works on unsigned values so that bytes above 0x7F sort after ASCII instead of turning negative.
unsigned char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Lowest byte first, whatever the byte order of the host.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool ArchiveWriter::NameLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Lower(a[i]);
        const unsigned char y = Lower(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void ArchiveWriter::Add(std::string_view name, std::vector<uint8_t> bytes) {
    if (name.empty() || name.size() > 31 || name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("archive entry name must be 1 to 31 bytes: " + std::string(name));
    // emplace keeps an existing entry, so the old one must go first; this also takes over the new
    // spelling of the name.
    entries_.erase(std::string(name));
    entries_.emplace(std::string(name), std::move(bytes));
}

void ArchiveWriter::Add(std::u16string_view name, std::vector<uint8_t> bytes) {
    std::string ascii;
    for (char16_t c : name) {
        if (c == 0 || c > 0x7F) throw std::invalid_argument("archive entry names here are ASCII");
        ascii.push_back(static_cast<char>(c));
    }
    Add(std::string_view(ascii), std::move(bytes));
}

int ArchiveWriter::EntryNumber(std::string_view name) const {
    int number = 0;
    for (const auto& entry : entries_) {
        if (!NameLess(entry.first, name) && !NameLess(name, entry.first)) return number;
        ++number;
    }
    return -1;
}

std::vector<uint8_t> ArchiveWriter::Build() const {
    // One more than the entries, for the end record. Two entries give 3 records, so data begins at
    // 4 + 36 * 3 = 112.
    const uint32_t count = static_cast<uint32_t>(entries_.size() + 1);
    std::vector<uint8_t> out;
    PutU32(out, count);
    uint64_t offset = 4 + uint64_t{36} * count;
    auto record = [&out](uint64_t at, const std::string& name) {
        if (at > UINT32_MAX) throw std::length_error("archive larger than 4 GiB");
        PutU32(out, static_cast<uint32_t>(at));
        char field[32] = {};
        // At most 31 bytes are copied into the zeroed field, so the name always ends in a zero.
        name.copy(field, 31);
        out.insert(out.end(), field, field + 32);
    };
    for (const auto& [name, bytes] : entries_) {
        record(offset, name);
        offset += bytes.size();
    }
    // Its offset is the end of the data, which bounds the last entry.
    record(offset, std::string());
    for (const auto& entry : entries_) out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

void ArchiveWriter::WriteTo(const std::filesystem::path& path) const { WriteFileBytes(path, Build()); }

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace worldgen
