/*
 * Trims, compares, lower-cases and parses short byte strings without keeping any state; ParseInt32
 * passes its text through TrimBlanks before it looks for a sign or a base prefix.
 */
#include "TextUtil.h"

#include <cctype>
#include <climits>

namespace plat {

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for the negative values a signed char can hold.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  std::string s = TrimBlanks(text);
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A lone sign, "$" or "0x" leaves no digits and is not a number.
  if (i >= s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    // The limit is tested after each digit, so v stays within 32 bits before the next multiply and
    // a long text cannot overflow it.
    v = v * base + d;
    // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1); decimal must fit.
    if (v > (base == 16 ? int64_t(UINT32_MAX) : int64_t(INT32_MAX) + 1)) return std::nullopt;
  }
  if (base == 16 && !neg) return static_cast<int32_t>(static_cast<uint32_t>(v));
  if (neg) v = -v;
  // The loop lets 2147483648 through so that -2147483648 can be read; without the minus it is
  // refused here.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace plat
