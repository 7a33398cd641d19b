/*
 * Computes rotations, bounding boxes and arc lengths for paths made of cubic curves. A segment
 * runs from one point's anchor through its right handle and the next point's left handle to the
 * next anchor, with handles given as absolute positions. Bounds and length walk the path through
 * the same segment helper, so both treat the closing segment alike.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hostsim {

// Turning (20,0) by 90 degrees about (10,0) gives e = 10 and f = -10, and so the point (10,10), up
// to rounding.
Affine Affine::Rotation(double degrees, Pt centre) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double cs = std::cos(r), sn = std::sin(r);
  // Translate the centre to the origin, rotate, translate back.
  return {cs, sn, -sn, cs, centre.x - cs * centre.x + sn * centre.y, centre.y - sn * centre.x - cs * centre.y};
}

void BoxBuilder::Add(Pt p) {
  // The first point sets all four sides; otherwise the initial zeros would pull the origin into
  // the box.
  if (!has) {
    box = {p.x, p.y, p.x, p.y};
    has = true;
    return;
  }
  box.left = std::min(box.left, p.x);
  box.right = std::max(box.right, p.x);
  box.bottom = std::min(box.bottom, p.y);
  box.top = std::max(box.top, p.y);
}

void BoxBuilder::Add(const Rect& r) {
  Add(Pt{r.left, r.top});
  Add(Pt{r.right, r.bottom});
}

namespace {

double Cubic(double p0, double p1, double p2, double p3, double t) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where one coordinate of the cubic has a zero derivative.
void Extrema(double p0, double p1, double p2, double p3, std::vector<double>& ts) {
  // Coefficients of a third of the derivative, a t^2 + b t + c. For 0, 1, 1, 0 they are 0, -2 and
  // 1, so t = 0.5 and the curve peaks at 0.75, not at the handles' 1.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) ts.push_back(t);
  };
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) keep(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  const double s = std::sqrt(disc);
  keep((-b + s) / (2 * a));
  keep((-b - s) / (2 * a));
}

template <class F>
void ForEachSegment(const std::vector<PathPointData>& points, bool closed, F f) {
  const std::size_t n = points.size();
  // Written as i + 1 < n because n - 1 would wrap around for an empty path.
  for (std::size_t i = 0; i + 1 < n; ++i) f(points[i], points[i + 1]);
  if (closed && n > 1) f(points[n - 1], points[0]);
}

}  // namespace

void AddCurveBounds(BoxBuilder& box, const std::vector<PathPointData>& points, bool closed) {
  // Anchors cover the segment ends, which Extrema leaves out, and paths of a single point.
  for (const PathPointData& p : points) box.Add(p.anchor);
  ForEachSegment(points, closed, [&](const PathPointData& a, const PathPointData& b) {
    std::vector<double> ts;
    Extrema(a.anchor.x, a.right.x, b.left.x, b.anchor.x, ts);
    Extrema(a.anchor.y, a.right.y, b.left.y, b.anchor.y, ts);
    for (double t : ts)
      box.Add(Pt{Cubic(a.anchor.x, a.right.x, b.left.x, b.anchor.x, t),
                 Cubic(a.anchor.y, a.right.y, b.left.y, b.anchor.y, t)});
  });
}

double CurveLength(const std::vector<PathPointData>& points, bool closed) {
  // Five-point Gauss-Legendre on 16 pieces of each segment: far below a thousandth of a point for the
  // curves a document holds.
  static constexpr double kNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                       0.9061798459386640};
  static constexpr double kWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                         0.4786286704993665, 0.2369268850561891};
  constexpr int kPieces = 16;
  double total = 0;
  ForEachSegment(points, closed, [&](const PathPointData& a, const PathPointData& b) {
    const Pt p0 = a.anchor, p1 = a.right, p2 = b.left, p3 = b.anchor;
    // With both handles on their anchors the segment is straight, so its length is the plain
    // distance.
    if (p1 == p0 && p2 == p3) {
      total += std::hypot(p3.x - p0.x, p3.y - p0.y);
      return;
    }
    auto speed = [&](double t) {
      const double u = 1 - t;
      const double dx = 3 * (u * u * (p1.x - p0.x) + 2 * u * t * (p2.x - p1.x) + t * t * (p3.x - p2.x));
      const double dy = 3 * (u * u * (p1.y - p0.y) + 2 * u * t * (p2.y - p1.y) + t * t * (p3.y - p2.y));
      return std::hypot(dx, dy);
    };
    for (int k = 0; k < kPieces; ++k) {
      const double lo = static_cast<double>(k) / kPieces, hi = static_cast<double>(k + 1) / kPieces;
      double sum = 0;
      // Maps the nodes from -1..1 into this piece: for k = 0 the middle node falls at t = 0.03125.
      // Half the piece's width then scales the sum.
      for (int i = 0; i < 5; ++i) sum += kWeights[i] * speed((lo + hi) / 2 + (hi - lo) / 2 * kNodes[i]);
      total += sum * (hi - lo) / 2;
    }
  });
  return total;
}

}  // namespace hostsim
