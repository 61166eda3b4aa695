/*
 * Converts text between UTF-16 and a chosen or current Windows code page through iconv. ToCodePage
 * and FromCodePage do the work: pure ASCII is copied directly, while other text goes through a
 * descriptor from a per-thread cache, with output that grows on demand and substitutes for what
 * cannot be converted. ToMultiByte and ToWide wrap them for NUL-terminated text and return heap
 * arrays that the caller must give back to FreeMultiByte or FreeWide. The current code page is the
 * one setting shared between threads.
 */
#include "platform/UniAPI.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace UniAPI {

namespace {

// Units are handed to iconv as raw memory, so their byte order in memory must match the "UTF-16LE"
// named when a descriptor is opened.
static_assert(std::endian::native == std::endian::little, "UTF-16 units are converted as UTF-16LE");

constexpr unsigned kDefaultCodePage = 437;
// Relaxed access is enough because no other data is published along with this number.
std::atomic<unsigned> g_codePage{kDefaultCodePage};

constexpr char kDefaultChar = '?';
constexpr char16_t kReplacement = 0xFFFD;

// The iconv names of a Windows code page, the most faithful first.
std::vector<std::string> CharsetNames(unsigned codePage) {
    switch (codePage) {
        case 949: return {"CP949", "UHC"};
        case 437: return {"CP437", "IBM437"};
        case 932: return {"CP932", "WINDOWS-31J", "SHIFT_JIS"};
        case 950: return {"CP950", "BIG5"};
        case 1252: return {"CP1252", "WINDOWS-1252"};
        case 65001: return {"UTF-8"};
        default: return {"CP" + std::to_string(codePage)};
    }
}

// Takes the first name iconv accepts, and returns (iconv_t)-1 when it knows none of them.
// iconv_open takes the target charset first, then the source.
iconv_t OpenDescriptor(unsigned codePage, bool toWide) {
    for (const std::string& name : CharsetNames(codePage)) {
        iconv_t cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
    }
    return reinterpret_cast<iconv_t>(-1);
}

// iconv descriptors carry shift state, so each thread keeps its own: the socket and loader
// threads convert too, and opening a descriptor per call is far slower than converting.
class DescriptorCache {
public:
    ~DescriptorCache() {
        for (Slot& s : slots_) {
            if (s.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(s.cd);
        }
    }

    iconv_t Get(unsigned codePage, bool toWide) {
        for (Slot& s : slots_) {
            if (s.codePage == codePage && s.toWide == toWide) {
                // Returns the descriptor to its initial shift state, so nothing left from an
                // earlier conversion affects the next.
                if (s.cd != reinterpret_cast<iconv_t>(-1)) iconv(s.cd, nullptr, nullptr, nullptr, nullptr);
                return s.cd;
            }
        }
        // Holds at most eight slots and drops the one opened first, even if it was used recently.
        // Slot has no destructor, so the descriptor must be closed before the erase.
        if (slots_.size() >= 8) {
            if (slots_.front().cd != reinterpret_cast<iconv_t>(-1)) iconv_close(slots_.front().cd);
            slots_.erase(slots_.begin());
        }
        // A failed open is stored too, so an unsupported code page costs one attempt, not one per
        // call, while its slot lasts.
        slots_.push_back({codePage, toWide, OpenDescriptor(codePage, toWide)});
        return slots_.back().cd;
    }

private:
    struct Slot {
        unsigned codePage;
        bool toWide;
        iconv_t cd;
    };
    std::vector<Slot> slots_;
};

iconv_t Descriptor(unsigned codePage, bool toWide) {
    thread_local DescriptorCache cache;
    return cache.Get(codePage, toWide);
}

// Code page 0 means the current one. It is resolved before the cache lookup, so slots are keyed by
// real numbers and stay valid when the current page changes.
unsigned Resolve(unsigned codePage) {
    return codePage == 0 ? g_codePage.load(std::memory_order_relaxed) : codePage;
}

bool IsAscii(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes) {
        // Where char is signed, byte 0x80 would compare as -128 and pass for ASCII without the
        // cast.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string ToCodePage(std::u16string_view text, unsigned codePage) {
    std::string out;
    if (IsAscii(text)) {
        out.reserve(text.size());
        for (char16_t c : text) out.push_back(static_cast<char>(c));
        return out;
    }
    iconv_t cd = Descriptor(Resolve(codePage), false);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter, substitution goes unit by unit, so here a surrogate pair yields two
        // '?'.
        for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : kDefaultChar);
        return out;
    }
    // A first guess, not a limit: ten units get 28 bytes, but ten three-byte UTF-8 characters need
    // 30, so iconv reports E2BIG and the buffer doubles to 56.
    out.resize(text.size() * 2 + 8);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    size_t written = 0;
    while (inLeft > 0) {
        // Recomputed on every pass, since a resize may move the buffer.
        char* dst = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        written = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A character the code page cannot hold (or a lone surrogate) becomes the default
        // character; a surrogate pair counts as one character.
        size_t skip = sizeof(char16_t);
        char16_t unit;
        std::memcpy(&unit, in, sizeof unit);
        // For example, D83D DE00 under code page 949 skips four bytes and writes one '?'.
        if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 2 * sizeof(char16_t)) {
            char16_t low;
            std::memcpy(&low, in + sizeof unit, sizeof low);
            if (low >= 0xDC00 && low <= 0xDFFF) skip *= 2;
        }
        if (errno == EINVAL) skip = inLeft;  // a trailing half of a pair
        in += skip;
        inLeft -= skip;
        // iconv may have filled the buffer exactly before it met the bad character.
        if (written == out.size()) out.resize(out.size() * 2);
        out[written++] = kDefaultChar;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    for (;;) {
        char* dst = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t r = iconv(cd, nullptr, nullptr, &dst, &outLeft);
        written = out.size() - outLeft;
        if (r == static_cast<size_t>(-1) && errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        break;
    }
    out.resize(written);
    return out;
}

std::u16string FromCodePage(std::string_view bytes, unsigned codePage) {
    std::u16string out;
    if (IsAscii(bytes)) {
        out.reserve(bytes.size());
        for (char c : bytes) out.push_back(static_cast<char16_t>(c));
        return out;
    }
    iconv_t cd = Descriptor(Resolve(codePage), true);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char c : bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            out.push_back(b < 0x80 ? b : kReplacement);
        }
        return out;
    }
    out.resize(bytes.size() + 8);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;  // in units
    while (inLeft > 0) {
        char* dst = reinterpret_cast<char*>(out.data() + written);
        size_t outLeft = (out.size() - written) * sizeof(char16_t);
        const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        // outLeft counts bytes while written counts units: with 12 units free from the start and
        // 18 bytes left, written is 12 - 9 = 3.
        written = out.size() - outLeft / sizeof(char16_t);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // An invalid byte, or a lead byte cut off at the end, becomes U+FFFD.
        const size_t skip = errno == EINVAL ? inLeft : 1;
        in += skip;
        inLeft -= skip;
        if (written == out.size()) out.resize(out.size() * 2);
        out[written++] = kReplacement;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    return out;
}

// Null gives null; otherwise the caller owns the new array.
char* ToMultiByte(const char16_t* text) {
    if (!text) return nullptr;
    const std::string converted = ToCodePage(std::u16string_view(text));
    char* result = new char[converted.size() + 1];
    std::memcpy(result, converted.data(), converted.size());
    result[converted.size()] = 0;
    return result;
}

void FreeMultiByte(char* text) { delete[] text; }

char16_t* ToWide(const char* text) {
    if (!text) return nullptr;
    const std::u16string converted = FromCodePage(std::string_view(text));
    char16_t* result = new char16_t[converted.size() + 1];
    std::memcpy(result, converted.data(), converted.size() * sizeof(char16_t));
    result[converted.size()] = 0;
    return result;
}

void FreeWide(char16_t* text) { delete[] text; }

// Passing 0 restores the default, so the stored value is never 0 and Resolve cannot yield it.
void SetCurrentCodePage(unsigned codePage) {
    g_codePage.store(codePage == 0 ? kDefaultCodePage : codePage, std::memory_order_relaxed);
}

unsigned GetCurrentCodePage() { return g_codePage.load(std::memory_order_relaxed); }

}  // namespace UniAPI
