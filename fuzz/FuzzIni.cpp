// The INI reader on arbitrary bytes, in memory: reading, looking up and rewriting must not crash, and
// what it writes must read back with the written value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::IniFile ini(plat::IniFile::InMemory{}, std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
    }
  ini.WriteString("Fuzz", "Key", "value");
  plat::IniFile again(plat::IniFile::InMemory{}, ini.Text());
  if (again.ReadString("fuzz", "key", "") != "value") std::abort();
  return 0;
}
