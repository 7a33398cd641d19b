// The built-in catalogue from a resource library on arbitrary bytes: whatever the string table
// promises, the catalogue stays within its caps, and every stone it makes looks up its own parts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GM2LibClass.h"
#include "PeFile.h"

namespace {

// SortCatalog works only where the resource library exists; any file of that name will do here.
void FakeInstallRoot() {
  static const bool done = [] {
    char templ[] = "/tmp/fuzz-library-XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    std::filesystem::create_directories(std::string(templ) + "/lib");
    std::ofstream(std::string(templ) + "/lib/GM.dll") << "x";
    setenv("MIVO_ROOT", templ, 1);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeInstallRoot();
  plat::PeFile pe;
  if (!pe.OpenBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  TGlimraLib lib;
  lib.LoadBuiltInCatalog(pe);
  if (lib.StonesCount() > kMaxBuiltInStones) std::abort();
  if (lib.SeriesCount() > 1000 || lib.SizesCount() > 1000 || lib.ColorsCount() > 1000) std::abort();
  for (int32_t i = 0; i < lib.SizesCount(); ++i)
    if (!IsStorableDiameter(lib.GetSize(i).D)) std::abort();
  lib.SortCatalog();
  for (int32_t i = 0; i < lib.StonesCount(); ++i) {
    const int32_t id = lib.GetStone(i).ID;
    if (lib.IsStoneExistsByStoneID(id) && lib.GetStonebyID(id).ID != id) std::abort();
  }
  // What the catalogue holds can be saved.
  for (TCatalogFile file : kCatalogFiles) (void)lib.CatalogBytes(file);
  return 0;
}
