// The client's "Server.dat" for a set of game servers: u8 count, then per server u8 id, u32
// address word, u16 port, u8 attribute, name and two texts as a u8 count of UTF-16LE units, and
// the terms text as a u16 count of UTF-16LE units (numbers big-endian).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/worldgen/lib/GameServers.h"

namespace worldgen {

std::vector<uint8_t> EncodeServerListFile(const GameServerSet& set);
void WriteServerListFile(const std::filesystem::path& path, const GameServerSet& set);

}  // namespace worldgen
