#pragma once
// An install root for fuzz targets that use the catalogue: SortCatalog works only where the resource
// library exists, and any file of that name will do. Made once per run.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline void FuzzInstallRoot() {
  static const bool done = [] {
    char templ[] = "/tmp/fuzz-root-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    std::filesystem::create_directories(std::string(templ) + "/lib");
    std::ofstream(std::string(templ) + "/lib/GM.dll") << "x";
    setenv("MIVO_ROOT", templ, 1);
    return true;
  }();
  (void)done;
}
