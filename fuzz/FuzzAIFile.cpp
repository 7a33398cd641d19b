// ReadAIBytes on arbitrary bytes: no crash, no read past a buffer, the collection stays consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "AIFileReader.h"
#include "CollectorForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClearCollectedShapes();
  ReadAIBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (CollectedShapes.count != static_cast<int32_t>(CollectedShapes.Shape.size())) std::abort();
  for (const auto& shape : CollectedShapes.Shape)
    for (const auto& s : shape.Sbp)
      if (s.BezierCount != static_cast<int32_t>(s.Bezier.size()) || s.BezierCount < 1) std::abort();
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
  return 0;
}
