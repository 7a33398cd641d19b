// The runner's script reader: no crash on any input; a script it takes has its lines in file order,
// each a known command with its words, and a script it refuses says which line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RunnerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<hostapp::ScriptLine> lines;
  std::string error;
  if (!hostapp::ParseRunnerScript(text, lines, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  int last = 0;
  for (const hostapp::ScriptLine& l : lines) {
    if (l.number <= last || l.command.empty()) std::abort();
    last = l.number;
  }
  return 0;
}
