#pragma once
// User stone outlines: the .shp file that "Set shape to series" writes for a series, and reading it
// back so that the stones of a user series take that outline.
//
// The file is little-endian Int32 values without a header: the number of subpaths (1), the number of
// ordered control points of the subpath (anchor 0, its outgoing handle, the incoming handle of anchor
// 1, anchor 1, ..., the last anchor: 3k + 1 for k segments), then X and Y of each point, relative to
// the centre of the shape's box in thousandths of the normalised unit, so that the longer side of the
// box spans 10000 (-5000 to 5000). y grows upward, as in the document.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ShapeGeometry.h"

inline constexpr const char* UserShapeFolder = "c:\\Mivo\\ini\\Glimra\\shape";
inline constexpr const char* UserShapeExtension = ".shp";
// The longer side of the box in file units.
inline constexpr int32_t kOutlineSpan = 10000;

// True when Name can serve as one file name wherever the catalogue is used: not empty, no path
// separator, not "." or "..", no drive or stream colon, none of < > " | ? *, no control character,
// no trailing dot or blank (which one file system drops), and no reserved device name (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, alone or before a dot).
bool IsSafeFileNameComponent(std::string_view Name);
// The module path of the series' outline file; nothing when the name is not a safe file name.
std::optional<std::string> UserShapeFilePath(std::string_view SeriesName);

// The file for one subpath whose ordered control points and box are normalised already (the longer
// side of the box 10 units long). Coordinates are truncated toward zero and clamped to Int32.
std::string ShapeOutlineBytes(const TSbpData& Sbp, const TBoundRect& Box);

// An outline read back: the ordered control points of its subpath in file units.
struct TShapeOutline {
  std::vector<std::array<int32_t, 2>> Points;
};
// Nothing when the bytes are no outline of one subpath with at least one segment: a count that does
// not fit the length of the data, a point count other than 3k + 1, or bytes left over.
std::optional<TShapeOutline> ReadShapeOutline(std::string_view Bytes);

// The outline of a user series, from its file; nothing when the series has no readable file. The
// outline is kept per file and read again when the file changes.
std::optional<TShapeOutline> UserSeriesOutline(std::string_view SeriesName);
// Drops the kept outlines (the unit's clean-up).
void ForgetUserOutlines();

// While one lives, an outline once looked up is taken again without looking at its file: all the
// stones of one output take the outline their series had when the first of them was made, and a
// large layout does not ask the file system once per stone.
class TUserOutlineBatch {
 public:
  TUserOutlineBatch();
  ~TUserOutlineBatch();
  TUserOutlineBatch(const TUserOutlineBatch&) = delete;
  TUserOutlineBatch& operator=(const TUserOutlineBatch&) = delete;
};

// A host path point of an outline stone, in millimetres.
struct TOutlinePoint {
  double x = 0, y = 0;    // anchor
  double lx = 0, ly = 0;  // incoming handle
  double rx = 0, ry = 0;  // outgoing handle
};
// The anchors of the outline with their handles, scaled so that the longer side of the box is 2 R
// and centred on (X, Y); a last anchor that repeats the first closes the outline instead.
std::vector<TOutlinePoint> OutlinePoints(const TShapeOutline& Outline, double X, double Y, double R);
