// The version of a module file: the section the build embeds in ELF files, and the version resource
// of PE files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "ModuleVersion.h"
#include "TestSupport.h"

namespace {

// Writes the low width bytes of v at offset at, lowest byte first, and grows the string when it is
// too short. Called with at equal to the size it appends: 5 in two bytes becomes 05 00.
void Put(std::string& b, size_t at, uint64_t v, size_t width) {
  if (b.size() < at + width) b.resize(at + width);
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct ElfSection {
  std::string name;
  std::string bytes;
  uint32_t type = 1;  // PROGBITS
};

// A minimal little-endian ELF image: header, the sections' bytes, the name table, the section headers.
std::string Elf(bool wide, const std::vector<ElfSection>& sections) {
  // The sizes of the file header and of one section header, fixed by the ELF format for 64-bit and
  // 32-bit files.
  const size_t headerSize = wide ? 64 : 52, entSize = wide ? 64 : 40;
  std::string b(headerSize, '\0');
  std::memcpy(b.data(), "\x7F" "ELF", 4);
  // The identification bytes: class (2 for 64-bit, 1 for 32-bit), little-endian data, format
  // version 1.
  b[4] = wide ? 2 : 1;
  b[5] = 1;
  b[6] = 1;
  // The name table starts with a zero byte, so that offset 0 is the empty name of the null
  // section. With .text first, its name is at 1 and the next at 7.
  std::string names(1, '\0');
  std::vector<size_t> nameAt, dataAt;
  for (const ElfSection& s : sections) {
    nameAt.push_back(names.size());
    names += s.name + '\0';
    dataAt.push_back(b.size());
    b += s.bytes;
  }
  const size_t namesName = names.size();
  names += std::string(".shstrtab") + '\0';
  const size_t namesAt = b.size();
  b += names;
  const size_t shoff = b.size();
  const size_t count = sections.size() + 2;  // the null section first, the name table last
  // The zero fill also serves as the null section's header, which is never written below.
  b.resize(shoff + count * entSize, '\0');
  // Fills in only name, type, offset and size of header i; the other fields stay zero. Offset and
  // size are eight bytes wide in 64-bit files and four in 32-bit ones, hence the two sets of
  // positions.
  auto header = [&](size_t i, size_t name, uint32_t type, size_t offset, size_t size) {
    size_t e = shoff + i * entSize;
    Put(b, e, name, 4);
    Put(b, e + 4, type, 4);
    Put(b, e + (wide ? 0x18 : 0x10), offset, wide ? 8 : 4);
    Put(b, e + (wide ? 0x20 : 0x14), size, wide ? 8 : 4);
  };
  for (size_t i = 0; i < sections.size(); ++i)
    header(i + 1, nameAt[i], sections[i].type, dataAt[i], sections[i].bytes.size());
  // Type 3 is a string table. The file header below points to this entry by its index, count - 1.
  header(count - 1, namesName, 3, namesAt, names.size());
  Put(b, wide ? 0x28 : 0x20, shoff, wide ? 8 : 4);
  Put(b, wide ? 0x3A : 0x2E, entSize, 2);
  Put(b, wide ? 0x3C : 0x30, count, 2);
  Put(b, wide ? 0x3E : 0x32, count - 1, 2);
  return b;
}

// Eight bytes of magic and four 16-bit numbers make 16 bytes, so the 15-byte cut in the test below
// is one short.
std::string Payload(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  std::string p = "MIVOVER1";
  for (uint16_t v : {a, b, c, d}) Put(p, p.size(), v, 2);
  return p;
}

TEST(ElfFileVersion, FindsTheVersionSection) {
  const std::vector<ElfSection> good = {{".text", "code"}, {".mivo_version", Payload(5, 1, 0, 7)}};
  EXPECT_EQ(plat::ElfFileVersion(Elf(true, good)), (plat::PeVersion{5, 1, 0, 7}));
  EXPECT_EQ(plat::ElfFileVersion(Elf(false, good)), (plat::PeVersion{5, 1, 0, 7}));

  // Each of these three images is a good one with a single header field changed: the byte order
  // mark, the offset of the section headers, and the index of the name table, 40 where there are
  // only four headers.
  std::string bigEndian = Elf(true, good);
  bigEndian[5] = 2;
  std::string farTable = Elf(true, good);
  Put(farTable, 0x28, 0xFFFFFFFFFFFF, 8);
  std::string badIndex = Elf(true, good);
  Put(badIndex, 0x3E, 40, 2);
  const struct {
    const char* name;
    std::string bytes;
  } none[] = {
      {"no version section", Elf(true, {{".text", "code"}})},
      {"another magic", Elf(true, {{".mivo_version", "MIVOVER2" + Payload(1, 2, 3, 4).substr(8)}})},
      {"too short", Elf(true, {{".mivo_version", Payload(1, 2, 3, 4).substr(0, 15)}})},
      {"a longer name", Elf(true, {{".mivo_versions", Payload(1, 2, 3, 4)}})},
      {"no bits", Elf(true, {{".mivo_version", Payload(1, 2, 3, 4), 8}})},
      {"big-endian", bigEndian},
      {"section headers past the end", farTable},
      {"name table index past the count", badIndex},
      {"truncated", Elf(true, good).substr(0, 40)},
      {"empty", ""},
      {"not ELF", "MZ not an ELF file at all, long enough to hold a header of sixty-four bytes"},
  };
  for (const auto& c : none) EXPECT_EQ(plat::ElfFileVersion(c.bytes), std::nullopt) << c.name;
}

TEST(ElfFileVersion, EveryCutOfAnImageIsSafe) {
  // The section headers come last in the image and end with the name table's own, so even a cut of
  // one byte damages the table. The loop stops before the full length, which would be readable.
  std::string image = Elf(false, {{".data", "xx"}, {".mivo_version", Payload(1, 2, 3, 4)}});
  for (size_t n = 0; n < image.size(); ++n) EXPECT_EQ(plat::ElfFileVersion(image.substr(0, n)), std::nullopt) << n;
}

TEST(ReadFileVersion, ReadsThisModulesOwnFile) {
  std::string own = plat::OwnModulePath();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(plat::ReadFileVersion(own), plat::BuildVersion());
  // Without this, a build that had no version set could pass the comparison above with zeros on
  // both sides.
  EXPECT_NE(plat::BuildVersion(), (plat::PeVersion{0, 0, 0, 0}));
}

TEST(ReadFileVersion, PeAndElfFilesByModulePath) {
  testing_support::TempInstallRoot root;
  std::string pe;
  // Needs MIVO_TEST_DATA to name the folder that holds the PE sample.
  ASSERT_TRUE(plat::ReadWholeFile(std::string(std::getenv("MIVO_TEST_DATA")) + "/pe-fixture.dll", pe));
  root.WriteFile("lib/GM.dll", pe);
  root.WriteFile("Module.so", Elf(true, {{".mivo_version", Payload(3, 0, 2, 9)}}));
  root.WriteFile("text.txt", "neither kind of file");
  // Module paths are looked up inside the temporary root, with backslashes and without regard to
  // case: module.SO finds Module.so. The kind of file is told by its content, as GM.dll is PE and
  // Module.so is ELF. Other content, a missing file and a folder give no version.
  EXPECT_EQ(plat::ReadFileVersion("c:\\Mivo\\lib\\GM.dll"), (plat::PeVersion{2, 1, 0, 15}));
  EXPECT_EQ(plat::ReadFileVersion("C:\\MIVO\\module.SO"), (plat::PeVersion{3, 0, 2, 9}));
  EXPECT_EQ(plat::ReadFileVersion("c:\\Mivo\\text.txt"), std::nullopt);
  EXPECT_EQ(plat::ReadFileVersion("c:\\Mivo\\missing.dll"), std::nullopt);
  EXPECT_EQ(plat::ReadFileVersion("c:\\Mivo\\lib"), std::nullopt);
}

}  // namespace
