#pragma once
// Read-only access to the resources of a Windows PE image (32- or 64-bit): the string table, raw-data
// resources by name and the fixed file version. The file is parsed as bytes and never loaded or run;
// every offset, size and count in it is checked, so a damaged file gives an error, not a crash.
//
// Where a resource exists in several languages the first one in the file is used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class PeError {
  None,
  CannotRead,  // missing, unreadable, or larger than any resource library can be
  NotPe,       // no MZ/PE signature or an unknown optional header
  Damaged,     // headers or the resource directory point outside the file
};

// The fixed file version: the four 16-bit numbers of the version resource.
struct PeVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;
  bool operator==(const PeVersion&) const = default;
};

class PeFile {
 public:
  PeFile() = default;

  // Path is a module path (c:\Mivo\...) or a native one. False, with Error() telling why, when the file
  // cannot be used; a PeFile that failed to open answers every look-up with "missing".
  bool Open(std::string_view path);
  // The same on bytes already in memory.
  bool OpenBytes(std::string bytes);

  bool IsOpen() const { return open_; }
  PeError Error() const { return error_; }

  // The text at a string id as the platform's string loader gives it into its 255-unit buffer: at
  // most 254 UTF-16 units, converted to UTF-8; empty when missing.
  std::string LoadLibString(uint32_t id) const;
  // The number at a string id (decimal text, as the platform's integer conversion reads it); -1 when
  // the string is missing or not a number.
  int32_t LoadLibInt(uint32_t id) const;

  // The bytes of the raw-data resource (type 10) with this name, compared without regard to case.
  std::optional<std::string> RawData(std::string_view name) const;

  // The fixed file version of the version resource; nothing when there is none or it is damaged.
  std::optional<PeVersion> FileVersion() const;

 private:
  struct Range {
    uint32_t offset = 0;  // file offset
    uint32_t size = 0;
  };
  struct Section {
    uint32_t va = 0, size = 0, raw = 0;
  };

  bool Parse();
  std::optional<Range> MapRva(uint32_t rva, uint32_t size) const;
  // A resource's data by type id and name (a name given as text) or id; nothing when absent.
  std::optional<Range> FindResource(uint32_t type, std::optional<std::u16string_view> name,
                                    uint32_t id) const;
  // The entry of a directory (offset within the resource section) matching name or id, or the first
  // entry when matchAny is set. Returns the entry's raw OffsetToData field.
  std::optional<uint32_t> FindEntry(uint32_t dir, std::optional<std::u16string_view> name, uint32_t id,
                                    bool matchAny) const;
  std::optional<std::u16string> RawString(uint32_t id) const;

  std::string bytes_;
  std::vector<Section> sections_;
  Range resources_;  // the resource directory, as a file range (empty when the image has none)
  bool open_ = false;
  PeError error_ = PeError::CannotRead;
};

// The fixed file version of the PE file at path (module or native path); nothing when the file is
// missing, damaged or has no version resource.
std::optional<PeVersion> ReadPeFileVersion(std::string_view path);

}  // namespace plat
