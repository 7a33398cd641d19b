#pragma once
// Small text helpers shared by the platform readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Trims ASCII blanks (space, tab, CR, LF) at both ends.
std::string TrimBlanks(std::string_view s);
// ASCII letters compare without regard to case; other bytes exactly.
bool EqualNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
// An integer the way the platform's StrToIntDef reads one: blanks trimmed, optional sign, decimal or
// hexadecimal after '$' or "0x" (hexadecimal may give the full 32-bit pattern); nothing when invalid.
std::optional<int32_t> ParseInt32(std::string_view s);

}  // namespace plat
