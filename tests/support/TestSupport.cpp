/*
 * Gives tests a throwaway install root and conversions between bytes and hex text. The constructor
 * creates a unique folder and points MIVO_ROOT at it; the destructor deletes the folder and
 * restores the variable. The variable belongs to the whole process, so nested roots must end in
 * reverse order.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempInstallRoot::TempInstallRoot() {
  if (const char* prev = std::getenv("MIVO_ROOT")) {
    previous_ = prev;
    hadPrevious_ = true;
  }
  // mkdtemp overwrites the six X characters in place, so it needs a writable string.
  std::string templ = (fs::temp_directory_path() / "mivo-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  root_ = templ;
  setenv("MIVO_ROOT", root_.c_str(), 1);
}

TempInstallRoot::~TempInstallRoot() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(root_, ec);
  if (hadPrevious_) setenv("MIVO_ROOT", previous_.c_str(), 1);
  else unsetenv("MIVO_ROOT");
}

void TempInstallRoot::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path p = Path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempInstallRoot::ReadFile(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HexBytes(const std::string& hex) {
  std::string out;
  // -1 means no high digit is waiting. "0A" stores 0, then appends 0 * 16 + 10; an unpaired last
  // digit is dropped.
  int nibble = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (nibble < 0) nibble = v;
    else {
      out += static_cast<char>(nibble * 16 + v);
      nibble = -1;
    }
  }
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Unsigned bytes keep the index c >> 4 within 0 to 15.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace testing_support
