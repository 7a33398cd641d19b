/*
 * Pins down the behaviour of the platform layer: path mapping, INI files, number parsing, code
 * page conversion, random numbers and file writes. Tests that touch the disk run on
 * InstallRootTest, whose temporary root stands in for c:\Mivo, so they can write through module
 * paths and then check the raw bytes through the root. The others are plain tests without a
 * folder. Expected file contents are compared byte for byte, including the CRLF line ends.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CodePage.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "Paths.h"
#include "Random.h"
#include "TestSupport.h"
#include "TextUtil.h"

using namespace plat;
using testing_support::InstallRootTest;

// --- paths -------------------------------------------------------------------------------------

TEST_F(InstallRootTest, MapsModulePathsUnderTheRootIgnoringCase) {
  // Nothing exists under the root yet, so the rest of the path keeps the spelling of the request.
  EXPECT_EQ(MapPath("c:\\Mivo\\ini\\Glimra\\Conf.ini"), root.Path("ini/Glimra/Conf.ini"));
  EXPECT_EQ(MapPath("C:/MIVO"), root.Root());
  root.WriteFile("Temp/x.txt", "1");
  // An existing folder is found whatever the case of the request.
  EXPECT_EQ(MapPath("c:\\Mivo\\TEMP\\X.TXT"), root.Path("Temp/x.txt"));
  EXPECT_TRUE(FileExists("c:\\mivo\\temp\\x.txt"));
  // Paths outside c:\Mivo are not redirected: a native path passes unchanged, and another drive
  // only gets its backslashes turned into slashes.
  EXPECT_EQ(MapPath("/usr/share/x"), "/usr/share/x");
  EXPECT_EQ(MapPath("d:\\other\\f"), "d:/other/f");
}

TEST_F(InstallRootTest, CreatesTheFolderChainWithoutChangingDirectory) {
  auto cwd = std::filesystem::current_path();
  EXPECT_TRUE(CreateFolderChain("c:\\Mivo\\ini\\Glimra\\img\\user"));
  EXPECT_TRUE(DirectoryExists("c:\\Mivo\\ini\\Glimra\\img\\user"));
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  // A file in the way stops the chain.
  root.WriteFile("blocked", "x");
  // The chain cannot continue through a regular file, so the result is false.
  EXPECT_FALSE(CreateFolderChain("c:\\Mivo\\blocked\\below"));
}

// --- INI files -------------------------------------------------------------------------------

TEST_F(InstallRootTest, IniReadsWithProfileSemantics) {
  root.WriteFile("a.ini",
                 "[Form]\r\n  Left = 12 \r\nname=\"  quoted  \"\r\nsingle='x'\r\nempty=\r\nhex=$1F\r\n"
                 "bad=12a\r\n; comment=1\r\n[other]\r\nLeft=99\r\n");
  IniFile ini(root.Path("a.ini"));
  EXPECT_EQ(ini.ReadInteger("FORM", "left", 0), 12);
  // One pair of quotes is removed, and the blanks inside it survive, whereas the unquoted " 12 "
  // above is trimmed.
  EXPECT_EQ(ini.ReadString("form", "NAME", "d"), "  quoted  ");
  EXPECT_EQ(ini.ReadString("form", "single", "d"), "x");
  EXPECT_EQ(ini.ReadString("form", "empty", "d"), "");       // present but empty
  EXPECT_EQ(ini.ReadString("form", "missing", "d"), "d");    // absent
  EXPECT_EQ(ini.ReadInteger("form", "hex", 0), 31);
  // "12a" is rejected as a whole instead of being read as 12, so the caller's default comes back.
  EXPECT_EQ(ini.ReadInteger("form", "bad", 7), 7);
  EXPECT_FALSE(ini.ValueExists("form", "; comment"));
  EXPECT_EQ(ini.ReadInteger("Other", "Left", 0), 99);
  // The key list follows the order and spelling of the file, leaves out the comment line and stops
  // at the next section.
  EXPECT_EQ(ini.ReadSection("form"), (std::vector<std::string>{"Left", "name", "single", "empty", "hex", "bad"}));
}

TEST_F(InstallRootTest, IniMissingFileReadsEmptyAndWriteCreatesIt) {
  IniFile ini("c:\\Mivo\\new.ini");
  EXPECT_EQ(ini.ReadString("s", "k", "def"), "def");
  EXPECT_FALSE(ini.SectionExists("s"));
  EXPECT_TRUE(ini.WriteInteger("s", "k", -5));
  EXPECT_EQ(root.ReadFile("new.ini"), "[s]\r\nk=-5\r\n");
  // A second object has to read the file from disk, so this shows the value was stored and not
  // just held in memory.
  EXPECT_EQ(IniFile("c:\\Mivo\\new.ini").ReadInteger("S", "K", 0), -5);
}

TEST_F(InstallRootTest, IniWriteUpdatesInPlaceAndKeepsTheRest) {
  root.WriteFile("b.ini", "; top\r\n[A]\r\nKey=1\r\nOther=2\r\n\r\n[B]\r\nx=1\r\n");
  IniFile ini(root.Path("b.ini"));
  ASSERT_TRUE(ini.WriteString("a", "KEY", "new"));
  ASSERT_TRUE(ini.WriteString("a", "Third", "3"));
  ASSERT_TRUE(ini.WriteString("C", "y", "4"));
  // An existing key keeps its own spelling, Key, although KEY was asked for. A new key goes after
  // the last one of its section, before the blank line, and a new section goes to the end of the
  // file.
  EXPECT_EQ(root.ReadFile("b.ini"),
            "; top\r\n[A]\r\nKey=new\r\nOther=2\r\nThird=3\r\n\r\n[B]\r\nx=1\r\n[C]\r\ny=4\r\n");
  ASSERT_TRUE(ini.EraseSection("b"));
  ASSERT_TRUE(ini.DeleteKey("A", "other"));
  // Erasing B takes its header and keys; the blank line before it stays, because it precedes the
  // header.
  EXPECT_EQ(root.ReadFile("b.ini"), "; top\r\n[A]\r\nKey=new\r\nThird=3\r\n\r\n[C]\r\ny=4\r\n");
}

TEST_F(InstallRootTest, IniKeepsAWindows1252FileInItsCodePage) {
  root.WriteFile("c.ini", "[s]\r\nk=caf\xE9\r\n");
  IniFile ini(root.Path("c.ini"));
  // A lone E9 byte is not valid UTF-8, so the file is taken as Windows-1252 and the value is
  // handed out as UTF-8.
  EXPECT_EQ(ini.ReadString("s", "k", ""), "caf\xC3\xA9");
  ASSERT_TRUE(ini.WriteString("s", "n", "\xE2\x82\xAC"));  // the euro sign
  // The euro sign goes back as the single byte 80. Writing it as UTF-8 would leave two encodings
  // in one file.
  EXPECT_EQ(root.ReadFile("c.ini"), "[s]\r\nk=caf\xE9\r\nn=\x80\r\n");
}

TEST_F(InstallRootTest, IniWriteIntoAMissingFolderFails) {
  IniFile ini("c:\\Mivo\\nofolder\\x.ini");
  // Writing creates a missing file, but not a missing folder.
  EXPECT_FALSE(ini.WriteString("s", "k", "v"));
}

// Hex input may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is one above
// the maximum and is refused.
TEST(ParseInt32, TableOfCases) {
  struct Case { const char* text; std::optional<int32_t> value; } cases[] = {
      {"0", 0}, {" 42 ", 42}, {"-7", -7}, {"+3", 3}, {"$ff", 255}, {"0x10", 16}, {"$FFFFFFFF", -1},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
      {"", std::nullopt}, {"1.5", std::nullopt}, {"$", std::nullopt}, {"abc", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

// --- code page -------------------------------------------------------------------------------

TEST(CodePage, EveryByteRoundTrips) {
  // The string includes the zero byte and the bytes Windows-1252 leaves unassigned; these too need
  // a distinct mapping to come back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = AnsiToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToAnsi(utf8), all);
}

TEST(CodePage, KnownCharactersAndReplacements) {
  EXPECT_EQ(AnsiToUtf8("\x80\x9F\xFF"), "\xE2\x82\xAC\xC5\xB8\xC3\xBF");
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?");      // a character the page lacks
  // An invalid byte costs one question mark and the text around it survives.
  EXPECT_EQ(Utf8ToAnsi("a\xFF" "b"), "a?b");          // invalid UTF-8
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));            // overlong
  // U+FFFD in the input is valid text and must not be mistaken for a decoding failure.
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));         // a real replacement character
}

// --- random ----------------------------------------------------------------------------------

TEST(RandomGenerator, FollowsThePlatformSequence) {
  RandomGenerator g(0);
  EXPECT_EQ(g.Random(100), 0);  // seed 1: (1 * 100) >> 32
  EXPECT_EQ(g.Seed(), 1u);
  // The seed is advanced first and then scaled: 0x08088406 is 134775814, and 134775814 * 1000 /
  // 2^32 is 31.38, cut to 31.
  EXPECT_EQ(g.Random(1000), 31);  // seed 0x08088406
  EXPECT_EQ(g.Seed(), 0x08088406u);
  EXPECT_EQ(g.Random(0), 0);
  RandomGenerator a(12345), b(12345);
  for (int i = 0; i < 100; ++i) {
    int32_t v = a.Random(7);
    EXPECT_EQ(v, b.Random(7));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
  }
  double f = a.RandomFloat();
  EXPECT_GE(f, 0.0);
  EXPECT_LT(f, 1.0);
}

TEST(RandomGenerator, RandomizeUsesTheInjectedClock) {
  // The clock source belongs to the class, not to one generator, so it outlasts this test; the
  // last line leaves a constant 0 in place.
  RandomGenerator::SetClockSource([] { return 77u; });
  RandomGenerator g(1);
  g.Randomize();
  EXPECT_EQ(g.Seed(), 77u);
  RandomGenerator::SetClockSource([] { return 0u; });
}

// --- files -----------------------------------------------------------------------------------

TEST_F(InstallRootTest, AtomicWriteReplacesOrLeavesTheOldFile) {
  std::string p = root.Path("f.bin");
  // The explicit length is needed because the data starts with a zero byte, which would end a C
  // string at once.
  ASSERT_TRUE(WriteFileAtomic(p, std::string("\0\1\2", 3)));
  std::string got;
  ASSERT_TRUE(ReadWholeFile(p, got));
  EXPECT_EQ(got, std::string("\0\1\2", 3));
  EXPECT_FALSE(WriteFileAtomic(root.Path("missing/f.bin"), "x"));
  EXPECT_FALSE(std::filesystem::exists(root.Path("missing")));
}

TEST_F(InstallRootTest, IniDeferredWritesReachTheFileOnUpdate) {
  {
    // The inner scope ends the object's life before the last check, so a=3 can only reach the file
    // through the destructor.
    IniFile ini("c:\\Mivo\\d.ini", /*writeThrough=*/false);
    ini.WriteInteger("s", "a", 1);
    ini.WriteInteger("s", "b", 2);
    EXPECT_FALSE(std::filesystem::exists(root.Path("d.ini")));
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(root.ReadFile("d.ini"), "[s]\r\na=1\r\nb=2\r\n");
    ini.WriteInteger("s", "a", 3);
  }  // destruction writes what is pending
  EXPECT_EQ(root.ReadFile("d.ini"), "[s]\r\na=3\r\nb=2\r\n");
}
