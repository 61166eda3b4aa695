/*
 * Turns string tables, file sizes and server addresses into byte vectors; saving them is left to
 * the caller. The two UTF-16 lists start with the byte-order mark and grow through AppendLine, so
 * their encoding and line ends are decided in one place. The server list is assembled as
 * single-byte text instead. SizeListOf reads sizes from disk, so the files it names must be
 * written before it runs.
 */
#include "tools/worldgen/lib/TextWriters.h"

#include <stdexcept>
#include <string>

namespace worldgen {

namespace {

// Widens char by char without decoding, which is enough for the digits that std::to_string
// returns.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void AppendLine(std::vector<uint8_t>& out, std::u16string_view line) {
    AppendUtf16(out, line);
    AppendUtf16(out, u"\r\n");
}

std::vector<uint8_t> WithByteOrderMark() { return {0xFF, 0xFE}; }

// Path separators as the client writes them.
std::filesystem::path NativeName(std::u16string_view name) {
    std::string utf8;
    for (char16_t c : name) {
        if (c > 0x7F) throw std::invalid_argument("archive file names here are ASCII");
        utf8.push_back(c == u'\\' ? '/' : static_cast<char>(c));
    }
    return utf8;
}

}  // namespace

// Low byte first: u'A' (0x0041) becomes 41 00. A surrogate pair passes through as its two units.
void AppendUtf16(std::vector<uint8_t>& out, std::u16string_view text) {
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
}

void StringTableWriter::Set(int language, int number, std::u16string_view text) {
    // Checked before the map is touched, so a rejected text leaves the table as it was.
    if (text.find(u'\r') != std::u16string_view::npos)
        throw std::invalid_argument("a string cannot hold a carriage return");
    sections_[language][number] = std::u16string(text);
}

// The pointer leads into the table itself: a later Set of the same language and number changes the
// text behind it.
const std::u16string* StringTableWriter::Get(int language, int number) const {
    const auto section = sections_.find(language);
    if (section == sections_.end()) return nullptr;
    const auto text = section->second.find(number);
    return text == section->second.end() ? nullptr : &text->second;
}

std::vector<uint8_t> StringTableWriter::Build() const {
    std::vector<uint8_t> out = WithByteOrderMark();
    // Both maps are ordered, so languages and numbers come out ascending whatever the order of the
    // Set calls.
    for (const auto& [language, strings] : sections_) {
        AppendLine(out, u"Language " + Ascii(std::to_string(language)));
        for (const auto& [number, text] : strings) {
            std::u16string line = Ascii(std::to_string(number)) + u" ";
            for (char16_t c : text) line += c == u'\n' ? std::u16string(u"\\n") : std::u16string(1, c);
            AppendLine(out, line);
        }
        AppendLine(out, u"");
    }
    return out;
}

std::vector<uint8_t> BuildSizeList(const std::vector<SizeListEntry>& entries) {
    std::vector<uint8_t> out = WithByteOrderMark();
    for (const SizeListEntry& entry : entries)
        AppendLine(out, entry.name + u"\t" + Ascii(std::to_string(entry.size)));
    return out;
}

std::vector<SizeListEntry> SizeListOf(const std::filesystem::path& folder,
                                      const std::vector<std::u16string>& names) {
    std::vector<SizeListEntry> entries;
    for (const std::u16string& name : names) {
        // file_size throws when the file is missing. The '/' form serves this lookup, while the
        // entry keeps the name as it was given.
        const auto size = std::filesystem::file_size(folder / NativeName(name));
        entries.push_back({name, static_cast<uint32_t>(size)});
    }
    return entries;
}

std::vector<uint8_t> BuildServerList(const std::vector<ServerAddress>& servers) {
    std::string text;
    for (const ServerAddress& server : servers) {
        // to_string takes the byte as an int, so 10 is printed as two digits and not as a control
        // character.
        text += std::to_string(server.address[0]) + "." + std::to_string(server.address[1]) + "." +
                std::to_string(server.address[2]) + "." + std::to_string(server.address[3]) + " " +
                std::to_string(server.port) + "\r\n";
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace worldgen
