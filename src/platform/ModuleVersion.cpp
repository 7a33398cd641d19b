/*
 * Places the build's version number into the binary and digs it out of module files again.
 * ReadFileVersion looks at the first bytes to tell PE from ELF; PE goes to the PE reader, ELF to
 * FindVersion, which walks the section headers to the named section and checks its payload.
 * FindVersion gets its bytes through a callback, so a file on disk and an image in memory share
 * one parser, and the range checks live in the two callbacks.
 */
#include "ModuleVersion.h"

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "Paths.h"

#ifndef MIVO_VERSION_MAJOR
// Used when the build passes no version. The test looks at the major number alone, so a build that
// defines it must define all four.
#define MIVO_VERSION_MAJOR 0
#define MIVO_VERSION_MINOR 0
#define MIVO_VERSION_RELEASE 0
#define MIVO_VERSION_BUILD 0
#endif

namespace plat {
namespace {

constexpr char Magic[8] = {'M', 'I', 'V', 'O', 'V', 'E', 'R', '1'};
constexpr size_t PayloadSize = 16;

// This is the layout on disk: the mark at bytes 0 to 7, the numbers at 8, 10, 12 and 14.
// FindVersion reads by these offsets, so the two must change together.
struct EmbeddedVersion {
  char magic[8];
  uint16_t number[4];
};
static_assert(sizeof(EmbeddedVersion) == PayloadSize);

// Kept by the linker in every file that uses this unit; read from the file, never through the symbol.
__attribute__((used, section(".mivo_version"))) const EmbeddedVersion ModuleVersion = {
    {'M', 'I', 'V', 'O', 'V', 'E', 'R', '1'},
    {MIVO_VERSION_MAJOR, MIVO_VERSION_MINOR, MIVO_VERSION_RELEASE, MIVO_VERSION_BUILD}};

// Bounds-checked little-endian reads over part of a file.
using ReadAt = std::function<bool(uint64_t offset, size_t size, std::string& out)>;

uint64_t Le(const std::string& b, size_t at, size_t width) {
  uint64_t v = 0;
  // The cast to unsigned char stops bytes from 0x80 up from being sign-extended over the higher
  // ones. The bytes 02 01 give 0x0102, or 258. The caller ensures that at + width lies inside the
  // string.
  for (size_t i = 0; i < width; ++i) v |= uint64_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// The fields needed from a section header, widened so that 32- and 64-bit files share the code
// after reading.
struct SectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
};

constexpr uint32_t SHT_NOBITS = 8;
constexpr uint32_t MaxSections = 65536;

std::optional<PeVersion> FindVersion(const ReadAt& read) {
  std::string h;
  // A 32-bit ELF header has 52 bytes, so an image shorter than 64 may still be valid; the 64-bit
  // case is checked again once the class is known.
  if (!read(0, 64, h) && !read(0, 52, h)) return std::nullopt;
  if (h.compare(0, 4, "\x7F" "ELF") != 0 || h[5] != 1) return std::nullopt;  // little-endian only
  const bool wide = h[4] == 2;
  if (!wide && h[4] != 1) return std::nullopt;
  if (h.size() < (wide ? 64u : 52u)) return std::nullopt;
  const uint64_t shoff = wide ? Le(h, 0x28, 8) : Le(h, 0x20, 4);
  const size_t entSize = Le(h, wide ? 0x3A : 0x2E, 2);
  uint32_t count = static_cast<uint32_t>(Le(h, wide ? 0x3C : 0x30, 2));
  uint32_t names = static_cast<uint32_t>(Le(h, wide ? 0x3E : 0x32, 2));
  // Rejecting short entries here keeps every field offset used in the lambda below inside the
  // entry it reads. Longer entries are fine, as entSize is also the stride.
  if (shoff == 0 || entSize < (wide ? 64u : 40u)) return std::nullopt;

  auto header = [&](uint32_t index, SectionHeader& s) {
    std::string e;
    if (!read(shoff + uint64_t(index) * entSize, entSize, e)) return false;
    s.name = static_cast<uint32_t>(Le(e, 0, 4));
    s.type = static_cast<uint32_t>(Le(e, 4, 4));
    s.offset = wide ? Le(e, 0x18, 8) : Le(e, 0x10, 4);
    s.size = wide ? Le(e, 0x20, 8) : Le(e, 0x14, 4);
    s.link = static_cast<uint32_t>(Le(e, wide ? 0x28 : 0x18, 4));
    return true;
  };
  // Many sections: the real count and name-table index live in section 0.
  if (count == 0 || names == 0xFFFF) {
    SectionHeader zero;
    if (!header(0, zero)) return std::nullopt;
    // The limit is applied before narrowing: a size of 0x100000001 becomes 65536 instead of being
    // cut to 1. It also bounds the loop below.
    if (count == 0) count = zero.size > MaxSections ? MaxSections : static_cast<uint32_t>(zero.size);
    if (names == 0xFFFF) names = zero.link;
  }
  SectionHeader table;
  // A name table without bytes in the file cannot be searched, so the lookup ends here.
  if (names >= count || !header(names, table) || table.type == SHT_NOBITS) return std::nullopt;

  const std::string_view wanted = ElfVersionSection;
  for (uint32_t i = 0; i < count; ++i) {
    SectionHeader s;
    if (!header(i, s)) return std::nullopt;
    if (s.type == SHT_NOBITS || s.size < PayloadSize || s.name >= table.size) continue;
    std::string name;
    // Asks for 14 bytes, the 13 of the name and its terminating zero, or fewer at the end of the
    // table. Requiring the zero keeps a longer name with the same beginning from matching.
    if (!read(table.offset + s.name, std::min<uint64_t>(wanted.size() + 1, table.size - s.name), name)) continue;
    if (name.size() != wanted.size() + 1 || name.compare(0, wanted.size(), wanted) != 0 || name.back() != '\0')
      continue;
    std::string payload;
    // Magic has no terminating zero, so its length is given explicitly. A section with the right
    // name but another mark is passed over and the search goes on.
    if (!read(s.offset, PayloadSize, payload) || payload.compare(0, 8, std::string_view(Magic, 8)) != 0)
      continue;
    return PeVersion{static_cast<int>(Le(payload, 8, 2)), static_cast<int>(Le(payload, 10, 2)),
                     static_cast<int>(Le(payload, 12, 2)), static_cast<int>(Le(payload, 14, 2))};
  }
  return std::nullopt;
}

}  // namespace

PeVersion BuildVersion() {
  // Comes from the constant in memory, so no file is opened.
  return {ModuleVersion.number[0], ModuleVersion.number[1], ModuleVersion.number[2], ModuleVersion.number[3]};
}

std::string OwnModulePath() {
  Dl_info info{};
  // The address of this very function makes the loader name the file it was loaded from, which is
  // the library even when another program hosts it.
  if (dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) && info.dli_fname && *info.dli_fname) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return p.string();
  }
  std::error_code ec;
  // The fallback names the running program, not a library loaded into it.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::optional<PeVersion> ElfFileVersion(std::string_view bytes) {
  return FindVersion([bytes](uint64_t offset, size_t size, std::string& out) {
    // Written as a subtraction after the first test, because offset + size could wrap around for a
    // damaged header.
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    out.assign(bytes.substr(offset, size));
    return true;
  });
}

std::optional<PeVersion> ReadFileVersion(std::string_view path) {
  std::string native = MapPath(path);
  std::ifstream in(native, std::ios::binary);
  if (!in) return std::nullopt;
  char start[4] = {};
  in.read(start, 4);
  if (in.gcount() >= 2 && start[0] == 'M' && start[1] == 'Z') return ReadPeFileVersion(native);
  if (in.gcount() < 4 || std::memcmp(start, "\x7F" "ELF", 4) != 0) return std::nullopt;
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(native, ec);
  if (ec) return std::nullopt;
  return FindVersion([&in, fileSize](uint64_t offset, size_t size, std::string& out) {
    if (offset > fileSize || size > fileSize - offset) return false;
    out.resize(size);
    // A read that hit the end leaves the stream in a failed state, in which seeking and reading
    // would do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(out.data(), static_cast<std::streamsize>(size));
    // The count is checked as well because the file may have shrunk since its size was taken.
    return in.gcount() == static_cast<std::streamsize>(size);
  });
}

}  // namespace plat
