// The statistics count names from any document: one name a line. Whatever the names, the rows are in
// strictly ascending ID, every counted stone is in exactly one row, and only stone names count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "GM2StatForm.h"
#include "GM2StoneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TShapeData shapes;
  int32_t stones = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    TOneShapeData shape;
    shape.Name = text.substr(start, end - start);
    TStoneName fields;
    if (IsStoneObjectName(shape.Name, fields)) ++stones;
    shapes.Shape.push_back(shape);
    start = end + 1;
  }
  shapes.count = static_cast<int32_t>(shapes.Shape.size());
  CountStoneStatistics(shapes);
  if (StatTotal != stones) std::abort();
  int64_t counted = 0;
  for (size_t i = 0; i < StatList.size(); ++i) {
    if (i > 0 && StatList[i - 1].ID >= StatList[i].ID) std::abort();
    if (StatList[i].Count < 1 || StatList[i].Price != 0) std::abort();  // no catalogue: every price is 0
    counted += StatList[i].Count;
  }
  if (counted != StatTotal) std::abort();
  return 0;
}
