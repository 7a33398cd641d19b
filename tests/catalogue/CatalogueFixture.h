#pragma once
// A sandboxed install root for catalogue tests, with the sample resource library at hand and the
// module's dialogs answered and recorded.

#include <string>

#include "FileUtil.h"
#include "GM2LibClass.h"
#include "MivoDialogs.h"
#include "TestSupport.h"

namespace catalogue_test {

inline std::string SampleLibraryBytes() {
  std::string bytes;
  EXPECT_TRUE(plat::ReadWholeFile(MIVO_SAMPLE_GM_DLL, bytes));
  return bytes;
}

inline std::string CatName(TCatalogFile file) {
  return CatalogFilePath(file).substr(CatalogFolder.size());
}

class CatalogueTest : public testing_support::InstallRootTest {
 protected:
  void InstallLibrary(const std::string& bytes = SampleLibraryBytes()) { root.WriteFile("lib/GM.dll", bytes); }
  void WriteCat(TCatalogFile file, const std::string& bytes) { root.WriteFile("ini/Glimra/" + CatName(file), bytes); }
  std::string ReadCat(TCatalogFile file) { return root.ReadFile("ini/Glimra/" + CatName(file)); }
  std::string CatPath(TCatalogFile file) { return root.Path("ini/Glimra/" + CatName(file)); }

  DialogResponder dialogs;
};

}  // namespace catalogue_test
