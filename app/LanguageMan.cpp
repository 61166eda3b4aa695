/*
 * Picks one of four languages, loads that language's section of a UTF-16 string file into a fixed
 * table and serves the strings by number. The constructor sets the code page, makes the table and
 * then fills it through Load, which gets its lines from ReadLine. The table does not change
 * afterwards, so pointers from GetString hold for the object's life and FindString can match them
 * by address. Format looks a string up and leaves the markers to ReplaceMarkers.
 */
#include "app/LanguageMan.h"

#include <string>
#include <vector>

#include "app/DATFile.h"
#include "platform/Locale.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

DEFINE_CLASS_RECORD(LanguageMan, LObject)

int MaxNameLength = 12;

const LanguageMan::Language LanguageMan::kLanguages[4] = {
    {0x12, 949},  // Korean
    {0x09, 437},  // English
    {0x11, 932},  // Japanese
    {0x04, 950},  // Chinese
};

namespace {

constexpr int kStringSlot = 0;
constexpr int kEnglish = 1;

bool ReadUnit(DATFile& file, char16_t& unit) {
    uint8_t bytes[2];
    if (!file.Read(bytes, 2)) return false;
    // Low byte first: the bytes 0x41 0x00 give 0x0041.
    unit = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

// A trailing odd byte cannot be read as a unit; moving to the end keeps the next call from
// starting over at the same place.
void SkipToEnd(DATFile& file) { file.Seek(0, 2); }

}  // namespace

int LanguageMan::LanguageIndexFromId(uint16_t languageId) {
    // Drops the sublanguage bits: 0x0409 and 0x0809 both give 0x09, index 1.
    const int primary = languageId & 0x3FF;
    for (int index = 0; index < 4; ++index)
        if (kLanguages[index].primaryId == primary) return index;
    return kEnglish;
}

int LanguageMan::SystemLanguageIndex() { return LanguageIndexFromId(platform::GetSystemDefaultLanguage()); }

LanguageMan::LanguageMan() : LanguageMan(SystemLanguageIndex()) {}

LanguageMan::LanguageMan(int languageIndex)
    : language_(languageIndex >= 0 && languageIndex < 4 ? languageIndex : kEnglish) {
    UniAPI::SetCurrentCodePage(kLanguages[language_].codePage);
    strings_ = std::make_unique<std::u16string[]>(kStrings);
    Load();
    MaxNameLength = language_ == 0 ? 6 : 12;
}

LanguageMan::~LanguageMan() = default;

void LanguageMan::Load() {
    DATFile file;
    file.OpenByName(kStringSlot, u"Strings.txt");
    file.Lock();
    uint8_t mark[2];
    // Steps over the first two bytes so that the first line begins with its own text.
    file.Read(mark, 2);

    std::u16string line;
    bool found = false;
    while (!found && ReadLine(file, line)) {
        // Searching backwards from position 0 can only match at the start, so this is a
        // starts-with test.
        if (line.rfind(u"Language", 0) != 0) continue;
        int index = -1;
        found = platform::Scan(line, u"Language %d", &index) == 1 && index == language_;
    }
    if (found) {
        // The end of the entry reads as the empty line that ends the section.
        while (ReadLine(file, line) && !line.empty()) {
            int number = -1;
            if (platform::Scan(line, u"%d", &number) != 1) continue;
            if (number < 0 || number >= kStrings) continue;
            // The text is all that follows the first space: "12 Hello you" stores "Hello you" as
            // string 12, and a line with no space stores an empty string.
            const size_t space = line.find(u' ');
            strings_[number] = space == std::u16string::npos ? std::u16string() : line.substr(space + 1);
        }
    }
    file.Unlock();
    file.Close();
}

const char16_t* LanguageMan::GetString(int number) const {
    if (number < 0 || number >= kStrings) return u"";
    return strings_[number].c_str();
}

int LanguageMan::FindString(const char16_t* text) const {
    if (!text || !*text) return -1;
    // Addresses go first because two numbers may hold equal text, and only the pointer tells which
    // one was meant.
    for (int n = 0; n < kStrings; ++n)
        if (strings_[n].c_str() == text) return n;
    const std::u16string_view wanted(text);
    for (int n = 0; n < kStrings; ++n)
        if (!strings_[n].empty() && strings_[n] == wanted) return n;
    return -1;
}

std::u16string LanguageMan::ReplaceMarkers(std::u16string_view text,
                                           std::initializer_list<std::u16string_view> args) {
    struct Piece {
        std::u16string text;
        bool fromString;  // only the string's own text is searched for markers
    };
    // The text is split at each marker, with the argument as a piece of its own. "Hi ^1, ^2" with
    // the arguments "^2" and "Bob" becomes "Hi ", "^2" and ", ^2"; the second round skips the
    // argument piece and the result is "Hi ^2, Bob".
    std::vector<Piece> pieces{{std::u16string(text), true}};
    const std::u16string_view* arg = args.begin();
    for (size_t k = 1;; ++k, ++arg) {
        // Built by appending: GCC 12 at -O3 takes the concatenation for an overlapping copy.
        std::u16string marker(1, u'^');
        marker += platform::FromUtf8(std::to_string(k));
        auto piece = pieces.begin();
        size_t at = std::u16string::npos;
        for (; piece != pieces.end(); ++piece) {
            if (piece->fromString && (at = piece->text.find(marker)) != std::u16string::npos) break;
        }
        // Marker numbers must run without a gap: in a text with ^2 but no ^1 the loop ends at k =
        // 1 and ^2 stays.
        if (piece == pieces.end() || arg == args.end()) break;
        // Copied before the resize below cuts off the marker and everything behind it.
        Piece after{piece->text.substr(at + marker.size()), true};
        piece->text.resize(at);
        const auto position = piece - pieces.begin();
        pieces.insert(pieces.begin() + position + 1, {Piece{std::u16string(*arg), false}, after});
    }
    std::u16string out;
    for (const Piece& piece : pieces) out += piece.text;
    return out;
}

std::u16string LanguageMan::Format(int number, std::initializer_list<std::u16string_view> args) const {
    return ReplaceMarkers(GetString(number), args);
}

size_t LanguageMan::Format(char16_t* out, size_t capacity, int number,
                           std::initializer_list<std::u16string_view> args) const {
    return platform::WCopy(out, capacity, Format(number, args));
}

bool LanguageMan::ReadLine(DATFile& file, std::u16string& line) {
    line.clear();
    const int32_t position = file.Tell();
    // An empty line and the end both leave line empty; only the return value tells them apart.
    if (position < 0 || position >= file.GetSize()) return false;
    bool afterBackslash = false;
    bool backslashKept = false;
    for (;;) {
        char16_t unit;
        if (!ReadUnit(file, unit)) {
            SkipToEnd(file);
            break;
        }
        if (unit == u'\r') {
            char16_t dropped;
            if (!ReadUnit(file, dropped)) SkipToEnd(file);
            break;
        }
        if (afterBackslash && unit == u'n') {
            // The backslash was stored before the n was seen, so it is overwritten. If it fell
            // beyond the length limit, the last unit is ordinary text and must stay, and the pair
            // is dropped.
            if (backslashKept) line.back() = u'\n';
            afterBackslash = backslashKept = false;
            continue;
        }
        // A second backslash does not cancel the first: two of them and an n give one backslash
        // and a line feed.
        afterBackslash = unit == u'\\';
        backslashKept = false;
        // Units past the limit are still read, so the next call starts at the next line and not in
        // the middle of this one.
        if (line.size() < kMaxLineLength) {
            line.push_back(unit);
            backslashKept = afterBackslash;
        }
    }
    return true;
}
