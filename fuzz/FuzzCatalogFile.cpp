// One catalogue file reader (chosen by CATALOG_FILE) on arbitrary bytes. What it reads must be
// written back in a form that reads back to the same bytes, and every ID must look up safely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInstallRoot.h"
#include "GM2LibClass.h"

namespace {

TGlimraLib& WithMainSeries(TGlimraLib& lib) {
  lib.AddSeries({1, "Main", kSeriesCircle});
  return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstallRoot();
  const auto file = static_cast<TCatalogFile>(CATALOG_FILE);
  TGlimraLib lib;
  WithMainSeries(lib).ReadCatalogBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = lib.CatalogBytes(file);
  TGlimraLib back;
  if (!WithMainSeries(back).ReadCatalogBytes(file, written) || back.CatalogBytes(file) != written) std::abort();

  lib.SortCatalog();
  for (int32_t i = 0; i < lib.StonesCount(); ++i) {
    const int32_t id = lib.GetStone(i).ID;
    if (lib.IsStoneExistsByStoneID(id) && lib.GetStonebyID(id).ID != id) std::abort();
  }
  for (int32_t i = 0; i < lib.ColorsCount(); ++i) {
    const TOneColor c = lib.GetColor(i);
    if (c.ID >= 0 && c.ID <= lib.ColorsListMaxID() && lib.GetColorByID(c.ID).ID != c.ID) std::abort();
  }
  return 0;
}
