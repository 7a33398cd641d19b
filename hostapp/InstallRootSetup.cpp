/*
 * Copies a sample resource library to the place where the module looks for one, unless a library
 * is there already, and returns the outcome as text; the other two functions hand out paths set by
 * build macros.
 */
#include "InstallRootSetup.h"

#include "FileUtil.h"
#include "Paths.h"

namespace hostapp {

std::string PrepareInstallRoot(const std::string& sampleLibrary) {
  if (plat::FileExists(kResourceLibraryPath)) return {};
  if (sampleLibrary.empty() || !plat::FileExists(sampleLibrary))
    return "Cannot prepare the install root: the sample resource library " +
           (sampleLibrary.empty() ? std::string("was not built") : sampleLibrary + " does not exist");
  const std::string target = plat::MapPath(kResourceLibraryPath);
  // The folder must exist before the copy, and a failure of either step gives the same message.
  if (!plat::CreateFolderChain(plat::MapPath("c:\\Mivo\\lib")) || !plat::CopyFileAtomic(sampleLibrary, target))
    return "Cannot copy the sample resource library to " + target;
  return "Installed the sample resource library as " + target;
}

std::string SampleLibraryPath() {
#ifdef MIVO_SAMPLE_GM_DLL
  return MIVO_SAMPLE_GM_DLL;
#else
  return {};
#endif
}

std::string SamplesFolder() {
#ifdef MIVO_SAMPLES_DIR
  return MIVO_SAMPLES_DIR;
#else
  return {};
#endif
}

}  // namespace hostapp
