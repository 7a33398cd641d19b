/*
 * Installs the sample library once per process and picks stones by size from the catalogue loaded
 * out of it. ChooseSampleStone loads before it searches, while SampleStoneOfDiameter expects
 * StonesLib to be filled already.
 */
#include "BenchCatalogue.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "FileUtil.h"
#include "GM2LibVars.h"
#include "GM2Vars.h"

void LoadSampleCatalogue() {
  static bool loaded = false;
  if (loaded) return;
  namespace fs = std::filesystem;
  std::string root = (fs::temp_directory_path() / "mivo-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) throw std::runtime_error("no temporary folder");
  fs::create_directories(fs::path(root) / "lib");
  if (!plat::CopyFileAtomic(MIVO_SAMPLE_GM_DLL, root + "/lib/GM.dll")) throw std::runtime_error("no sample library");
  setenv("MIVO_ROOT", root.c_str(), 1);
  InitStonesLib();
  // Set last, so that after an exception above the next call starts over with a new folder.
  loaded = true;
}

int32_t SampleStoneOfDiameter(double d) {
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    // For d = 2.0 a diameter of 2.004 matches and 2.006 does not.
    if (std::fabs(StonesLib->GetSizeByStoneID(s.ID).D - d) < 0.005) return s.ID;
  }
  return 0;
}

void ChooseSampleStone(double d) {
  LoadSampleCatalogue();
  const int32_t id = SampleStoneOfDiameter(d);
  if (id == 0) throw std::runtime_error("no sample stone of that size");
  FilterStones = TFilterStones{};
  FilterStones.Stone.push_back({id, d, d / 2, StonesLib->GetColorByStoneID(id).Color});
  FilterStones.Count = 1;
}
