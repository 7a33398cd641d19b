/*
 * Turns a colour's picture name into pixels. The name is first sorted by its prefix: a library
 * name is looked up as raw data in an open PE file, while any other is checked component by
 * component and joined to the picture folder before the disk is touched. A failure travels as a
 * result with a reason as far as ColorPictureImage, and the swatch builder just skips a null
 * image. Comparing names works on the text alone and opens no file.
 */
#include "ColorPictures.h"

#include <QPainter>

#include "GM2LibVars.h"
#include "Paths.h"
#include "PeFile.h"
#include "PictureImage.h"
#include "TextUtil.h"

namespace {
constexpr std::string_view kLibraryPrefix = "JpgImage";
}

bool IsLibraryPictureName(std::string_view JPGName) {
  return JPGName.size() > kLibraryPrefix.size() && JPGName.substr(0, kLibraryPrefix.size()) == kLibraryPrefix;
}

std::optional<std::string> UserPicturePath(std::string_view JPGName) {
  std::string_view part;
  size_t start = 0;
  // Runs one step past the last character so that the end of the name closes a component just as a
  // separator does. For "Red\Blue.jpg" part is "Red" at i = 3 and "Blue.jpg" at i = 12, which is
  // the one left for the test after the loop.
  for (size_t i = 0; i <= JPGName.size(); ++i) {
    if (i < JPGName.size() && JPGName[i] != '\\' && JPGName[i] != '/') {
      if (JPGName[i] == ':' || JPGName[i] == '\0') return std::nullopt;
      continue;
    }
    part = JPGName.substr(start, i - start);
    if (part == "..") return std::nullopt;
    start = i + 1;
  }
  // The last component is the file: a name ending in a separator names a folder.
  if (part.empty() || part == ".") return std::nullopt;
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

QImage ColorPictureImage(std::string_view JPGName, const plat::PeFile& Lib) {
  return PictureImage(LoadColorPicture(JPGName, Lib));
}

std::string NormalPictureName(std::string_view JPGName) {
  // The prefix test is exact in case, so a library name stays as written while "jpgimage1" is
  // folded like a user name.
  if (IsLibraryPictureName(JPGName)) return std::string(JPGName);
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i <= JPGName.size(); ++i) {
    if (i < JPGName.size() && JPGName[i] != '\\' && JPGName[i] != '/') continue;
    const std::string_view part = JPGName.substr(start, i - start);
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '\\';
      out += plat::ToLowerAscii(part);
    }
    start = i + 1;
  }
  return out;
}

bool SamePictureName(std::string_view A, std::string_view B) { return NormalPictureName(A) == NormalPictureName(B); }

std::vector<QPixmap> BuildColorSwatchImages(QSize Size, bool Outlined) {
  std::vector<QPixmap> swatches;
  if (!StonesLib) return swatches;
  plat::PeFile lib;
  lib.Open(LibraryDllPath);  // without the library its pictures are missing, nothing else
  for (int32_t i = 0; i < StonesLib->ColorsCount(); ++i) {
    QImage swatch(Size, QImage::Format_RGB32);
    swatch.fill(Qt::white);
    QPainter p(&swatch);
    if (Outlined) {
      p.setPen(Qt::black);
      p.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
    }
    const QImage picture = ColorPictureImage(StonesLib->GetColor(i).JPGName, lib);
    if (!picture.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRect(QPoint(0, 0), Size), picture);
    }
    // Painting has to end before the image is converted and goes out of scope.
    p.end();
    swatches.push_back(QPixmap::fromImage(swatch));
  }
  return swatches;
}
