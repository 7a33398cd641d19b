// The INI reader on arbitrary bytes: reading, looking up and rewriting must not crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "FileUtil.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char templ[] = "/tmp/fuzz-ini-XXXXXX";
    int fd = mkstemp(templ);
    if (fd >= 0) close(fd);
    return std::string(templ);
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!plat::WriteFileAtomic(path, bytes)) return 0;
  plat::IniFile ini(path);
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
    }
  ini.WriteString("Fuzz", "Key", "value");
  plat::IniFile again(path);
  if (again.ReadString("fuzz", "key", "") != "value") std::abort();
  return 0;
}
