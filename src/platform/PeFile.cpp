/*
 * Reads resources out of a PE file held wholly in memory, without loading it as code. Parse checks
 * the headers, records where each section's bytes lie and locates the resource directory;
 * FindResource then walks its three levels, type, name or id, and language, down to a range of
 * bytes. Strings, raw data and the version are decoded from such ranges. The lookups depend on a
 * successful Open or OpenBytes, and all offsets are checked against the file, section or resource
 * before use.
 */
#include "PeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "FileUtil.h"
#include "Paths.h"
#include "TextUtil.h"

namespace plat {
namespace {

// Larger files are not resource libraries; refusing them keeps a wrong path from filling memory.
constexpr uint64_t kMaxFileSize = 512ull << 20;

constexpr uint32_t kTypeString = 6;
constexpr uint32_t kTypeRawData = 10;
constexpr uint32_t kTypeVersion = 16;
// In the first field of a directory entry this bit means a name string instead of an id; in the
// second it means another directory instead of a data entry.
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
// The string loader's buffer holds 255 units, one of them the terminating zero.
constexpr size_t kMaxStringUnits = 254;

// U16 and U32 do no range check; callers must have made sure that the 2 or 4 bytes exist.
uint16_t U16(const std::string& b, uint64_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

uint32_t U32(const std::string& b, uint64_t at) {
  return static_cast<uint32_t>(U16(b, at)) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// Resource names compare as the system does for the names in practice: ASCII and Latin-1 letters
// without regard to case, everything else exactly.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // 0xF7 is the division sign, not a letter. 0xFF stays out because its capital lies outside
  // Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Each half of the pair carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace

bool PeFile::Open(std::string_view path) {
  open_ = false;
  bytes_.clear();
  // Set in advance so that the early returns below report it; OpenBytes replaces it once there is
  // something to parse.
  error_ = PeError::CannotRead;
  std::string native = MapPath(path);
  struct stat st {};
  // Type and size are tested before reading, so folders, devices and oversized files are refused
  // without touching their content.
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxFileSize)
    return false;
  std::string bytes;
  if (!ReadWholeFile(native, bytes)) return false;
  return OpenBytes(std::move(bytes));
}

bool PeFile::OpenBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  sections_.clear();
  resources_ = {};
  open_ = false;
  // Repeated here because callers can hand over bytes directly. The limit also means that file
  // offsets fit in 32 bits.
  if (bytes_.size() > kMaxFileSize) {
    error_ = PeError::CannotRead;
    bytes_.clear();
    return false;
  }
  open_ = Parse();
  // The contents are released after a failure, but error_ keeps the reason.
  if (!open_) {
    bytes_.clear();
    sections_.clear();
    resources_ = {};
  }
  return open_;
}

bool PeFile::Parse() {
  const uint64_t n = bytes_.size();
  // The error is set ahead of the checks it belongs to: NotPe until the format is recognised,
  // Damaged while the tables are checked, and None once they hold.
  error_ = PeError::NotPe;
  if (n < 64 || bytes_[0] != 'M' || bytes_[1] != 'Z') return false;
  const uint64_t pe = U32(bytes_, 0x3C);
  // 24 bytes are the signature and the 20-byte COFF header after it. The 64-bit type of pe keeps
  // the sum from wrapping.
  if (pe + 24 > n || std::memcmp(bytes_.data() + pe, "PE\0\0", 4) != 0) return false;
  const uint64_t coff = pe + 4;
  const uint32_t sectionCount = U16(bytes_, coff + 2);
  const uint32_t optSize = U16(bytes_, coff + 16);
  const uint64_t opt = coff + 20;
  if (opt + 2 > n) return false;
  uint64_t rvaCountAt, dirsAt;
  switch (U16(bytes_, opt)) {
    case 0x10B: rvaCountAt = 92; dirsAt = 96; break;    // PE32
    case 0x20B: rvaCountAt = 108; dirsAt = 112; break;  // PE32+
    default: return false;
  }
  error_ = PeError::Damaged;
  // The first test ensures that the directory count lies inside the optional header; the
  // directories themselves are checked further down.
  if (optSize < rvaCountAt + 4 || opt + optSize > n) return false;
  const uint64_t sectionTable = opt + optSize;
  if (sectionTable + uint64_t(sectionCount) * 40 > n) return false;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint64_t s = sectionTable + uint64_t(i) * 40;
    Section sec;
    sec.va = U32(bytes_, s + 12);
    const uint32_t rawSize = U32(bytes_, s + 16);
    sec.raw = U32(bytes_, s + 20);
    // Only the bytes present in the file can be read; a section may claim more than there is.
    if (sec.raw > n) sec.raw = static_cast<uint32_t>(n);
    // In a file of 1000 bytes, a section at 900 that claims 512 gets 100. Later range checks rely
    // on raw + size never passing the end of the file.
    sec.size = static_cast<uint32_t>(std::min<uint64_t>(rawSize, n - sec.raw));
    sections_.push_back(sec);
  }
  error_ = PeError::None;
  const uint32_t rvaCount = U32(bytes_, opt + rvaCountAt);
  // Resources are the third directory, and each takes 8 bytes, hence 2 * 8.
  const uint64_t resourceDir = opt + dirsAt + 2 * 8;
  if (rvaCount < 3 || resourceDir + 8 > opt + optSize) return true;  // no resources at all
  const uint32_t rva = U32(bytes_, resourceDir);
  // An absent resource directory is no error: the file opens, and every resource lookup finds
  // nothing.
  if (rva == 0) return true;
  // Directory offsets are relative to the directory's start and may reach to the end of its section.
  for (const Section& sec : sections_) {
    if (rva >= sec.va && rva - sec.va < sec.size) {
      // With a section at address 0x3000 stored at 0x1A00, the address 0x3010 becomes file offset
      // 0x1A10.
      resources_.offset = sec.raw + (rva - sec.va);
      resources_.size = sec.size - (rva - sec.va);
      return true;
    }
  }
  // The header promises resources at an address that no section's bytes cover.
  error_ = PeError::Damaged;
  return false;
}

std::optional<PeFile::Range> PeFile::MapRva(uint32_t rva, uint32_t size) const {
  // Data entries hold image addresses, unlike directory entries, whose offsets count from the
  // start of the resources. The whole range must fit in one section; comparing by subtraction
  // avoids 32-bit overflow.
  for (const Section& sec : sections_) {
    if (rva >= sec.va && rva - sec.va <= sec.size && size <= sec.size - (rva - sec.va))
      return Range{sec.raw + (rva - sec.va), size};
  }
  return std::nullopt;
}

// Searches one directory in one of three ways: the first entry of any kind with matchAny, by name
// when one is given, otherwise by id. The result is the entry's raw second field, so the caller
// must test kSubdirectoryBit before using it as an offset.
std::optional<uint32_t> PeFile::FindEntry(uint32_t dir, std::optional<std::u16string_view> name,
                                          uint32_t id, bool matchAny) const {
  const uint64_t base = resources_.offset;
  const uint64_t size = resources_.size;
  if (uint64_t(dir) + 16 > size) return std::nullopt;
  // Named entries and id entries are counted separately but stored in one run.
  const uint64_t count = uint64_t(U16(bytes_, base + dir + 12)) + U16(bytes_, base + dir + 14);
  if (uint64_t(dir) + 16 + count * 8 > size) return std::nullopt;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t e = base + dir + 16 + i * 8;
    const uint32_t nameField = U32(bytes_, e);
    const uint32_t dataField = U32(bytes_, e + 4);
    if (matchAny) return dataField;
    if (nameField & kSubdirectoryBit) {
      if (!name) continue;
      // The name is a 16-bit length followed by that many UTF-16 units, without a terminating
      // zero. A name reaching past the resources is skipped, not treated as a failure of the
      // search.
      const uint64_t at = nameField & ~kSubdirectoryBit;
      if (at + 2 > size) continue;
      const uint64_t len = U16(bytes_, base + at);
      if (len != name->size() || at + 2 + len * 2 > size) continue;
      bool same = true;
      for (uint64_t k = 0; k < len && same; ++k)
        same = FoldCase(static_cast<char16_t>(U16(bytes_, base + at + 2 + k * 2))) ==
               FoldCase((*name)[k]);
      if (same) return dataField;
    } else if (!name && nameField == id) {
      return dataField;
    }
  }
  return std::nullopt;
}

