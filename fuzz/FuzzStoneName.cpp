// Object names come from any document: whatever the name reader makes of one stays within its fields,
// and a name it takes for a stone object is the one the writer gives for those fields.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "GM2StoneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const TStoneName fields = ReadStoneName(name);
  if (fields.ID < -1 || fields.ID > 0xFFFF || fields.Flags < -1 || fields.Flags > 0xFF) std::abort();
  TStoneName stone;
  if (IsStoneObjectName(name, stone)) {
    std::string upper = name;
    for (char& c : upper)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    if (StoneObjectName(stone.ID, stone.Flags) != upper) std::abort();
  }
  int32_t id = 0;
  if (IsSizedCatalogStone(name, id)) std::abort();  // no catalogue is loaded here
  return 0;
}
