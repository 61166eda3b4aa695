// The address of the club-service check. The game server sends its format; the player's id and
// password are put into its first two "%s" (literally, never through a printf-style call), each
// in the language's code page and percent-encoded. The address must stay short, use https and
// name the club host of the settings, since the password goes to that host.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ClubUrl {
public:
    static constexpr size_t kMaxLength = 255;

    // Every character must be a letter or a digit (surrogate pairs as one character); letters
    // become lower case in place. False, the id left as it was, for any other character.
    static bool LowerId(std::u16string& id);

    // The address, or false (and *url empty) when the format is refused: fewer than two "%s",
    // a character outside printable ASCII, a scheme other than https, user data or an unusable
    // port in the authority, a host other than clubHost (compared ignoring ASCII case; the port
    // is free), or a result longer than kMaxLength.
    static bool Build(std::u16string_view format, std::u16string_view id, std::u16string_view password,
                      std::u16string_view clubHost, unsigned codePage, std::string* url);

    // Every byte outside the unreserved set (letters, digits, '-', '.', '_', '~') as %XX.
    static void AppendPercentEncoded(std::string_view bytes, std::string* out);
    // The host of an https address (without port or brackets); false when there is none.
    static bool HostOf(std::string_view url, std::string* host);

    // Overwrites the contents before they are let go.
    static void Wipe(std::string& text);
    static void Wipe(std::u16string& text);
};
