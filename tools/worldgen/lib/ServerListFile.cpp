/*
 * Serialises a set of game servers into one byte buffer and saves it. Numbers go out high byte
 * first but text units low byte first, so the two helpers must not be swapped or merged.
 */
#include "tools/worldgen/lib/ServerListFile.h"

#include <fstream>
#include <stdexcept>

namespace worldgen {

namespace {

void Number(std::vector<uint8_t>& out, uint32_t value, int width) {
    // Starts at the highest byte kept: 0x1234 with width 2 gives 12 34. Bits above the width are
    // dropped, so a one-byte count holds at most 255.
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Wide(std::vector<uint8_t>& out, const std::u16string& text, int countWidth) {
    Number(out, static_cast<uint32_t>(text.size()), countWidth);
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
}

}  // namespace

std::vector<uint8_t> EncodeServerListFile(const GameServerSet& set) {
    std::vector<uint8_t> out;
    Number(out, static_cast<uint32_t>(set.servers.size()), 1);
    for (const GameServer& s : set.servers) {
        Number(out, s.id, 1);
        Number(out, s.address, 4);
        Number(out, s.port, 2);
        Number(out, s.attribute, 1);
        Wide(out, s.name, 1);
        Wide(out, s.firstText, 1);
        Wide(out, s.secondText, 1);
        // The terms belong to the whole set, yet every server record carries its own copy.
        Wide(out, set.terms, 2);
    }
    return out;
}

void WriteServerListFile(const std::filesystem::path& path, const GameServerSet& set) {
    const std::vector<uint8_t> bytes = EncodeServerListFile(set);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace worldgen
