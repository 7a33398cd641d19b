#pragma once
// Test helpers shared by every test executable.

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Points MIVO_ROOT at a fresh empty folder for the test and removes it afterwards,
// so c:\Mivo\... paths land in a sandbox.
class TempInstallRoot {
 public:
  TempInstallRoot();
  ~TempInstallRoot();
  TempInstallRoot(const TempInstallRoot&) = delete;
  TempInstallRoot& operator=(const TempInstallRoot&) = delete;

  const std::string& Root() const { return root_; }
  // Native path of a file under the root, e.g. Path("ini/Glimra/Conf.ini").
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes a file under the root, creating its folders.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Fixture base with a TempInstallRoot.
class InstallRootTest : public ::testing::Test {
 protected:
  TempInstallRoot root;
};

// Bytes from a hex string ("01 0A ff"); blanks are ignored.
std::string HexBytes(const std::string& hex);
std::string ToHex(const std::string& bytes);

}  // namespace testing_support
