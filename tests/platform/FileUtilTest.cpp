// The rules of the atomic write and the staged set, and reads that fail instead of throwing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "FileUtil.h"
#include "IniFile.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace plat;
using testing_support::InstallRootTest;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST_F(InstallRootTest, AtomicWriteKeepsPermissionsAndFollowsLinks) {
  const std::string file = root.Path("f.ini");
  root.WriteFile("f.ini", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomic(file, "new"));
  EXPECT_EQ(root.ReadFile("f.ini"), "new");
  EXPECT_EQ(ModeOf(file), 0640u);

  // The link stays a link; the file it names gets the bytes, even through a relative chain.
  root.WriteFile("real/target.ini", "old");
  fs::create_symlink("real/target.ini", root.Path("hop.ini"));
  fs::create_symlink("hop.ini", root.Path("link.ini"));
  ASSERT_TRUE(WriteFileAtomic(root.Path("link.ini"), "through"));
  EXPECT_TRUE(fs::is_symlink(root.Path("link.ini")));
  EXPECT_TRUE(fs::is_symlink(root.Path("hop.ini")));
  EXPECT_EQ(root.ReadFile("real/target.ini"), "through");
  EXPECT_EQ(Names(root.Path("real")), std::vector<std::string>{"target.ini"});

  // A loop of links is no file to write.
  fs::create_symlink("loop2", root.Path("loop1"));
  fs::create_symlink("loop1", root.Path("loop2"));
  WriteError why = WriteError::None;
  EXPECT_FALSE(WriteFileAtomic(root.Path("loop1"), "x", &why));
  EXPECT_EQ(why, WriteError::Failed);
}

TEST_F(InstallRootTest, AtomicWriteRefusesReadOnlyFilesAndSaysWhy) {
  const std::string file = root.Path("ro.cat");
  root.WriteFile("ro.cat", "keep");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  WriteError why = WriteError::None;
  EXPECT_TRUE(IsReadOnlyFile(file));
  EXPECT_FALSE(WriteFileAtomic(file, "lost", &why));  // refused even where the user could (root)
  EXPECT_EQ(why, WriteError::ReadOnly);
  EXPECT_EQ(root.ReadFile("ro.cat"), "keep");

  fs::create_directory(root.Path("dir.cat"));
  EXPECT_FALSE(WriteFileAtomic(root.Path("dir.cat"), "x", &why));
  EXPECT_EQ(why, WriteError::Failed);
  EXPECT_FALSE(IsReadOnlyFile(root.Path("dir.cat")));
  EXPECT_EQ(Names(root.Root()), (std::vector<std::string>{"dir.cat", "ro.cat"}));
}

// A temporary left behind by a crashed save, under the old fixed name, must not block the next one.
TEST_F(InstallRootTest, StaleTemporaryNeverBlocksASave) {
  fs::create_directory(root.Path("Conf.ini.tmp~"));
  root.WriteFile("Conf.ini.tmp~1", "stale");
  ASSERT_TRUE(WriteFileAtomic(root.Path("Conf.ini"), "fresh"));
  EXPECT_EQ(root.ReadFile("Conf.ini"), "fresh");
  EXPECT_EQ(Names(root.Root()), (std::vector<std::string>{"Conf.ini", "Conf.ini.tmp~", "Conf.ini.tmp~1"}));
}

TEST_F(InstallRootTest, StagedSetChangesNothingUntilEveryFileIsStaged) {
  root.WriteFile("a", "a1");
  root.WriteFile("c", "c1");
  fs::create_directory(root.Path("b"));
  {
    StagedWrite set;
    EXPECT_TRUE(set.Stage(root.Path("a"), "a2"));
    EXPECT_FALSE(set.Stage(root.Path("b"), "b2"));
  }  // dropped: the staged temporary goes with it
  EXPECT_EQ(root.ReadFile("a"), "a1");
  EXPECT_EQ(Names(root.Root()), (std::vector<std::string>{"a", "b", "c"}));

  StagedWrite set;
  ASSERT_TRUE(set.Stage(root.Path("a"), "a2"));
  ASSERT_TRUE(set.Stage(root.Path("c"), "c2"));
  EXPECT_EQ(root.ReadFile("a"), "a1");
  ASSERT_TRUE(set.Commit());
  EXPECT_EQ(root.ReadFile("a"), "a2");
  EXPECT_EQ(root.ReadFile("c"), "c2");
  EXPECT_EQ(Names(root.Root()), (std::vector<std::string>{"a", "b", "c"}));
}

// A folder in place of the file: the read fails, it does not throw, and an INI file reads as empty
// and refuses to be written over.
TEST_F(InstallRootTest, UnreadableFilesReadAsEmptyAndAreNeverWritten) {
  fs::create_directories(root.Path("Conf.ini/inside"));
  std::string bytes = "untouched";
  EXPECT_FALSE(ReadWholeFile(root.Path("Conf.ini"), bytes));
  EXPECT_EQ(bytes, "untouched");

  IniFile ini(root.Path("Conf.ini"));
  EXPECT_TRUE(ini.Unreadable());
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.ReadInteger("Form", "Left", 7), 7);
  EXPECT_FALSE(ini.WriteInteger("Form", "Left", 1));
  EXPECT_TRUE(fs::is_directory(root.Path("Conf.ini/inside")));
  EXPECT_FALSE(IniFile(root.Path("missing.ini")).Unreadable());
}

TEST(IniInMemory, ReadsAndWritesNothingButItsBytes) {
  IniFile ini(IniFile::InMemory{}, "\xEF\xBB\xBF[A]\r\nx = 1\r\n; note\r\n");
  EXPECT_EQ(ini.ReadInteger("a", "X", 0), 1);
  EXPECT_TRUE(ini.WriteString("A", "y", "2"));
  EXPECT_FALSE(ini.UpdateFile());  // there is no file to write
  EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[A]\r\nx = 1\r\n; note\r\ny=2\r\n");
  EXPECT_FALSE(ini.Unreadable());
}

}  // namespace
