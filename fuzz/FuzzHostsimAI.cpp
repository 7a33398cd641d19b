// The simulated host's reader of its own AI text: no crash on any input, and what it reads writes out
// and reads back the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AIText.h"
#include "Application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto app = hostsim::Application::Create();
  auto doc = app->AddDocument();
  const std::string error = hostsim::ReadAIText(std::string_view(reinterpret_cast<const char*>(data), size), *doc);
  if (!error.empty()) return 0;
  const std::string once = hostsim::WriteAIText(*doc, 8);
  auto again = app->AddDocument();
  if (!hostsim::ReadAIText(once, *again).empty()) std::abort();
  if (hostsim::WriteAIText(*again, 8) != once) std::abort();
  return 0;
}
