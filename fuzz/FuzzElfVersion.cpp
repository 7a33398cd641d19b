// The ELF version-section reader on arbitrary bytes: every read must stay inside the image.
#include <cstdint>
#include <string_view>

#include "ModuleVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)plat::ElfFileVersion(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
