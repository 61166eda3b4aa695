/*
 * Builds the club service's https address from a format with two "%s" places and accepts it only
 * if it names the expected host. Build converts the id and the password to code page bytes,
 * percent-encodes them into the places, then has HostOf read the host back from the finished
 * address, so that the inserted texts are covered by the check too. LowerId prepares the id
 * beforehand, and Wipe zeroes buffers that held private text.
 */
#include "frontend/ClubUrl.h"

#include "platform/CharClass.h"
#include "platform/UniAPI.h"

namespace {

constexpr std::string_view kScheme = "https://";

// Characters a URL may carry as they are. The others get encoded, so a '/', '@' or '&' in a
// password stays data and cannot change the address's structure.
bool IsUnreserved(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Above 0xFFFF a character takes two units: 0x10428 becomes 0xD801 0xDC28.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

// The id is replaced only when all of it passes; on refusal it stays as it was. An empty id
// passes.
bool ClubUrl::LowerId(std::u16string& id) {
    std::u16string lowered;
    lowered.reserve(id.size());
    for (size_t i = 0; i < id.size(); ++i) {
        char32_t c = id[i];
        // A surrogate pair is joined before the test, so 0xD801 0xDC00 is judged as the one
        // character 0x10400; a lone half is judged by itself.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < id.size() && id[i + 1] >= 0xDC00 && id[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (id[i + 1] - 0xDC00);
            ++i;
        }
        if (!platform::IsLetterOrDigit(c)) {
            Wipe(lowered);
            return false;
        }
        AppendUtf16(lowered, platform::ToLowerCase(c));
    }
    // The old text is zeroed before the move, which may free or reuse its buffer.
    Wipe(id);
    id = std::move(lowered);
    return true;
}

void ClubUrl::AppendPercentEncoded(std::string_view bytes, std::string* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char b : bytes) {
        // Unsigned, because a negative char would index outside kHex; byte 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(b);
        if (IsUnreserved(c)) {
            out->push_back(b);
        } else {
            out->push_back('%');
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        }
    }
}

bool ClubUrl::HostOf(std::string_view url, std::string* host) {
    host->clear();
    if (url.size() < kScheme.size() || !EqualsIgnoringCase(url.substr(0, kScheme.size()), kScheme)) return false;
    std::string_view authority = url.substr(kScheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User data before the host would let "https://club@elsewhere/" pass for the club host.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view name;
    std::string_view rest;
    // Brackets enclose an IPv6 address, whose own colons must not be taken for the port's:
    // "[::1]:443" gives the name "::1" and the rest ":443".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        name = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        name = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (!rest.empty()) {
        // A port is a colon and one to five digits: ":443" passes, a bare ":" does not.
        if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return false;
        for (const char c : rest.substr(1))
            if (c < '0' || c > '9') return false;
    }
    if (name.empty()) return false;
    host->assign(name);
    return true;
}

bool ClubUrl::Build(std::u16string_view format, std::u16string_view id, std::u16string_view password,
                    std::u16string_view clubHost, unsigned codePage, std::string* url) {
    url->clear();
    if (format.size() > kMaxLength) return false;
    std::string ascii;
    for (const char16_t c : format) {
        if (c < 0x21 || c > 0x7E) return false;
        ascii.push_back(static_cast<char>(c));
    }
    std::string expectedHost;
    for (const char16_t c : clubHost) {
        if (c < 0x21 || c > 0x7E) return false;
        expectedHost.push_back(static_cast<char>(c));
    }

    std::string texts[2] = {UniAPI::ToCodePage(id, codePage), UniAPI::ToCodePage(password, codePage)};
    // Room for everything up front: no copy of the password is left behind by a reallocation.
    url->reserve(ascii.size() + 3 * (texts[0].size() + texts[1].size()));
    int placed = 0;
    for (size_t i = 0; i < ascii.size(); ++i) {
        // The first place takes the id, the second the password; a third "%s" is copied as text.
        // With id "ab" and password "c&d", "?u=%s&p=%s" becomes "?u=ab&p=c%26d".
        if (placed < 2 && ascii[i] == '%' && i + 1 < ascii.size() && ascii[i + 1] == 's') {
            AppendPercentEncoded(texts[placed], url);
            ++placed;
            ++i;
        } else {
            url->push_back(ascii[i]);
        }
    }
    Wipe(texts[0]);
    Wipe(texts[1]);

    std::string host;
    // The length is checked again because encoding can triple the inserted texts. An empty club
    // host refuses every address.
    const bool ok = placed == 2 && url->size() <= kMaxLength && HostOf(*url, &host) && !expectedHost.empty() &&
                    EqualsIgnoringCase(host, expectedHost);
    if (!ok) Wipe(*url);
    return ok;
}

void ClubUrl::Wipe(std::string& text) {
    // Volatile keeps the compiler from dropping writes to memory that is not read again. Only the
    // current size is zeroed, not the spare capacity.
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

void ClubUrl::Wipe(std::u16string& text) {
    volatile char16_t* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}
