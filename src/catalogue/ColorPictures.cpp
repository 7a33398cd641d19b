#include "ColorPictures.h"

#include "Paths.h"
#include "PeFile.h"

namespace {
constexpr std::string_view kLibraryPrefix = "JpgImage";
}

bool IsLibraryPictureName(std::string_view JPGName) {
  return JPGName.size() > kLibraryPrefix.size() && JPGName.substr(0, kLibraryPrefix.size()) == kLibraryPrefix;
}

std::optional<std::string> UserPicturePath(std::string_view JPGName) {
  bool named = false;
  size_t start = 0;
  for (size_t i = 0; i <= JPGName.size(); ++i) {
    if (i < JPGName.size() && JPGName[i] != '\\' && JPGName[i] != '/') {
      if (JPGName[i] == ':' || JPGName[i] == '\0') return std::nullopt;
      continue;
    }
    const std::string_view part = JPGName.substr(start, i - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") named = true;
    start = i + 1;
  }
  if (!named) return std::nullopt;
  return std::string(PictureFolder) + std::string(JPGName);
}

plat::PictureResult LoadColorPicture(std::string_view JPGName, const plat::PeFile& lib) {
  if (IsLibraryPictureName(JPGName)) {
    auto bytes = lib.RawData(JPGName);
    if (!bytes) return {std::nullopt, "no such picture in the resource library"};
    return plat::DecodeJpeg(*bytes);
  }
  auto path = UserPicturePath(JPGName);
  if (!path) return {std::nullopt, "picture name outside the picture folder"};
  if (!plat::FileExists(*path)) return {std::nullopt, "no such picture file"};
  return plat::LoadJpegFile(*path);
}
