#pragma once
// The field-by-field byte layout of the module's binary files: little-endian Int32, IEEE doubles in
// little-endian order and single bytes, with no padding. How a text becomes bytes differs between
// the files, so texts are left to each format: a count is an Int32 and the bytes follow raw.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TByteReader {
 public:
  explicit TByteReader(std::string_view bytes) : b_(bytes) {}

  size_t Left() const { return b_.size() - at_; }

  bool Byte(uint8_t& v) {
    if (Left() < 1) return false;
    v = static_cast<uint8_t>(b_[at_++]);
    return true;
  }
  // A flag is true only for the byte 1.
  bool Flag(bool& v) {
    uint8_t byte;
    if (!Byte(byte)) return false;
    v = byte == 1;
    return true;
  }
  bool Int(int32_t& v) {
    uint64_t u;
    if (!Unsigned(4, u)) return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(u));
    return true;
  }
  bool Double(double& v) {
    uint64_t u;
    if (!Unsigned(8, u)) return false;
    std::memcpy(&v, &u, sizeof v);
    return true;
  }
  // An Int32 count and that many bytes after it; a negative count is damage.
  bool Counted(std::string_view& v) {
    int32_t n;
    return Int(n) && n >= 0 && Raw(static_cast<size_t>(n), v);
  }
  // The next n bytes, without copying; false when fewer are left.
  bool Raw(size_t n, std::string_view& v) {
    if (Left() < n) return false;
    v = b_.substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  bool Unsigned(int width, uint64_t& u) {
    if (Left() < static_cast<size_t>(width)) return false;
    u = 0;
    for (int i = width - 1; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(b_[at_ + static_cast<size_t>(i)]);
    at_ += static_cast<size_t>(width);
    return true;
  }

  std::string_view b_;
  size_t at_ = 0;
};

class TByteWriter {
 public:
  void Byte(uint8_t v) { out_ += static_cast<char>(v); }
  void Flag(bool v) { Byte(v ? 1 : 0); }
  void Int(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
  void Double(double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    Unsigned(u, 8);
  }
  void Raw(std::string_view bytes) { out_ += bytes; }
  std::string Take() { return std::move(out_); }

 private:
  void Unsigned(uint64_t u, int width) {
    for (int i = 0; i < width; ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xFF);
  }

  std::string out_;
};
