/*
 * Writes two small fixed HTML pages below the client folder, creating the folders they need and
 * replacing pages already there.
 */
#include "tools/worldgen/lib/WebPages.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace worldgen {

namespace {

// Title and body go into the markup unescaped, so they must already be valid HTML.
void WritePage(const std::filesystem::path& path, const std::string& title, const std::string& body) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title << "</title></head>\n"
        << "<body><h1>" << title << "</h1>\n" << body << "\n</body></html>\n";
    // This also catches a file that could not be opened, because the stream then stays in its
    // failed state through the writes.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteWebPages(const std::filesystem::path& clientFolder) {
    WritePage(clientFolder / "Help" / "index.html", "Morvai help",
              "<p>F1 opens this help, F2 the notice board, Ctrl+Tab the page of the map you stand on.</p>");
    WritePage(clientFolder / "world" / "00001.html", "The market town",
              "<p>Map 1: the market town with its fountain, its shops and the road east.</p>");
}

}  // namespace worldgen