std::optional<PeFile::Range> PeFile::FindResource(uint32_t type,
                                                  std::optional<std::u16string_view> name,
                                                  uint32_t id) const {
  if (!open_ || resources_.size == 0) return std::nullopt;
  auto typeEntry = FindEntry(0, std::nullopt, type, false);
  // The first two levels must lead to directories and the third to a data entry. Anything else
  // counts as not found, which also fixes the depth, so a directory pointing back to itself cannot
  // cause a loop.
  if (!typeEntry || !(*typeEntry & kSubdirectoryBit)) return std::nullopt;
  auto nameEntry = FindEntry(*typeEntry & ~kSubdirectoryBit, name, id, false);
  if (!nameEntry || !(*nameEntry & kSubdirectoryBit)) return std::nullopt;
  // Language is not a criterion here: the first one stored is taken.
  auto langEntry = FindEntry(*nameEntry & ~kSubdirectoryBit, std::nullopt, 0, true);
  if (!langEntry || (*langEntry & kSubdirectoryBit)) return std::nullopt;
  const uint64_t data = *langEntry;
  if (data + 16 > resources_.size) return std::nullopt;
  const uint64_t at = resources_.offset + data;
  // The data entry begins with the address and the size; its other two fields are not needed.
  return MapRva(U32(bytes_, at), U32(bytes_, at + 4));
}

