// The PE resource reader on arbitrary bytes: every look-up must stay inside the image.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::PeFile pe;
  pe.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
  for (uint32_t id : {0u, 1u, 15u, 16u, 11000u, 11001u, 21000u, 31000u, 65535u}) {
    (void)pe.LoadLibString(id);
    (void)pe.LoadLibInt(id);
  }
  for (const char* name : {"JpgImage_1", "jpgimage_red", "Empty", "7"})
    if (auto bytes = pe.RawData(name); bytes && bytes->size() > size) std::abort();
  (void)pe.FileVersion();
  return 0;
}
