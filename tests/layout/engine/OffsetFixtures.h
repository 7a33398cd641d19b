#pragma once
// Shapes for the offset engine's tests: flattened polygons built directly (any coordinates, no
// fixed-point rounding), and the helpers that read results.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "OffsetCurveMaker.h"
#include "ShapeGeometry.h"

namespace offset_fixtures {

using Points = std::vector<std::pair<double, double>>;

// A closed flattened subpath: the points, then the first again; box, IsCurve and IsOutside set as the
// collector and FlattenShapes leave them.
inline TSbpData Closed(const Points& pts, bool outside = true) {
  TSbpData s;
  s.IsCurve = true;
  s.Closed = true;
  s.IsOutside = outside;
  s.BoundBox = TBoundRect::Empty();
  Points all = pts;
  if (!all.empty()) all.push_back(all.front());
  for (auto [x, y] : all) {
    TNodeData n;
    n.X = x;
    n.Y = y;
    s.Node.push_back(n);
    s.BoundBox.Grow(x, y);
  }
  s.NodeCount = static_cast<int32_t>(s.Node.size());
  return s;
}

// The same without the repeated first node.
inline TSbpData Open(const Points& pts) {
  TSbpData s = Closed(pts);
  s.Closed = false;
  if (!s.Node.empty()) s.Node.pop_back();
  s.NodeCount = static_cast<int32_t>(s.Node.size());
  return s;
}

inline TOneShapeData ShapeOf(std::vector<TSbpData> subpaths) {
  TOneShapeData shape;
  shape.Sbp = std::move(subpaths);
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
  return shape;
}

inline Points Square(double x0, double y0, double size) {
  return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// n points on a circle, counter-clockwise from angle 0.
inline Points Circle(int n, double r, double cx = 0, double cy = 0) {
  Points p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return p;
}

// n points alternating between the outer and the inner radius: n / 2 spikes.
inline Points Star(int n, double outer, double inner) {
  Points p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double r = i % 2 == 0 ? outer : inner;
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

inline TOneShapeData Offset(TOneShapeData shape, double d) {
  TOneShapeData result;
  OffsetShape(shape, result, d);
  return result;
}

// The loop's vertices without the closing copy.
inline Points Vertices(const TSbpData& sbp) {
  Points p;
  for (int32_t i = 0; i + 1 < sbp.NodeCount; ++i) p.emplace_back(sbp.Node[i].X, sbp.Node[i].Y);
  return p;
}

// Usual signed area (positive counter-clockwise, y up) of the stored polygon.
inline double SignedArea(const TSbpData& sbp) {
  double a = 0;
  for (int32_t i = 0; i + 1 < sbp.NodeCount; ++i)
    a += sbp.Node[i].X * sbp.Node[i + 1].Y - sbp.Node[i + 1].X * sbp.Node[i].Y;
  return a / 2;
}

// The area the result covers: outer loops run clockwise, holes counter-clockwise.
inline double CoveredArea(const TOneShapeData& shape) {
  double a = 0;
  for (const TSbpData& s : shape.Sbp) a -= SignedArea(s);
  return a;
}

}  // namespace offset_fixtures
