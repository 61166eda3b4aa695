// The local pages of the test world's client folder: the help ("Help/index.html") and the page
// of map 1 ("world/00001.html"; map 2 has none). Each is a short page that names itself.
#pragma once

#include <filesystem>

namespace worldgen {

void WriteWebPages(const std::filesystem::path& clientFolder);

}  // namespace worldgen
