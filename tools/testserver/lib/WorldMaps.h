// The test server's own reading of the maps in its world folder: the archive index of Map.dat
// and Map1.dat, each "NNNNN.map" entry's layout (size, tile flags, the three tables) and the
// checksum the client must answer the map check with. Written apart from the client's map code,
// so that the two cannot share one misreading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

struct ServerMap {
    uint16_t number = 0;
    int width = 0;
    int height = 0;
    // Row by row, one per tile.
    std::vector<uint32_t> flags;
    uint32_t objects = 0;
    uint32_t effects = 0;
    uint32_t multiStates = 0;
    uint16_t checksum = 0;

    bool Blocked(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height || (flags[static_cast<size_t>(y * width + x)] & 1) != 0;
    }
};

class WorldMaps {
public:
    // Reads every map entry of the two map archives in `folder`; false, with the reason in
    // Error(), when an archive is missing or damaged. Entries whose layout is damaged are left
    // out and named in Error().
    bool Load(const std::filesystem::path& folder);
    // Every map of the world generator's description, as its writer lays it out.
    void LoadDescribed();
    const ServerMap* Find(uint16_t number) const;
    const std::map<uint16_t, ServerMap>& Maps() const { return maps_; }
    const std::string& Error() const { return error_; }

    // The entries of an archive file's bytes, name to bytes; nullopt when the index is damaged.
    static std::optional<std::map<std::string, std::vector<uint8_t>>> ReadArchive(const std::vector<uint8_t>& file);
    // The map of an entry's bytes; nullopt when the entry is shorter than its layout says.
    static std::optional<ServerMap> ReadMap(uint16_t number, const std::vector<uint8_t>& entry);

private:
    std::map<uint16_t, ServerMap> maps_;
    std::string error_;
};

}  // namespace testserver
