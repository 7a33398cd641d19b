// The PE resource reader on a small library built from data/pe-fixture.rc, on the same image turned
// into a 64-bit one, and on damaged copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FileUtil.h"
#include "PeFile.h"
#include "TestSupport.h"

namespace {

std::string Fixture() {
  std::string bytes;
  const char* dir = std::getenv("MIVO_TEST_DATA");
  EXPECT_TRUE(dir && plat::ReadWholeFile(std::string(dir) + "/pe-fixture.dll", bytes));
  return bytes;
}

uint32_t Get32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void Put32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put16(std::string& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

std::string U64(uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// Rewrites a PE32 image's optional header in the PE32+ layout: the image base and the four stack and
// heap sizes grow to 64 bits and the base of data goes; everything after moves 16 bytes down into the
// header padding. Sections keep their file offsets, so the resources stay where they were.
std::string ToPe32Plus(const std::string& pe32) {
  if (pe32.size() < 0x40) return {};
  const size_t pe = Get32(pe32, 0x3C);
  const size_t opt = pe + 24;
  uint16_t optSize;
  std::memcpy(&optSize, pe32.data() + pe + 20, 2);
  const uint16_t sections = static_cast<uint16_t>(static_cast<unsigned char>(pe32[pe + 6]) |
                                                  static_cast<unsigned char>(pe32[pe + 7]) << 8);
  std::string o = pe32.substr(opt, optSize);
  std::string plus = o.substr(0, 24) + U64(Get32(o, 28)) + o.substr(32, 40);
  for (size_t at = 72; at < 88; at += 4) plus += U64(Get32(o, at));
  plus += o.substr(88);
  std::string out = pe32.substr(0, opt) + plus + pe32.substr(opt + optSize, size_t(sections) * 40);
  EXPECT_LE(out.size(), Get32(pe32, opt + 60)) << "no room in the header padding";
  out += pe32.substr(out.size());
  Put16(out, opt, 0x20B);
  Put16(out, pe + 20, static_cast<uint16_t>(optSize + 16));
  return out;
}

class PeFileImages : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string bytes = Fixture();
    if (GetParam()) bytes = ToPe32Plus(bytes);
    ASSERT_TRUE(pe.OpenBytes(bytes));
    ASSERT_EQ(pe.Error(), plat::PeError::None);
  }
  plat::PeFile pe;
};

TEST_P(PeFileImages, StringTable) {
  const struct {
    uint32_t id;
    const char* text;
    int32_t number;
  } cases[] = {
      {1, "first", -1},
      {2, "", -1},  // absent in a present block
      {15, "end of block 0", -1},
      {16, "start of block 1", -1},
      {100, "  42", 42},
      {101, "$1F", 31},
      {102, "12x", -1},
      {5000, "", -1},   // absent block
      {70000, "", -1},  // beyond the 16-bit ids
      {200, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pe.LoadLibString(c.id), c.text) << c.id;
    EXPECT_EQ(pe.LoadLibInt(c.id), c.number) << c.id;
  }
  // The loader's buffer keeps 254 of the 300 characters.
  std::string digits;
  for (int i = 0; digits.size() < 254; ++i) digits += static_cast<char>('0' + i % 10);
  EXPECT_EQ(pe.LoadLibString(300), digits);
}

TEST_P(PeFileImages, RawDataByNameWithoutCase) {
  EXPECT_EQ(pe.RawData("JpgImage_Red"), "red bytes");
  EXPECT_EQ(pe.RawData("jpgimage_RED"), "red bytes");
  EXPECT_EQ(pe.RawData("another.name"), std::string("\x01\x02\x03"));
  EXPECT_EQ(pe.RawData("Empty"), "");
  EXPECT_EQ(pe.RawData("JpgImage_Re"), std::nullopt);
  EXPECT_EQ(pe.RawData("7"), std::nullopt);  // only named resources are found by name
  EXPECT_EQ(pe.RawData(""), std::nullopt);
}

TEST_P(PeFileImages, FileVersion) { EXPECT_EQ(pe.FileVersion(), (plat::PeVersion{2, 1, 0, 15})); }

INSTANTIATE_TEST_SUITE_P(Bits, PeFileImages, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Pe32Plus" : "Pe32"; });

TEST(PeFile, OpensFilesByModulePath) {
  testing_support::TempInstallRoot root;
  root.WriteFile("lib/GM.dll", Fixture());
  plat::PeFile pe;
  ASSERT_TRUE(pe.Open("C:\\MIVO\\LIB\\gm.DLL"));
  EXPECT_EQ(pe.LoadLibString(1), "first");
  EXPECT_EQ(plat::ReadPeFileVersion("c:\\Mivo\\lib\\GM.dll"), (plat::PeVersion{2, 1, 0, 15}));

  EXPECT_FALSE(pe.Open("c:\\Mivo\\lib\\missing.dll"));
  EXPECT_EQ(pe.Error(), plat::PeError::CannotRead);
  EXPECT_FALSE(pe.IsOpen());
  EXPECT_EQ(pe.LoadLibString(1), "");
  EXPECT_EQ(pe.LoadLibInt(1), -1);
  EXPECT_EQ(pe.RawData("JpgImage_Red"), std::nullopt);
  EXPECT_EQ(pe.FileVersion(), std::nullopt);
  EXPECT_FALSE(pe.Open("c:\\Mivo\\lib"));  // a folder
  EXPECT_EQ(plat::ReadPeFileVersion("c:\\Mivo\\lib\\missing.dll"), std::nullopt);
}

TEST(PeFile, RefusesWhatIsNoImage) {
  const std::string good = Fixture();
  const size_t pe = Get32(good, 0x3C);
  std::string farHeader = good, badMagic = good, badOptional = good;
  Put32(farHeader, 0x3C, 0xFFFFFFF0u);
  badMagic[pe + 1] = 'X';
  Put16(badOptional, pe + 24, 0x107);
  const struct {
    const char* name;
    std::string bytes;
    plat::PeError error;
  } cases[] = {
      {"empty", "", plat::PeError::NotPe},
      {"text", std::string(200, 'x'), plat::PeError::NotPe},
      {"header beyond the end", farHeader, plat::PeError::NotPe},
      {"no PE signature", badMagic, plat::PeError::NotPe},
      {"unknown optional header", badOptional, plat::PeError::NotPe},
      {"cut in the section table", good.substr(0, pe + 24 + 224 + 20), plat::PeError::Damaged},
  };
  for (const auto& c : cases) {
    plat::PeFile file;
    EXPECT_FALSE(file.OpenBytes(c.bytes)) << c.name;
    EXPECT_EQ(file.Error(), c.error) << c.name;
    EXPECT_EQ(file.LoadLibString(1), "") << c.name;
  }
}

// Every cut and a sweep of byte damage over the whole image: the reader may find less, never crash,
// and a resource it still returns lies inside the file.
TEST(PeFile, DamagedCopiesNeverCrash) {
  const std::string good = Fixture();
  auto probe = [](const std::string& bytes) {
    plat::PeFile pe;
    pe.OpenBytes(bytes);
    for (uint32_t id : {1u, 15u, 16u, 100u, 200u, 300u}) (void)pe.LoadLibString(id);
    if (auto data = pe.RawData("JpgImage_Red")) {
      EXPECT_LE(data->size(), bytes.size());
    }
    (void)pe.FileVersion();
  };
  for (size_t n = 0; n <= good.size(); n += 3) probe(good.substr(0, n));
  for (size_t at = 0; at < good.size(); ++at)
    for (unsigned char v : {0x00, 0x7F, 0x80, 0xFF}) {
      std::string bad = good;
      bad[at] = static_cast<char>(v);
      probe(bad);
    }
}

// The library the build makes from resources/ is a PE image the reader understands.
TEST(PeFile, SampleLibrary) {
  plat::PeFile gm;
  ASSERT_TRUE(gm.Open(MIVO_SAMPLE_GM_DLL)) << static_cast<int>(gm.Error());
  EXPECT_EQ(gm.LoadLibInt(31000), 1);
  EXPECT_EQ(gm.LoadLibString(31001), "Hotfix Round");
  EXPECT_EQ(gm.LoadLibString(11001), "Crystal");
  EXPECT_EQ(gm.LoadLibString(12001), "JpgImage_1");
  EXPECT_TRUE(gm.RawData("jpgimage_12"));
  EXPECT_TRUE(gm.RawData("AiModel_Cap"));
  auto version = gm.FileVersion();
  ASSERT_TRUE(version);
  EXPECT_GT(version->major, 0);
}

}  // namespace
