// The series package reader on arbitrary bytes. A package it accepts holds only values the
// catalogue can store, is written back in a form that reads back to the same bytes, and merges into
// a catalogue with every stone on a new colour and size and every picture inside the picture folder.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "ColorPictures.h"
#include "GM2Exchange.h"
#include "GM2LibClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TPackageRead read = ReadSeriesPackage(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.Package) {
    if (read.Error.empty()) std::abort();
    return 0;
  }
  const TSeriesPackage& p = *read.Package;
  for (const TOneSize& s : p.Sizes)
    if (!(s.D > 0) || !IsStorableDiameter(s.D)) std::abort();
  for (const TOneStone& s : p.Stones)
    if (!(s.Price >= 0) || !IsStorablePrice(s.Price)) std::abort();

  const std::string written = SeriesPackageBytes(p);
  const TPackageRead again = ReadSeriesPackage(written);
  if (!again.Package || again.Skipped != 0 || SeriesPackageBytes(*again.Package) != written) std::abort();

  TGlimraLib lib;
  lib.AddSeries({kMainSeriesID, "Main", kSeriesCircle});
  const std::optional<TPackageMerge> merge = MergeSeriesPackage(lib, p);
  if (!merge) return 0;
  std::set<int32_t> sizes, colors;
  for (int32_t i = 0; i < lib.SizesCount(); ++i) sizes.insert(lib.GetSize(i).ID);
  for (int32_t i = 0; i < lib.ColorsCount(); ++i) colors.insert(lib.GetColor(i).ID);
  if (lib.StonesCount() + merge->StonesSkipped != static_cast<int32_t>(p.Stones.size())) std::abort();
  for (int32_t i = 0; i < lib.StonesCount(); ++i) {
    const TOneStone s = lib.GetStone(i);
    if (s.SeriesID != merge->SeriesID || !sizes.count(s.SizesID) || !colors.count(s.ColorsID)) std::abort();
  }
  for (const TPackagePicture& picture : merge->Pictures) {
    if (picture.Path.rfind(PictureFolder, 0) != 0 || !picture.Bytes) std::abort();
    if (UserPicturePath(picture.Path.substr(PictureFolder.size())) != picture.Path) std::abort();
  }
  return 0;
}
