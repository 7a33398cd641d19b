// The built-in catalogue from a resource library on arbitrary bytes: whatever the string table
// promises, the catalogue stays within its caps, and every stone it makes looks up its own parts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInstallRoot.h"
#include "GM2LibClass.h"
#include "PeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstallRoot();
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
