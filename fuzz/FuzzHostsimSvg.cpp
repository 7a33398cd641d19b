// The simulated host's SVG reader: no crash on any input, and what it reads writes out and reads
// back. The first round may settle what a file cannot hold apart (two points closer than the written
// precision merge when a subpath closes onto them); from then on writing and reading change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Application.h"
#include "Svg.h"

namespace {

std::string Round(hostsim::Application& app, const std::string& text) {
  auto doc = app.AddDocument();
  if (!hostsim::ReadSvg(text, *doc).empty()) std::abort();
  return hostsim::WriteSvg(*doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto app = hostsim::Application::Create();
  auto doc = app->AddDocument();
  const std::string error = hostsim::ReadSvg(std::string_view(reinterpret_cast<const char*>(data), size), *doc);
  if (!error.empty()) return 0;
  const std::string second = Round(*app, hostsim::WriteSvg(*doc));
  if (Round(*app, second) != second) std::abort();
  return 0;
}
