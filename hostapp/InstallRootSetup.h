#pragma once
// The install root as the module finds it on a machine where the suite is installed: the resource
// library in c:\Mivo\lib. On first run the runner puts the project's sample library there.

#include <string>

namespace hostapp {

// The resource library's module path.
inline constexpr const char* kResourceLibraryPath = "c:\\Mivo\\lib\\GM.dll";

// When the install root has no resource library, copies `sampleLibrary` there (a temporary file and
// a rename, so no half-written library is ever left). Returns what it did for the status bar, or
// why it could not, starting with "Cannot"; empty when a library was there already.
std::string PrepareInstallRoot(const std::string& sampleLibrary);

// The sample library the build made, empty when the build named none.
std::string SampleLibraryPath();
// The folder of the sample drawings and the sample job, empty when the build named none.
std::string SamplesFolder();

}  // namespace hostapp
