// The favourites file on arbitrary bytes, against a small catalogue: only known stones become
// favourites, and what is written back reads back to the same favourites.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzInstallRoot.h"
#include "GM2LibVars.h"
#include "GM2StoneChooser.h"

namespace {

constexpr int32_t kStones = 40;

void Catalogue() {
  static const bool done = [] {
    FuzzInstallRoot();
    StonesLib = std::make_unique<TGlimraLib>();
    StonesLib->AddSeries({1, "Main", kSeriesCircle});
    StonesLib->AddSize({1, 1, "SS6", 2.0});
    StonesLib->AddColor({1, 1, "Crystal", 0xF4F4F4, ""});
    // Every third ID is left out, so that unknown IDs sit between known ones.
    for (int32_t id = 1; id <= kStones; ++id) {
      if (id % 3 == 0) continue;
      TOneStone s;
      s.ID = id;
      s.ShowInCatalog = id % 2 == 0;
      s.SeriesID = s.SizesID = s.ColorsID = 1;
      StonesLib->AddStone(s);
    }
    StonesLib->SortCatalog();
    return true;
  }();
  (void)done;
}

std::set<int32_t> Favourites() {
  std::set<int32_t> ids;
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    const TOneStone s = StonesLib->GetStone(i);
    if (s.ShowInFavorite) ids.insert(s.ID);
  }
  return ids;
}

void ClearFavourites() {
  for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
    TOneStone s = StonesLib->GetStone(i);
    s.ShowInFavorite = false;
    StonesLib->SetStone(i, s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Catalogue();
  ClearFavourites();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<int32_t> ids = ParseFavoriteBytes(bytes);
  if (ids.size() != size / 4) std::abort();
  ApplyFavoriteBytes(bytes);
  const std::set<int32_t> set = Favourites();
  for (int32_t id : set)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) std::abort();
  for (int32_t id : ids)
    if (StonesLib->IsStoneExistsByStoneID(id) && !set.count(id)) std::abort();

  const std::string written = FavoriteBytes();
  if (written.size() != 4 * set.size()) std::abort();
  ClearFavourites();
  ApplyFavoriteBytes(written);
  if (Favourites() != set || FavoriteBytes() != written) std::abort();
  return 0;
}
