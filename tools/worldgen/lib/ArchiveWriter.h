// Writes resource archives: a 32-bit count, 36-byte index records {offset, 32-byte name} in
// ascending name order (ASCII letters folded to lower case), the end record, then the entries'
// bytes in index order. Entry numbers therefore follow the sorted names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace worldgen {

class ArchiveWriter {
public:
    // The name is in the archive's code page, at most 31 bytes; a name equal to an earlier one
    // (ignoring ASCII case) replaces it. Throws std::invalid_argument for a name that does not fit.
    void Add(std::string_view name, std::vector<uint8_t> bytes);
    // An ASCII name given as UTF-16.
    void Add(std::u16string_view name, std::vector<uint8_t> bytes);

    // The entry number a name will have.
    int EntryNumber(std::string_view name) const;
    size_t EntryCount() const { return entries_.size(); }

    std::vector<uint8_t> Build() const;
    // Writes the archive, creating its folder; throws std::runtime_error on failure.
    void WriteTo(const std::filesystem::path& path) const;

    // The order of names in an archive's index.
    static bool NameLess(std::string_view a, std::string_view b);

private:
    struct Less {
        bool operator()(const std::string& a, const std::string& b) const { return NameLess(a, b); }
    };
    std::map<std::string, std::vector<uint8_t>, Less> entries_;
};

// Writes bytes to a file, creating its folder; throws std::runtime_error on failure.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace worldgen
