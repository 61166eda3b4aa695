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
// Strings carry their length, so views need no terminator; a null pointer prints "(null)".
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
    size_t length = 0;  // units of a WStr or Str

    FormatArg(int v) : kind(Kind::Int), i(v) {}
    FormatArg(long v) : kind(Kind::Int), i(v) {}
    FormatArg(long long v) : kind(Kind::Int), i(v) {}
    FormatArg(unsigned v) : kind(Kind::UInt), u(v) {}
    FormatArg(unsigned long v) : kind(Kind::UInt), u(v) {}
    FormatArg(unsigned long long v) : kind(Kind::UInt), u(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    FormatArg(const char16_t* v)
        : kind(Kind::WStr), ws(v), length(v ? std::char_traits<char16_t>::length(v) : 0) {}
    FormatArg(const std::u16string& v) : kind(Kind::WStr), ws(v.data()), length(v.size()) {}
    FormatArg(std::u16string_view v) : kind(Kind::WStr), ws(v.data()), length(v.size()) {}
    FormatArg(const char* v)
        : kind(Kind::Str), s(v), length(v ? std::char_traits<char>::length(v) : 0) {}
    FormatArg(const std::string& v) : kind(Kind::Str), s(v.data()), length(v.size()) {}
    FormatArg(std::string_view v) : kind(Kind::Str), s(v.data()), length(v.size()) {}
    FormatArg(const void* v) : kind(Kind::Ptr), p(v) {}
    FormatArg(std::nullptr_t) : kind(Kind::Ptr), p(nullptr) {}
};

// printf-style formatting over UTF-16 with the Windows meanings: "%s" takes a UTF-16 text,
// "%p" prints at least eight upper-case hexadecimal digits (more when an address needs them).
// The argument's own type decides how a text is read: a byte text ("%hs", "%S", or "%s" given a
// char pointer) is converted from the current code page, so convert UTF-8 with FromUtf8 first. Supports flags "-0+ #", width and precision (numbers or '*'), the length
// modifiers h/hh/l/ll/I64/I32/w, and d i u x X o c s p e E f g G %. Integers are cut to the
// width the modifier names (32 bits without one, as on Windows) unless their value needs more.
// "%n" writes nothing. A missing or mismatched argument prints nothing.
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

// One output of Scan: a pointer to an integer, a floating-point number, a UTF-16 unit (%c), a
// UTF-16 buffer (%s, followed by its capacity in units as a size_t), or a std::u16string (%s).
struct ScanArg {
    enum class Kind { I8, U8, I16, U16, I32, U32, I64, U64, F32, F64, WChars, WString, Capacity } kind;
    union {
        void* p;
        size_t capacity;
    };
    ScanArg(signed char* v) : kind(Kind::I8), p(v) {}
    ScanArg(unsigned char* v) : kind(Kind::U8), p(v) {}
    ScanArg(short* v) : kind(Kind::I16), p(v) {}
    ScanArg(unsigned short* v) : kind(Kind::U16), p(v) {}
    ScanArg(int* v) : kind(Kind::I32), p(v) {}
    ScanArg(unsigned* v) : kind(Kind::U32), p(v) {}
    ScanArg(long* v) : kind(Kind::I64), p(v) {}
    ScanArg(unsigned long* v) : kind(Kind::U64), p(v) {}
    ScanArg(long long* v) : kind(Kind::I64), p(v) {}
    ScanArg(unsigned long long* v) : kind(Kind::U64), p(v) {}
    ScanArg(float* v) : kind(Kind::F32), p(v) {}
    ScanArg(double* v) : kind(Kind::F64), p(v) {}
    ScanArg(char16_t* v) : kind(Kind::WChars), p(v) {}
    ScanArg(std::u16string* v) : kind(Kind::WString), p(v) {}
    ScanArg(size_t v) : kind(Kind::Capacity), capacity(v) {}
};

// scanf-style reading of a UTF-16 text: %d %i %u %x %X %o %f %e %g %s %c %[...] %n %%, widths
// ("%1d"), '*' to skip a field, whitespace matching any run of whitespace, and literal text.
// Each value is stored in the type its pointer names. A %s, %[ or %Nc (N > 1) into a char16_t
// buffer takes the buffer's capacity as the next argument and fails the field when the text
// does not fit; a std::u16string takes any length.
// Returns the number of fields assigned, or -1 when the text ends before the first field, as
// sscanf does.
int ScanList(std::u16string_view text, std::u16string_view format,
             std::initializer_list<ScanArg> outs);

template <typename... Outs>
int Scan(std::u16string_view text, std::u16string_view format, Outs... outs) {
    return ScanList(text, format, {ScanArg(outs)...});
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
