#pragma once
// Small shapes for the geometry tests, built the way the collector builds them.

#include <initializer_list>
#include <utility>

#include "ShapeGeometry.h"

namespace fixtures {

// A node whose handles lie on its anchor.
inline TBezierNodeData Corner(double x, double y) { return TBezierNodeData{x, y, x, y, x, y, 0, 0}; }

inline TBezierNodeData Smooth(double x, double y, double inX, double inY, double outX, double outY) {
  return TBezierNodeData{x, y, inX, inY, outX, outY, 0, 0};
}

inline TSbpData Subpath(std::initializer_list<TBezierNodeData> nodes, bool closed) {
  TSbpData s;
  s.Bezier.assign(nodes);
  if (closed && !s.Bezier.empty()) s.Bezier.push_back(s.Bezier.front());
  s.BezierCount = static_cast<int32_t>(s.Bezier.size());
  s.Closed = closed;
  s.IsCurve = true;
  return s;
}

// A closed polygon of corner nodes.
inline TSbpData Polygon(std::initializer_list<std::pair<double, double>> points) {
  TSbpData s;
  for (auto [x, y] : points) s.Bezier.push_back(Corner(x, y));
  s.Bezier.push_back(s.Bezier.front());
  s.BezierCount = static_cast<int32_t>(s.Bezier.size());
  s.Closed = true;
  s.IsCurve = true;
  return s;
}

inline TOneShapeData Shape(std::initializer_list<TSbpData> subpaths) {
  TOneShapeData shape;
  shape.Sbp.assign(subpaths);
  shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
  shape.Enabled = true;
  return shape;
}

// Makes the shapes the collected selection and flattens them with the tools' settings.
inline void Collect(std::initializer_list<TOneShapeData> shapes, int32_t limit = kToolFlattenLimit) {
  CollectedShapes = TShapeData{};
  CollectedShapes.Shape.assign(shapes);
  CollectedShapes.count = static_cast<int32_t>(CollectedShapes.Shape.size());
  FlattenShapes(limit, kToolFlattenTolerance);
}

}  // namespace fixtures
