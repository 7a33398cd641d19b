#pragma once
// Plane geometry of the simulated host: points in points (1/72 inch), y growing upward.

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// Millimetres per point, the module's own factor, so that files in millimetres map onto the same
// points as the module's lengths.
inline constexpr double kMMPerPoint = 0.3527777777777778;

struct Pt {
  double x = 0, y = 0;
  friend bool operator==(const Pt&, const Pt&) = default;
};

// Left, top, right, bottom; top is the larger y.
struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  Pt Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt operator()(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  static Affine Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // Counter-clockwise by `degrees` about `centre`.
  static Affine Rotation(double degrees, Pt centre);
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// The map that applies `second` after `first`.
Affine Then(const Affine& first, const Affine& second);

// The host's point types.
inline constexpr int32_t kSmoothPoint = 1;
inline constexpr int32_t kCornerPoint = 2;

struct PathPointData {
  Pt anchor, left, right;  // left: the incoming handle, right: the outgoing one
  int32_t pointType = kCornerPoint;
  int32_t selected = 0;  // 2: the anchor is selected
};

// A corner point whose handles lie on its anchor.
inline PathPointData CornerPoint(double x, double y) { return {{x, y}, {x, y}, {x, y}, kCornerPoint, 0}; }

// Grows a box that starts "empty" (has = false).
struct BoxBuilder {
  Rect box;
  bool has = false;
  void Add(Pt p);
  void Add(const Rect& r);
};

// Exact bounds of the curve (not of its handles), and its arc length; a closed path includes the
// segment from the last point back to the first.
void AddCurveBounds(BoxBuilder& box, const std::vector<PathPointData>& points, bool closed);
double CurveLength(const std::vector<PathPointData>& points, bool closed);

// A coordinate as the saved files write it: at most six decimals, no trailing zeros, never "-0"; a
// value that is not finite is written as 0. Six decimals keep a point to a millionth, and a file read
// and written again gives the same text.
std::string FormatNumber(double v);

}  // namespace hostsim
