// Conversion between the program's UTF-16 text and the multibyte code page of the current
// language (949 Korean, 437 English, 932 Japanese, 950 Chinese). Linux has no system ANSI code
// page: until the language is chosen, 437 is current.
#pragma once

#include <string>
#include <string_view>

namespace UniAPI {

// A new NUL-terminated multibyte copy in the current code page, or null for a null text.
// A character the code page cannot hold becomes '?'.
char* ToMultiByte(const char16_t* text);
void FreeMultiByte(char* text);
// A new NUL-terminated UTF-16 copy from the current code page, or null for a null text.
// Bytes that are not valid in the code page become U+FFFD.
char16_t* ToWide(const char* text);
void FreeWide(char16_t* text);

// The same conversions by value, in a given code page or the current one (0).
std::string ToCodePage(std::u16string_view text, unsigned codePage = 0);
std::u16string FromCodePage(std::string_view bytes, unsigned codePage = 0);

// The current code page, set once by the language table (tests may set it directly).
void SetCurrentCodePage(unsigned codePage);
unsigned GetCurrentCodePage();

}  // namespace UniAPI
