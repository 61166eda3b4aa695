/*
 * Formats and scans UTF-16 text in the manner of printf and scanf, converts between UTF-8 and
 * UTF-16, and compares text without regard to ASCII case. Arguments arrive as lists of tagged
 * values, and the tag tells how a value may be read or stored. FormatInto parses each
 * specification into a Spec and hands it to the Format function for its conversion; these pad
 * through Emit, except that doubles are padded by snprintf. Scanner moves through text and format
 * together and takes destinations in order. A conversion without an argument prints nothing, or
 * ends the scan.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "platform/UniAPI.h"

namespace platform {

namespace {

// ---------------------------------------------------------------------------------------------
// Formatting

struct Spec {
    // The flags may come in any order and may repeat. left wins over zero when both are given.
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    int width = 0;
    // -1 means not given, which is not the same as 0: for the value 0, "%d" prints "0" and "%.0d"
    // prints nothing.
    int precision = -1;
    int bits = 0;        // 8, 16, 32 or 64 from the length modifier, 0 when none was given
    bool wide = false;   // 'l' or 'w' before s/c
    bool narrow = false; // 'h' before s/c
    char16_t conv = 0;
};

class Output {
public:
    // Keeps a reference, so the string must outlive this object. Text is appended; what the string
    // already holds stays.
    explicit Output(std::u16string& out) : out_(out) {}
    void Put(char16_t c) { out_.push_back(c); }
    void Put(std::u16string_view s) { out_.append(s); }
    void Pad(char16_t c, size_t n) { out_.append(n, c); }

private:
    std::u16string& out_;
};

// The body (sign/prefix kept apart) padded to the field's width.
void Emit(Output& out, const Spec& spec, std::u16string_view prefix, std::u16string_view body,
          bool zeroPadAllowed) {
    const size_t len = prefix.size() + body.size();
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    // Tested before subtracting, as the sizes are unsigned. A body longer than the width is put
    // whole, never cut.
    const size_t pad = width > len ? width - len : 0;
    if (spec.left) {
        out.Put(prefix);
        out.Put(body);
        out.Pad(u' ', pad);
    } else if (spec.zero && zeroPadAllowed) {
        // Zeros go between prefix and body: width 6, prefix "-" and body "42" give "-00042". The
        // blank-padded form below gives "   -42" instead.
        out.Put(prefix);
        out.Pad(u'0', pad);
        out.Put(body);
    } else {
        out.Pad(u' ', pad);
        out.Put(prefix);
        out.Put(body);
    }
}

std::u16string Digits(uint64_t value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Room for the longest case in use, a 64-bit value in octal, which has 22 digits.
    char16_t buffer[24];
    size_t n = 0;
    // The digits come out lowest first and are reversed below. The test at the end lets the value
    // 0 still produce one "0".
    do {
        buffer[n++] = static_cast<char16_t>(set[value % base]);
        value /= base;
    } while (value != 0);
    std::u16string s(n, u'0');
    for (size_t k = 0; k < n; ++k) s[k] = buffer[n - 1 - k];
    return s;
}

uint64_t MaskBits(uint64_t v, int bits) {
    // Shifting a 64-bit one by 64 is undefined, so the full width returns early.
    return bits >= 64 ? v : (v & ((uint64_t{1} << bits) - 1));
}

// Flipping the sign bit and subtracting it again spreads it upwards. With 8 bits, 0xFF becomes
// 0x7F, minus 0x80 is -1; 0x7F becomes 0xFF, minus 0x80 is 127 again.
int64_t SignExtend(uint64_t v, int bits) {
    if (bits >= 64) return static_cast<int64_t>(v);
    const uint64_t m = uint64_t{1} << (bits - 1);
    v = MaskBits(v, bits);
    return static_cast<int64_t>((v ^ m) - m);
}

// The effective bit width: the modifier's (32 without one), widened to 64 when the value does not
// fit in it, so that a 64-bit value formatted with a plain "%d" is never cut.
int EffectiveBits(const Spec& spec, const FormatArg& arg) {
    if (spec.bits == 64) return 64;
    // 8 and 16 do cut the value: 300 with "%hhu" prints 44. A width of 32 is treated like none and
    // can still widen.
    if (spec.bits == 8 || spec.bits == 16) return spec.bits;
    if (arg.kind == FormatArg::Kind::Int) {
        return (arg.i >= std::numeric_limits<int32_t>::min() &&
                arg.i <= std::numeric_limits<int32_t>::max()) ? 32 : 64;
    }
    // An unsigned 0xFFFFFFFF stays at 32 bits here, so "%d" prints it as -1. A signed -1 also
    // counts as 32 bits, so "%x" prints ffffffff and not sixteen f.
    return arg.u <= std::numeric_limits<uint32_t>::max() ? 32 : 64;
}

// Gives the argument's bits as they are, with negative numbers in two's complement. On false, bits
// is left unset and must not be read.
bool RawInteger(const FormatArg& arg, uint64_t& bits) {
    switch (arg.kind) {
        case FormatArg::Kind::Int: bits = static_cast<uint64_t>(arg.i); return true;
        case FormatArg::Kind::UInt: bits = arg.u; return true;
        case FormatArg::Kind::Ptr: bits = reinterpret_cast<uintptr_t>(arg.p); return true;
        default: return false;
    }
}

void FormatInteger(Output& out, const Spec& spec, const FormatArg& arg) {
    uint64_t raw;
    if (!RawInteger(arg, raw)) return;
    // A pointer is measured as an unsigned number, so that EffectiveBits looks at a member that
    // has been filled.
    FormatArg probe = arg;
    if (arg.kind == FormatArg::Kind::Ptr) {
        probe.kind = FormatArg::Kind::UInt;
        probe.u = raw;
    }
    const int bits = EffectiveBits(spec, probe);
    std::u16string prefix;
    std::u16string body;
    const char16_t c = spec.conv;
    if (c == u'd' || c == u'i') {
        const int64_t v = SignExtend(raw, bits);
        // Negated as an unsigned number, because the smallest int64_t has no positive counterpart
        // and negating it directly would overflow.
        const uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        if (v < 0) prefix = u"-";
        else if (spec.plus) prefix = u"+";
        else if (spec.space) prefix = u" ";
        body = Digits(magnitude, 10, false);
        if (spec.precision == 0 && magnitude == 0) body.clear();
    } else {
        const uint64_t v = MaskBits(raw, bits);
        unsigned base = 10;
        if (c == u'x' || c == u'X') base = 16;
        else if (c == u'o') base = 8;
        body = Digits(v, base, c == u'X');
        if (spec.precision == 0 && v == 0) body.clear();
        if (spec.alt && v != 0) {
            if (c == u'x') prefix = u"0x";
            else if (c == u'X') prefix = u"0X";
            else if (c == u'o' && body[0] != u'0') body.insert(body.begin(), u'0');
        }
    }
    if (spec.precision > 0 && body.size() < static_cast<size_t>(spec.precision)) {
        // Precision zeros belong to the body, so they follow the sign: "%.5d" of -42 gives the
        // body "00042" and prints "-00042".
        body.insert(0, static_cast<size_t>(spec.precision) - body.size(), u'0');
    }
    // A given precision turns off the zero flag, as in C: "%08.3d" of 5 pads with blanks to "
    // 005".
    Emit(out, spec, prefix, body, spec.precision < 0);
}

void FormatDouble(Output& out, const Spec& spec, const FormatArg& arg) {
    double v;
    if (arg.kind == FormatArg::Kind::Double) v = arg.d;
    else if (arg.kind == FormatArg::Kind::Int) v = static_cast<double>(arg.i);
    else if (arg.kind == FormatArg::Kind::UInt) v = static_cast<double>(arg.u);
    else return;
    // The specification is rebuilt for snprintf. Even with all five flags it takes 11 characters
    // with its terminator, so 16 are enough. Width and precision go in as arguments through the
    // two stars.
    char fmt[16];
    size_t n = 0;
    fmt[n++] = '%';
    if (spec.left) fmt[n++] = '-';
    if (spec.zero) fmt[n++] = '0';
    if (spec.plus) fmt[n++] = '+';
    if (spec.space) fmt[n++] = ' ';
    if (spec.alt) fmt[n++] = '#';
    fmt[n++] = '*';
    fmt[n++] = '.';
    fmt[n++] = '*';
    fmt[n++] = static_cast<char>(spec.conv);
    fmt[n] = 0;
    // Six digits is C's default for "%f". The caps bound the size of the output, so a larger
    // precision is cut to 300 and a larger width to 4096.
    const int precision = spec.precision < 0 ? 6 : std::min(spec.precision, 300);
    const int width = std::min(spec.width, 4096);
    char small[128];
    int len = std::snprintf(small, sizeof small, fmt, width, precision, v);
    if (len < 0) return;
    std::string text;
    // snprintf returns the length it needed, not the length it wrote. A result that does not fit
    // in the small buffer is formatted a second time into a string of exactly that size, plus one
    // for the terminator, which is then dropped.
    if (static_cast<size_t>(len) < sizeof small) {
        text.assign(small, static_cast<size_t>(len));
    } else {
        text.resize(static_cast<size_t>(len) + 1);
        std::snprintf(text.data(), text.size(), fmt, width, precision, v);
        text.resize(static_cast<size_t>(len));
    }
    for (char ch : text) out.Put(static_cast<char16_t>(static_cast<unsigned char>(ch)));
}

void FormatString(Output& out, const Spec& spec, const FormatArg& arg) {
    // Declared outside the branches because text may point into it until Emit has run.
    std::u16string converted;
    std::u16string_view text;
    if (arg.kind == FormatArg::Kind::WStr) {
        // The argument's kind picks the conversion; the h, l and w modifiers are not looked at
        // here. The length comes with the argument, so no terminator is searched for.
        text = arg.ws ? std::u16string_view(arg.ws, arg.length) : std::u16string_view(u"(null)");
    } else if (arg.kind == FormatArg::Kind::Str) {
        if (!arg.s) {
            text = u"(null)";
        } else {
            converted = UniAPI::FromCodePage(std::string_view(arg.s, arg.length));
            text = converted;
        }
    } else if (arg.kind == FormatArg::Kind::Ptr && arg.p == nullptr) {
        // A plain null pointer is accepted as a missing string. A pointer with any other value
        // prints nothing, as its type is unknown.
        text = u"(null)";
    } else {
        return;
    }
    // Precision counts UTF-16 units after the conversion, not bytes of the source: "%.3s" of
    // "abcdef" puts "abc".
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) {
        text = text.substr(0, static_cast<size_t>(spec.precision));
    }
    Emit(out, spec, {}, text, false);
}

void FormatChar(Output& out, const Spec& spec, const FormatArg& arg) {
    uint64_t raw;
    if (!RawInteger(arg, raw)) return;
    char16_t c;
    // A narrow character is one byte in the code page and is converted; '?' stands in when the
    // conversion gives nothing. Otherwise the low 16 bits are taken as one UTF-16 unit.
    if (spec.narrow) {
        const char byte = static_cast<char>(raw & 0xFF);
        const std::u16string w = UniAPI::FromCodePage(std::string_view(&byte, 1));
        c = w.empty() ? u'?' : w[0];
    } else {
        c = static_cast<char16_t>(raw & 0xFFFF);
    }
    Emit(out, spec, {}, std::u16string_view(&c, 1), false);
}

void FormatPointer(Output& out, const Spec& spec, const FormatArg& arg) {
    uint64_t raw;
    if (!RawInteger(arg, raw)) return;
    std::u16string body = Digits(raw, 16, true);
    // At least eight uppercase digits without a prefix: 0x1234 prints as 00001234, and a larger
    // address keeps all its digits.
    if (body.size() < 8) body.insert(0, 8 - body.size(), u'0');
    Spec plain = spec;
    plain.zero = false;
    Emit(out, plain, {}, body, false);
}

void FormatInto(std::u16string& result, std::u16string_view format,
                std::initializer_list<FormatArg> args) {
    Output out(result);
    const FormatArg* next = args.begin();
    const FormatArg* end = args.end();
    // Arguments are used strictly in order, so a starred width comes first, then a starred
    // precision, then the value. After the last one take returns null; arguments left over are
    // ignored.
    auto take = [&]() -> const FormatArg* { return next < end ? next++ : nullptr; };
    auto takeInt = [&](int& value) {
        const FormatArg* a = take();
        uint64_t raw;
        // A missing or non-integer argument counts as 0, so a starred width is then no width, and
        // a starred precision is precision 0.
        value = (a && RawInteger(*a, raw)) ? static_cast<int>(SignExtend(raw, 32)) : 0;
    };

    size_t k = 0;
    const size_t n = format.size();
    while (k < n) {
        const char16_t c = format[k++];
        if (c != u'%') {
            out.Put(c);
            continue;
        }
        if (k >= n) {
            out.Put(u'%');
            break;
        }
        // Index of the '%', kept so that an unfinished or unknown specification can be put out as
        // it was written.
        const size_t specStart = k - 1;
        Spec spec;
        for (; k < n; ++k) {
            const char16_t f = format[k];
            if (f == u'-') spec.left = true;
            else if (f == u'0') spec.zero = true;
            else if (f == u'+') spec.plus = true;
            else if (f == u' ') spec.space = true;
            else if (f == u'#') spec.alt = true;
            else break;
        }
        if (k < n && format[k] == u'*') {
            ++k;
            takeInt(spec.width);
            if (spec.width < 0) {
                spec.left = true;
                // The smallest int cannot be negated without overflow, so it becomes no width. Any
                // other negative width means left-aligned: -5 acts like "%-5".
                spec.width = spec.width == std::numeric_limits<int>::min() ? 0 : -spec.width;
            }
        } else {
            while (k < n && format[k] >= u'0' && format[k] <= u'9') {
                // Capped at every digit, so a long run of digits cannot overflow the int: at most
                // 1048576 * 10 + 9 is computed.
                spec.width = std::min(spec.width * 10 + (format[k] - u'0'), 1 << 20);
                ++k;
            }
        }
        if (k < n && format[k] == u'.') {
            ++k;
            // A point without digits means precision 0, so this is set before any digit is read.
            spec.precision = 0;
            if (k < n && format[k] == u'*') {
                ++k;
                takeInt(spec.precision);
                // A negative starred precision counts as not given, as in C.
                if (spec.precision < 0) spec.precision = -1;
            } else {
                while (k < n && format[k] >= u'0' && format[k] <= u'9') {
                    spec.precision = std::min(spec.precision * 10 + (format[k] - u'0'), 1 << 20);
                    ++k;
                }
            }
        }
        // Length modifiers.
        while (k < n) {
            const char16_t m = format[k];
            if (m == u'h') {
                // The first h gives 16 bits, a second one 8.
                spec.bits = spec.bits == 16 ? 8 : 16;
                spec.narrow = true;
                ++k;
            } else if (m == u'l') {
                // One l means 32 bits, as long has on Windows, and a second one 64. wide doubles
                // as the memory of the first l.
                spec.bits = spec.wide ? 64 : 32;
                spec.wide = true;
                ++k;
            } else if (m == u'w') {
                spec.wide = true;
                ++k;
            } else if (m == u'L' || m == u'q' || m == u'j') {
                spec.bits = 64;
                ++k;
            } else if (m == u'z' || m == u't') {
                spec.bits = 64;
                ++k;
            } else if (m == u'I') {
                if (k + 2 < n && format[k + 1] == u'6' && format[k + 2] == u'4') {
                    spec.bits = 64;
                    k += 3;
                } else if (k + 2 < n && format[k + 1] == u'3' && format[k + 2] == u'2') {
                    spec.bits = 32;
                    k += 3;
                } else {
                    spec.bits = 64;  // pointer-sized
                    ++k;
                }
            } else {
                break;
            }
        }
        if (k >= n) {
            // The format ended inside the specification: "abc%5" prints its "%5" unchanged.
            out.Put(format.substr(specStart));
            break;
        }
        spec.conv = format[k++];
        switch (spec.conv) {
            case u'%':
                out.Put(u'%');
                break;
            case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
                if (const FormatArg* a = take()) FormatInteger(out, spec, *a);
                break;
            case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
                if (const FormatArg* a = take()) FormatDouble(out, spec, *a);
                break;
            case u'S':
                spec.narrow = !spec.wide;
                spec.conv = u's';
                if (const FormatArg* a = take()) FormatString(out, spec, *a);
                break;
            case u's':
                if (const FormatArg* a = take()) FormatString(out, spec, *a);
                break;
            case u'C':
                // "%C" takes a code-page byte unless an l or w came before it, while plain "%c"
                // takes a UTF-16 unit unless an h came before it.
                spec.narrow = !spec.wide;
                spec.conv = u'c';
                if (const FormatArg* a = take()) FormatChar(out, spec, *a);
                break;
            case u'c':
                // l or w wins over an h in the same specification.
                if (spec.wide) spec.narrow = false;
                if (const FormatArg* a = take()) FormatChar(out, spec, *a);
                break;
            case u'p':
                if (const FormatArg* a = take()) FormatPointer(out, spec, *a);
                break;
            case u'n':
                // The argument is still taken, so that later conversions get the ones meant for
                // them.
                take();  // never written through: the classic format-string hole
                break;
            default:
                // An unknown conversion is copied as written and takes no value argument: "%y"
                // prints "%y".
                out.Put(format.substr(specStart, k - specStart));
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scanning

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // Larger than every base in use, so the caller's single comparison with the base rejects
    // characters that are not digits as well.
    return 99;
}

// Stores the low bits that fit the destination, so a negated value keeps its meaning at any size:
// all ones stored as I8 is -1. False for text and capacity entries, which are left untouched.
bool StoreInteger(const ScanArg& arg, uint64_t bits) {
    switch (arg.kind) {
        case ScanArg::Kind::I8: *static_cast<signed char*>(arg.p) = static_cast<signed char>(bits); return true;
        case ScanArg::Kind::U8: *static_cast<unsigned char*>(arg.p) = static_cast<unsigned char>(bits); return true;
        case ScanArg::Kind::I16: *static_cast<int16_t*>(arg.p) = static_cast<int16_t>(bits); return true;
        case ScanArg::Kind::U16: *static_cast<uint16_t*>(arg.p) = static_cast<uint16_t>(bits); return true;
        case ScanArg::Kind::I32: *static_cast<int32_t*>(arg.p) = static_cast<int32_t>(bits); return true;
        case ScanArg::Kind::U32: *static_cast<uint32_t*>(arg.p) = static_cast<uint32_t>(bits); return true;
        case ScanArg::Kind::I64: *static_cast<int64_t*>(arg.p) = static_cast<int64_t>(bits); return true;
        case ScanArg::Kind::U64: *static_cast<uint64_t*>(arg.p) = bits; return true;
        // Goes through int64_t so that a negative integer stays negative; converting the unsigned
        // bits directly would give a huge number.
        case ScanArg::Kind::F32: *static_cast<float*>(arg.p) = static_cast<float>(static_cast<int64_t>(bits)); return true;
        case ScanArg::Kind::F64: *static_cast<double*>(arg.p) = static_cast<double>(static_cast<int64_t>(bits)); return true;
        default: return false;
    }
}

// Holds views and pointers into the caller's list, so it must not outlive the call that made it.
// t_ is the position in the text and moves only forward; next_ is the next destination.
class Scanner {
public:
    Scanner(std::u16string_view text, std::u16string_view format, std::initializer_list<ScanArg> outs)
        : text_(text), format_(format), next_(outs.begin()), end_(outs.end()) {}

    // Returns the number of values stored, or -1 when the text runs out before any conversion has
    // seen input. "12 x" with "%d %d" gives 1, an empty text gives -1, and "x" with "%d" gives 0.
    int Run() {
        int assigned = 0;
        bool anyInput = false;  // whether a conversion saw input before the first failure
        size_t f = 0;
        while (f < format_.size()) {
            const char16_t c = format_[f];
            if (IsSpace(c)) {
                while (f < format_.size() && IsSpace(format_[f])) ++f;
                // White space in the format matches any amount of it in the text, including none.
                SkipSpace();
                continue;
            }
            if (c != u'%') {
                if (t_ >= text_.size()) return assigned == 0 && !anyInput ? -1 : assigned;
                if (text_[t_] != c) return assigned;
                ++t_;
                ++f;
                continue;
            }
            ++f;
            if (f >= format_.size()) return assigned;
            bool suppress = false;
            if (format_[f] == u'*') {
                suppress = true;
                ++f;
            }
            size_t width = 0;
            while (f < format_.size() && format_[f] >= u'0' && format_[f] <= u'9') {
                width = std::min<size_t>(width * 10 + (format_[f] - u'0'), 1u << 20);
                ++f;
            }
            while (f < format_.size() &&
                   (format_[f] == u'h' || format_[f] == u'l' || format_[f] == u'L' ||
                    format_[f] == u'w' || format_[f] == u'j' || format_[f] == u'z' ||
                    format_[f] == u't' || format_[f] == u'q')) {
                // Length modifiers are skipped without effect, because the destination's kind
                // already tells its size.
                ++f;
            }
            if (f + 2 < format_.size() && format_[f] == u'I' &&
                ((format_[f + 1] == u'6' && format_[f + 2] == u'4') ||
                 (format_[f + 1] == u'3' && format_[f + 2] == u'2'))) {
                f += 3;
            }
            if (f >= format_.size()) return assigned;
            const char16_t conv = format_[f++];
            if (conv == u'%') {
                // "%%" skips white space before it compares, unlike an ordinary character of the
                // format.
                SkipSpace();
                if (t_ >= text_.size()) return assigned == 0 && !anyInput ? -1 : assigned;
                if (text_[t_] != u'%') return assigned;
                ++t_;
                continue;
            }
            if (conv == u'n') {
                if (!suppress) {
                    const ScanArg* a = Take();
                    if (!a) return assigned;
                    // Stores how many units of the text have been used so far. It needs no input
                    // left and does not add to the returned count.
                    StoreInteger(*a, t_);
                }
                continue;
            }
            // For "%c" and "%[" white space is data, so it is not skipped.
            if (conv != u'c' && conv != u'[') SkipSpace();
            if (t_ >= text_.size()) return assigned == 0 && !anyInput ? -1 : assigned;
            // Set once a conversion has text to look at. From then on a later end of the text
            // returns the count, even 0, instead of -1.
            anyInput = true;
            bool ok = false;
            switch (conv) {
                case u'd': case u'u': ok = ScanInteger(10, width, suppress); break;
                case u'i': ok = ScanInteger(0, width, suppress); break;
                case u'x': case u'X': ok = ScanInteger(16, width, suppress); break;
                case u'o': ok = ScanInteger(8, width, suppress); break;
                case u'e': case u'E': case u'f': case u'F': case u'g': case u'G':
                    ok = ScanFloat(width, suppress);
                    break;
                case u's': ok = ScanText(width, suppress, nullptr); break;
                case u'[': {
                    const size_t close = ParseSet(f);
                    // A set without its closing ']' ends the scan before any text is used.
                    if (close == std::u16string_view::npos) return assigned;
                    const std::u16string_view set = format_.substr(f, close - f);
                    f = close + 1;
                    ok = ScanText(width, suppress, &set);
                    break;
                }
                case u'c': ok = ScanChars(width == 0 ? 1 : width, suppress); break;
                default: return assigned;
            }
            if (!ok) return assigned;
            // A suppressed conversion uses up text but takes no destination and is not counted.
            if (!suppress) ++assigned;
        }
        return assigned;
    }

private:
    const ScanArg* Take() { return next_ < end_ ? next_++ : nullptr; }

    void SkipSpace() {
        while (t_ < text_.size() && IsSpace(text_[t_])) ++t_;
    }

    // A width of 0 means none was given. The result never reaches past the text, so callers may
    // index up to it freely.
    size_t Limit(size_t width) const {
        const size_t left = text_.size() - t_;
        return width == 0 ? left : std::min(left, width);
    }

    bool ScanInteger(unsigned base, size_t width, bool suppress) {
        const size_t limit = Limit(width);
        // Reads 0 past the limit, which lets the prefix tests look ahead without bounds checks of
        // their own. The width covers sign and prefix too.
        auto at = [&](size_t k) -> char16_t { return k < limit ? text_[t_ + k] : 0; };
        size_t k = 0;
        bool negative = false;
        if (at(0) == u'-' || at(0) == u'+') {
            negative = at(0) == u'-';
            k = 1;
        }
        // Counts as a prefix only with a hex digit behind it. For "0xg" just the "0" is read, and
        // "xg" stays in the text.
        const bool hexPrefix = at(k) == u'0' && (at(k + 1) == u'x' || at(k + 1) == u'X') &&
                               k + 2 < limit && DigitValue(at(k + 2)) < 16;
        // "%i" takes the base from the text: "0x1F" gives 31, "017" gives 15 and "17" gives 17.
        if (base == 0) base = hexPrefix ? 16 : (at(k) == u'0' ? 8 : 10);
        if (base == 16 && hexPrefix) k += 2;
        uint64_t value = 0;
        size_t digits = 0;
        while (k < limit) {
            const int d = DigitValue(text_[t_ + k]);
            if (d >= static_cast<int>(base)) break;
            // Too many digits wrap modulo 2^64; no error is reported.
            value = value * base + static_cast<uint64_t>(d);
            ++digits;
            ++k;
        }
        if (digits == 0) return false;
        // The text is used up before a destination is looked for, so it stays used even when the
        // store then fails.
        t_ += k;
        if (negative) value = uint64_t{0} - value;
        if (suppress) return true;
        const ScanArg* a = Take();
        return a && StoreInteger(*a, value);
    }

    bool ScanFloat(size_t width, bool suppress) {
        // strtod needs a terminated char string, so at most 512 ASCII units are copied for it.
        // Copying no more than the width is also what enforces the width.
        const size_t limit = std::min<size_t>(Limit(width), 512);
        std::string narrow;
        for (size_t k = 0; k < limit; ++k) {
            const char16_t c = text_[t_ + k];
            if (c > 0x7F) break;
            narrow.push_back(static_cast<char>(c));
        }
        char* endp = nullptr;
        const double v = std::strtod(narrow.c_str(), &endp);
        // Each unit was copied as one char, so the length strtod used is also the distance to move
        // in the text.
        const size_t used = static_cast<size_t>(endp - narrow.c_str());
        if (used == 0) return false;
        t_ += used;
        if (suppress) return true;
        const ScanArg* a = Take();
        if (!a) return false;
        if (a->kind == ScanArg::Kind::F32) *static_cast<float*>(a->p) = static_cast<float>(v);
        else if (a->kind == ScanArg::Kind::F64) *static_cast<double*>(a->p) = v;
        else return StoreInteger(*a, static_cast<uint64_t>(static_cast<int64_t>(v)));
        return true;
    }

    // Returns the index of the ']' closing a scan set that starts at format_[f].
    size_t ParseSet(size_t f) const {
        // A ']' straight after the opening, or after its '^', belongs to the set: in "%[^]]" the
        // set is "^]" and the second ']' closes it.
        size_t k = f;
        if (k < format_.size() && format_[k] == u'^') ++k;
        if (k < format_.size() && format_[k] == u']') ++k;
        while (k < format_.size() && format_[k] != u']') ++k;
        return k < format_.size() ? k : std::u16string_view::npos;
    }

    static bool InSet(std::u16string_view set, char16_t c) {
        bool negate = false;
        size_t k = 0;
        // A leading '^' inverts the answer, which the comparison at the end does: a character is
        // accepted when found and negate differ.
        if (!set.empty() && set[0] == u'^') {
            negate = true;
            k = 1;
        }
        bool found = false;
        for (size_t first = k; k < set.size(); ++k) {
            if (k + 2 < set.size() && set[k + 1] == u'-' && k != first) {
                if (c >= set[k] && c <= set[k + 2]) found = true;
                k += 2;
            } else if (set[k] == c) {
                found = true;
            }
        }
        return found != negate;
    }

    // Without a set this is "%s", which stops at white space; with one it stops at the first unit
    // outside the set. An empty field is a failure, not an empty string.
    bool ScanText(size_t width, bool suppress, const std::u16string_view* set) {
        const size_t limit = Limit(width);
        size_t k = 0;
        while (k < limit) {
            const char16_t c = text_[t_ + k];
            if (set ? !InSet(*set, c) : IsSpace(c)) break;
            ++k;
        }
        if (k == 0) return false;
        const std::u16string_view field = text_.substr(t_, k);
        t_ += k;
        if (suppress) return true;
        return StoreText(field, true);
    }

    bool ScanChars(size_t count, bool suppress) {
        // All count units must be there: "%3c" on "ab" fails and uses up nothing.
        if (text_.size() - t_ < count) return false;
        const std::u16string_view field = text_.substr(t_, count);
        t_ += count;
        if (suppress) return true;
        return StoreText(field, false);
    }

    // terminate is true for "%s" and "%[" and false for "%c", whose text gets no terminator in a
    // character array.
    bool StoreText(std::u16string_view field, bool terminate) {
        const ScanArg* a = Take();
        if (!a) return false;
        if (a->kind == ScanArg::Kind::WString) {
            static_cast<std::u16string*>(a->p)->assign(field);
            return true;
        }
        if (a->kind == ScanArg::Kind::WChars) {
            char16_t* dest = static_cast<char16_t*>(a->p);
            if (!terminate && field.size() == 1) {
                // A single %c needs no capacity, as with sscanf.
                *dest = field[0];
                return true;
            }
            // A character array must be followed by a capacity entry in the list; without it
            // nothing is written. Only the single "%c" above takes none.
            const ScanArg* cap = Take();
            if (!cap || cap->kind != ScanArg::Kind::Capacity) return false;
            const size_t need = field.size() + (terminate ? 1 : 0);
            // The terminator counts: "abc" needs a capacity of 4. A field that does not fit is not
            // cut; the array becomes empty and the scan ends.
            if (need > cap->capacity) {
                if (cap->capacity > 0) dest[0] = 0;
                return false;
            }
            field.copy(dest, field.size());
            if (terminate) dest[field.size()] = 0;
            return true;
        }
        // A single "%c" may also go to a number, which receives the UTF-16 unit's value.
        if (!terminate && field.size() == 1) return StoreInteger(*a, field[0]);
        return false;
    }

    std::u16string_view text_;
    std::u16string_view format_;
    const ScanArg* next_;
    const ScanArg* end_;
    size_t t_ = 0;
};

// ---------------------------------------------------------------------------------------------
// UTF-8

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArg> args) {
    std::u16string result;
    // Only a first guess; the string grows as needed.
    result.reserve(format.size() + 16);
    FormatInto(result, format, args);
    return result;
}

// Formats into a separate string before writing, so arguments may point into buffer. Output that
// is too long is cut, and the result is the length stored, not the length needed.
size_t FormatToList(char16_t* buffer, size_t capacity, std::u16string_view format,
                    std::initializer_list<FormatArg> args) {
    if (!buffer || capacity == 0) return 0;
    std::u16string result;
    FormatInto(result, format, args);
    return WCopy(buffer, capacity, result);
}

int ScanList(std::u16string_view text, std::u16string_view format,
             std::initializer_list<ScanArg> outs) {
    return Scanner(text, format, outs).Run();
}

size_t WLen(const char16_t* text) {
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

size_t WCopy(char16_t* dest, size_t capacity, std::u16string_view src) {
    if (!dest || capacity == 0) return 0;
    // One unit is kept for the terminator, so dest is always terminated: capacity 4 and "hello"
    // store "hel" and return 3.
    const size_t n = std::min(src.size(), capacity - 1);
    src.copy(dest, n);
    dest[n] = 0;
    return n;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t k = 0;
    const size_t n = text.size();
    while (k < n) {
        const unsigned char b0 = static_cast<unsigned char>(text[k]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++k;
            continue;
        }
        // Lengths and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values past U+10FFFF; a bad sequence is replaced by one U+FFFD per
        // maximal valid prefix, as the Unicode standard recommends.
        uint32_t cp;
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) { cp = b0 & 0x1F; len = 2; }
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0F;
            len = 3;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07;
            len = 4;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(kReplacement);
            ++k;
            continue;
        }
        size_t j = 1;
        // Stops at the first byte that does not fit, or at the end of the text; j is then the
        // number of bytes that belonged together.
        for (; j < len && k + j < n; ++j) {
            const unsigned char b = static_cast<unsigned char>(text[k + j]);
            if (j == 1 ? (b < lo || b > hi) : ((b & 0xC0) != 0x80)) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (j < len) {
            out.push_back(kReplacement);
            // Skips only the bytes that fitted, so the one that broke the sequence is read afresh:
            // E2 82 41 gives U+FFFD and then "A".
            k += j;
            continue;
        }
        k += len;
        if (cp >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600; its upper
            // ten bits give D83D, its lower ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t k = 0; k < n; ++k) {
        uint32_t cp = text[k];
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < n && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF) {
            // Joins a pair and skips its second half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written below as F0 9F 98 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[k + 1] - 0xDC00);
            ++k;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// Folds only A to Z, independent of the locale; other letters must match exactly. When one text is
// the start of the other, the shorter sorts first, so "ab" comes before "ABC".
template <typename Char>
int CompareNoCaseImpl(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        // Made unsigned first, so that bytes above 0x7F sort after ASCII even where char is
        // signed.
        uint32_t x = static_cast<std::make_unsigned_t<Char>>(a[k]);
        uint32_t y = static_cast<std::make_unsigned_t<Char>>(b[k]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    return CompareNoCaseImpl<char16_t>(a, b);
}

int CompareNoCase(std::string_view a, std::string_view b) {
    return CompareNoCaseImpl<char>(a, b);
}

}  // namespace platform
