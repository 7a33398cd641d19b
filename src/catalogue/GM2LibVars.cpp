#include "GM2LibVars.h"

#include "FileUtil.h"
#include "Paths.h"

std::unique_ptr<TGlimraLib> StonesLib;

namespace {
constexpr const char* kStonesBackupPath = "c:\\Mivo\\ini\\Glimra\\Stones.bak";
}

void InitStonesLib() {
  StonesLib.reset();
  // Published only once loaded and sorted: a load that fails half way leaves no catalogue behind.
  auto lib = std::make_unique<TGlimraLib>();
  lib->LoadFromFile();
  lib->SortCatalog();
  StonesLib = std::move(lib);
  const std::string stones = plat::MapPath(CatalogFilePath(TCatalogFile::Stones));
  // A failed copy is of no consequence to the start-up; it is tried again next time.
  if (plat::FileExists(stones) && !plat::PathExists(kStonesBackupPath))
    plat::CopyFileAtomic(stones, plat::MapPath(kStonesBackupPath));
}

bool StonesLibReady() { return StonesLib && StonesLib->BuiltInLoaded(); }

void ReleaseStonesLib() { StonesLib.reset(); }
