#include "GM2LibVars.h"

#include "FileUtil.h"
#include "Paths.h"

std::unique_ptr<TGlimraLib> StonesLib;

namespace {
constexpr const char* kStonesBackupPath = "c:\\Mivo\\ini\\Glimra\\Stones.bak";
}

void InitStonesLib() {
  StonesLib = std::make_unique<TGlimraLib>();
  StonesLib->LoadFromFile();
  StonesLib->SortCatalog();
  const std::string stones = plat::MapPath(CatalogFilePath(TCatalogFile::Stones));
  // A failed copy is of no consequence to the start-up; it is tried again next time.
  if (plat::FileExists(stones) && !plat::PathExists(kStonesBackupPath))
    plat::CopyFileAtomic(stones, plat::MapPath(kStonesBackupPath));
}

void ReleaseStonesLib() { StonesLib.reset(); }
