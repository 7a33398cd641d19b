#pragma once
// Colour pictures: a JPGName that begins with JpgImage names a JPEG resource of the resource
// library; any other names a JPEG file under the user's picture folder. Every reader of colour
// pictures goes through here, so a name from a file or a package can never point outside the folder.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GM2Types.h"
#include "Picture.h"

namespace plat {
class PeFile;
}

// A colour of the module (0x00BBGGRR) on screen, and a screen pixel as such a colour.
inline QColor ColorRefColor(int32_t Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }
inline int32_t ColorRefOf(QRgb Pixel) { return qRed(Pixel) | qGreen(Pixel) << 8 | qBlue(Pixel) << 16; }

inline constexpr std::string_view PictureFolder = "c:\\Mivo\\ini\\Glimra\\img\\";

// Longer than eight characters and beginning with exactly "JpgImage".
bool IsLibraryPictureName(std::string_view JPGName);

// The module path of a user picture: the picture folder followed by the name, repeated backslashes
// counting as one (the stored form, "\Blue.jpg" or "Red\\Blue.jpg", stays as it is). Nothing when the
// name would leave the folder or names no file: a ".." component, a drive or stream colon, a NUL, or
// an empty or "." last component.
std::optional<std::string> UserPicturePath(std::string_view JPGName);

// The colour's picture, from the open library for library names, else from the user's file.
plat::PictureResult LoadColorPicture(std::string_view JPGName, const plat::PeFile& lib);
// The same as an image; a null image when there is none that can be read.
QImage ColorPictureImage(std::string_view JPGName, const plat::PeFile& Lib);

// A user picture name in the form it is compared in: separators of either kind, repeated or leading,
// count as one, "." components drop out, and letters compare without regard to case, as the picture
// folder's files are matched. "\Red\\Blue.jpg" and "red\blue.JPG" name one file.
std::string NormalPictureName(std::string_view JPGName);
// Whether two picture names name the same picture.
bool SamePictureName(std::string_view A, std::string_view B);

// One swatch of Size per colour of StonesLib, in colour-list order: white (with a black outline when
// Outlined), the colour's picture stretched over the whole of it. A picture that cannot be read, or a
// resource library that cannot be opened, leaves the swatch as it is: never a reason to fail.
std::vector<QPixmap> BuildColorSwatchImages(QSize Size, bool Outlined = false);
