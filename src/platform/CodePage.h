#pragma once
// Windows-1252, the code page of the catalogue files, price lists and the crash log.
// Text inside the module is UTF-8 in std::string.

#include <string>
#include <string_view>

namespace plat {

// Every byte has a character: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, as the system's own conversion does.
std::string AnsiToUtf8(std::string_view ansi);

// Characters without a byte in the code page become '?'; invalid UTF-8 bytes likewise.
std::string Utf8ToAnsi(std::string_view utf8);

// The Unicode code point of one Windows-1252 byte.
char32_t AnsiCharToUnicode(unsigned char c);

// Decodes UTF-8 into code points; an invalid sequence yields U+FFFD for its first byte.
std::u32string Utf8ToCodePoints(std::string_view utf8);
std::string CodePointsToUtf8(std::u32string_view points);
void AppendUtf8(std::string& out, char32_t cp);
// UTF-16 code units, characters beyond U+FFFF as surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace plat
