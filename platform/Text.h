// UTF-16 text helpers. All text inside the program is UTF-16 (char16_t); wchar_t is 32 bits on
// Linux and is never used for program text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// One argument of Format: integers of any width, a UTF-16 or a byte string, a pointer, a double.
struct FormatArg {
    enum class Kind { Int, UInt, Double, WStr, Str, Ptr } kind;
    union {
        int64_t i;
        uint64_t u;
        double d;
        const char16_t* ws;
        const char* s;
        const void* p;
    };
    FormatArg(int v) : kind(Kind::Int), i(v) {}
    FormatArg(long v) : kind(Kind::Int), i(v) {}
    FormatArg(long long v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned v) : kind(Kind::UInt), u(v) {}
    FormatArg(unsigned long v) : kind(Kind::UInt), u(v) {}
    FormatArg(unsigned long long v) : kind(Kind::UInt), u(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    FormatArg(const char16_t* v) : kind(Kind::WStr), ws(v) {}
    FormatArg(const std::u16string& v) : kind(Kind::WStr), ws(v.c_str()) {}
    FormatArg(const char* v) : kind(Kind::Str), s(v) {}
    FormatArg(const void* v) : kind(Kind::Ptr), p(v) {}
};

// printf-style formatting over UTF-16 with the Windows meanings: "%s" takes a UTF-16 text,
// "%hs" a byte text, "%p" prints eight upper-case hexadecimal digits. Supports flags "-0+ #",
// width, precision, the length modifiers h/l/ll/I64, and d i u x X o c s p %.
std::u16string FormatList(std::u16string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::u16string Format(std::u16string_view format, Args&&... args) {
    return FormatList(format, {FormatArg(args)...});
}

// Formats into a caller's buffer of `capacity` units, always NUL-terminated (when capacity > 0),
// cutting what does not fit. Returns the number of units written without the NUL.
size_t FormatToList(char16_t* buffer, size_t capacity, std::u16string_view format,
                    std::initializer_list<FormatArg> args);

template <typename... Args>
size_t FormatTo(char16_t* buffer, size_t capacity, std::u16string_view format, Args&&... args) {
    return FormatToList(buffer, capacity, format, {FormatArg(args)...});
}

// scanf-style reading of a UTF-16 text for the formats the program uses: %d %u %x %s (UTF-16
// into a buffer whose capacity follows as a size_t argument), %c, and literal text.
// Returns the number of fields assigned, as sscanf does.
int ScanList(std::u16string_view text, std::u16string_view format, std::initializer_list<void*> outs);

template <typename... Outs>
int Scan(std::u16string_view text, std::u16string_view format, Outs... outs) {
    return ScanList(text, format, {static_cast<void*>(outs)...});
}

// Length of a NUL-terminated UTF-16 text.
size_t WLen(const char16_t* text);
// Copies at most capacity - 1 units and a NUL. Returns the units copied.
size_t WCopy(char16_t* dest, size_t capacity, std::u16string_view src);

// UTF-8 <-> UTF-16 (invalid input becomes U+FFFD).
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

// ASCII case-insensitive comparison (the data files were named on a case-insensitive system).
int CompareNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace platform