std::optional<std::u16string> PeFile::RawString(uint32_t id) const {
  if (id > 0xFFFF) return std::nullopt;
  // Strings are stored in blocks of 16, with block ids starting at 1. Id 100 is in block 7 (100 >>
  // 4 is 6, plus 1) at position 4 (100 & 15).
  auto block = FindResource(kTypeString, std::nullopt, (id >> 4) + 1);
  if (!block) return std::nullopt;
  uint64_t at = block->offset;
  const uint64_t end = uint64_t(block->offset) + block->size;
  for (uint32_t i = 0;; ++i) {
    if (at + 2 > end) return std::nullopt;
    // The strings have no index, so those before the wanted one are stepped over by their lengths.
    // An unused position has length 0 and comes back as an empty string, not as nothing.
    const uint64_t len = U16(bytes_, at);
    at += 2;
    if (at + len * 2 > end) return std::nullopt;
    if (i == (id & 15)) {
      std::u16string s(len, u'\0');
      for (uint64_t k = 0; k < len; ++k) s[k] = static_cast<char16_t>(U16(bytes_, at + k * 2));
      return s;
    }
    at += len * 2;
  }
}

std::string PeFile::LoadLibString(uint32_t id) const {
  auto s = RawString(id);
  if (!s) return {};
  // The limit counts UTF-16 units, so it has to be applied before the conversion; the UTF-8 text
  // may have more bytes.
  if (s->size() > kMaxStringUnits) s->resize(kMaxStringUnits);
  return Utf16ToUtf8(*s);
}

int32_t PeFile::LoadLibInt(uint32_t id) const {
  // A missing string, one that does not parse and a stored -1 all look the same to the caller.
  return ParseInt32(LoadLibString(id)).value_or(-1);
}

std::optional<std::string> PeFile::RawData(std::string_view name) const {
  const std::u16string key = Utf8ToUtf16(name);
  // Only entries stored under a name can match; a resource with a numeric id is not found this
  // way.
  auto r = FindResource(kTypeRawData, std::u16string_view(key), 0);
  if (!r) return std::nullopt;
  return bytes_.substr(r->offset, r->size);
}

std::optional<PeVersion> PeFile::FileVersion() const {
  // Any version resource: there is one per file, normally with id 1.
  if (!open_ || resources_.size == 0) return std::nullopt;
  auto typeEntry = FindEntry(0, std::nullopt, kTypeVersion, false);
  if (!typeEntry || !(*typeEntry & kSubdirectoryBit)) return std::nullopt;
  auto first = FindEntry(*typeEntry & ~kSubdirectoryBit, std::nullopt, 0, true);
  if (!first || !(*first & kSubdirectoryBit)) return std::nullopt;
  auto lang = FindEntry(*first & ~kSubdirectoryBit, std::nullopt, 0, true);
  if (!lang || (*lang & kSubdirectoryBit) || uint64_t(*lang) + 16 > resources_.size)
    return std::nullopt;
  const uint64_t entry = resources_.offset + *lang;
  auto r = MapRva(U32(bytes_, entry), U32(bytes_, entry + 4));
  if (!r) return std::nullopt;
  // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO", padding to 32 bits, then
  // the fixed file information.
  static const char16_t kKey[] = u"VS_VERSION_INFO";
  const uint64_t begin = r->offset, end = uint64_t(r->offset) + r->size;
  uint64_t at = begin + 6;
  // The terminating zero is compared too, so a longer key is refused, and at ends just past it.
  for (const char16_t* k = kKey;; ++k) {
    if (at + 2 > end || U16(bytes_, at) != *k) return std::nullopt;
    at += 2;
    if (*k == 0) break;
  }
  // The padding counts from the start of the resource, not of the file. 6 bytes of header and 32
  // of key make 38, which rounds up to 40.
  at = begin + ((at - begin + 3) & ~uint64_t(3));
  if (at + 16 > end || U32(bytes_, at) != kFixedInfoSignature) return std::nullopt;
  // Each field packs two numbers with the more significant in the high half: 0x00020005 gives 2
  // and 5.
  const uint32_t ms = U32(bytes_, at + 8), ls = U32(bytes_, at + 12);
  return PeVersion{int(ms >> 16), int(ms & 0xFFFF), int(ls >> 16), int(ls & 0xFFFF)};
}

std::optional<PeVersion> ReadPeFileVersion(std::string_view path) {
  PeFile pe;
  if (!pe.Open(path)) return std::nullopt;
  return pe.FileVersion();
}

}  // namespace plat
