#pragma once
// Little-endian 32-bit integers in the module's binary files, independent of the machine's order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

inline void AppendInt32LE(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

// The four bytes at `at`; the caller checks that they are there.
inline int32_t ReadInt32LE(std::string_view bytes, std::size_t at) {
  uint32_t u = 0;
  for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]);
  return static_cast<int32_t>(u);
}

}  // namespace plat
