#include "OffsetCurveIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Rounding bounds are taken this many times larger than what the arithmetic can lose.
constexpr double kRoundingCover = 16;
// NearBoth lets u stray a hundredth of the tolerance beyond [0, 1]; the margin takes twice that.
constexpr double kStray = 2.2 * kOffsetParallelTolerance / 100;
// A node whose items' boxes cover its box this many times over gets a frame.
constexpr double kDenseCover = 2;

}  // namespace

OffsetLineIndex::OffsetLineIndex(std::vector<TRectDbl> boxes, std::vector<std::array<double, 2>> points,
                                 int32_t stride, std::vector<int32_t> ids)
    : boxes_(std::move(boxes)), ids_(std::move(ids)), points_(std::move(points)), stride_(stride) {
  std::vector<TBoundRect> bounds(boxes_.size());
  for (size_t k = 0; k < boxes_.size(); ++k) bounds[k] = TBoundRect{boxes_[k].L, boxes_[k].R, boxes_[k].B, boxes_[k].T};
  tree_ = TBoxTree(std::move(bounds));
  frames_.resize(static_cast<size_t>(tree_.NodeCount()));
  framed_.assign(frames_.size(), false);
  // The items' box areas summed per node, children before parents.
  std::vector<double> covered(frames_.size(), 0);
  dense_.assign(frames_.size(), false);
  for (int32_t node = tree_.NodeCount() - 1; node >= 0; --node) {
    const int32_t child = tree_.NodeChild(node);
    if (child < 0) {
      for (const int32_t k : tree_.NodeItems(node)) covered[node] += (boxes_[k].R - boxes_[k].L) * (boxes_[k].T - boxes_[k].B);
    } else {
      covered[node] = covered[child] + covered[child + 1];
    }
    const TBoundRect& b = tree_.NodeBox(node);
    dense_[node] = covered[node] > kDenseCover * ((b.Right - b.Left) * (b.Top - b.Bottom));
  }
}

const OffsetLineIndex::Frame& OffsetLineIndex::FrameOf(int32_t node) const {
  Frame& f = frames_[node];
  if (framed_[node]) return f;
  framed_[node] = true;
  const TBoundRect& box = tree_.NodeBox(node);
  f.ox = box.Left * 0.5 + box.Right * 0.5;
  f.oy = box.Bottom * 0.5 + box.Top * 0.5;
  auto forPoints = [&](auto&& use) {
    for (const int32_t k : tree_.NodeItems(node))
      for (int32_t p = 0; p < stride_; ++p) {
        const std::array<double, 2>& pt = points_[static_cast<size_t>(k) * stride_ + p];
        use(pt[0] - f.ox, pt[1] - f.oy);
      }
  };
  // The principal axis of the points: a node of nearly parallel edges gets a thin frame along them.
  double n = 0, mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
  forPoints([&](double dx, double dy) {
    n += 1;
    mx += dx;
    my += dy;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  });
  mx /= n;
  my /= n;
  const double a = 0.5 * std::atan2(2 * (sxy / n - mx * my), (sxx / n - mx * mx) - (syy / n - my * my));
  f.ux = std::cos(a);
  f.uy = std::sin(a);
  f.smin = f.nmin = std::numeric_limits<double>::infinity();
  f.smax = f.nmax = -std::numeric_limits<double>::infinity();
  forPoints([&](double dx, double dy) {
    const double s = f.ux * dx + f.uy * dy, q = f.ux * dy - f.uy * dx;
    f.smin = std::min(f.smin, s);
    f.smax = std::max(f.smax, s);
    f.nmin = std::min(f.nmin, q);
    f.nmax = std::max(f.nmax, q);
    f.extent = std::max(f.extent, std::fabs(dx) + std::fabs(dy));
  });
  // The projections lose at most a few units in the last place of the extent.
  const double widen = 4 * kEps * f.extent;
  f.smin -= widen;
  f.smax += widen;
  f.nmin -= widen;
  f.nmax += widen;
  f.usable = std::isfinite(f.smin) && std::isfinite(f.smax) && std::isfinite(f.nmin) && std::isfinite(f.nmax) &&
             std::isfinite(f.ox) && std::isfinite(f.oy) && f.extent < kOffsetOverflowScale;
  return f;
}

bool OffsetLineIndex::Clear(int32_t node, const TBoundRect& box, const OffsetLine& line) const {
  if (!dense_[node]) return false;
  const Frame& f = FrameOf(node);
  if (!f.usable) return false;
  // c(X) = cross(r, X - start) = v . (X - start) with v = (-ry, rx), split at the frame's origin.
  const double vx = -line.ry, vy = line.rx;
  const double along = vx * f.ux + vy * f.uy, across = vy * f.ux - vx * f.uy;
  const double hi = (along > 0 ? along * f.smax : along * f.smin) + (across > 0 ? across * f.nmax : across * f.nmin);
  const double lo = (along > 0 ? along * f.smin : along * f.smax) + (across > 0 ? across * f.nmin : across * f.nmax);
  const double off = vx * (f.ox - line.x1) + vy * (f.oy - line.y1);
  const double cmax = hi + off, cmin = lo + off;
  if (!(cmin > 0 || cmax < 0)) return false;  // the line passes through the frame
  const double r1 = std::fabs(line.rx) + std::fabs(line.ry);
  const double reach = std::max(std::fabs(line.x1 - box.Left), std::fabs(line.x1 - box.Right)) +
                       std::max(std::fabs(line.y1 - box.Bottom), std::fabs(line.y1 - box.Top));
  const double rounding = kRoundingCover * kEps * r1 *
                          (reach + f.extent + std::fabs(f.ox - line.x1) + std::fabs(f.oy - line.y1)) +
                          r1 * line.slack;
  const double margin = rounding + kStray * std::max(std::fabs(cmin), std::fabs(cmax));
  return cmin > margin || cmax < -margin;
}

bool OffsetLineIndex::ItemClear(int32_t k, const OffsetLine& line) const {
  const double vx = -line.ry, vy = line.rx;
  double cmin = std::numeric_limits<double>::infinity(), cmax = -cmin;
  for (int32_t p = 0; p < stride_; ++p) {
    const std::array<double, 2>& pt = points_[static_cast<size_t>(k) * stride_ + p];
    const double c = vx * (pt[0] - line.x1) + vy * (pt[1] - line.y1);
    cmin = std::min(cmin, c);
    cmax = std::max(cmax, c);
  }
  if (!(cmin > 0 || cmax < 0)) return false;
  const TRectDbl& b = boxes_[k];
  const double r1 = std::fabs(line.rx) + std::fabs(line.ry);
  const double reach = std::max(std::fabs(line.x1 - b.L), std::fabs(line.x1 - b.R)) +
                       std::max(std::fabs(line.y1 - b.B), std::fabs(line.y1 - b.T));
  const double margin = kRoundingCover * kEps * r1 * reach + r1 * line.slack +
                        kStray * std::max(std::fabs(cmin), std::fabs(cmax));
  return cmin > margin || cmax < -margin;
}

bool OffsetBandIsSure(const std::array<double, 4>& Sides, double Scale) {
  if (!(Scale < kOffsetOverflowScale)) return false;
  // The distance's numerator loses at most about 15 units in the last place of Scale squared; a side
  // this long keeps its sign beyond the band margin.
  const double least = 2 * kRoundingCover * kEps * Scale * Scale / kOffsetBandMargin;
  for (const double side : Sides)
    if (!(side > least)) return false;
  return true;
}
