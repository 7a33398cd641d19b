// The engine against Clipper's mitre offset on simple polygons, with and without holes: the same
// number of loops and the same covered area.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <numbers>
#include <random>

#include "OffsetCurveMaker.h"
#include "OffsetFixtures.h"

using namespace offset_fixtures;

namespace {

// Clipper works in integers: a millionth of a millimetre.
constexpr double kScale = 1e6;
// Clipper's rounding to its integer grid; the engine itself is exact to about 1e-12.
constexpr double kAreaTolerance = 1e-4;

ClipperLib::Path ToPath(const Points& points, bool counterClockwise) {
  ClipperLib::Path path;
  for (auto [x, y] : points) path.emplace_back(std::llround(x * kScale), std::llround(y * kScale));
  if (ClipperLib::Orientation(path) != counterClockwise) ClipperLib::ReversePath(path);
  return path;
}

// Polygons the engine offsets without simplifying them first: every node well away from the chord of
// its neighbours (node dropping) and no corner below 10 degrees (blunting).
bool OffsetsAsDrawn(const Points& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const auto [ax, ay] = p[(i + p.size() - 1) % p.size()];
    const auto [bx, by] = p[i];
    const auto [cx, cy] = p[(i + 1) % p.size()];
    if (std::fabs(PointLineDistance(false, bx, by, ax, ay, cx, cy)) < 0.2) return false;
    if (std::fabs(OffsetCornerAngle(ax, ay, bx, by, cx, cy)) < std::numbers::pi / 18) return false;
  }
  return true;
}

}  // namespace

TEST(OffsetAgainstClipper, SameLoopsAndArea) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  auto starPolygon = [&](int n, double r, double wobble) {
    Points p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      const double q = r * (1 - wobble * unit(rng));
      p.emplace_back(q * std::cos(a), q * std::sin(a));
    }
    return p;
  };
  int compared = 0, split = 0;
  while (compared < 150) {
    const Points outer = starPolygon(5 + static_cast<int>(rng() % 30), 10, 0.25);
    const bool withHole = compared % 2 == 1;
    const Points hole = starPolygon(8, 3, 0.2);
    if (!OffsetsAsDrawn(outer) || (withHole && !OffsetsAsDrawn(hole))) continue;
    // Up to deep insets that split the outline or meet the hole.
    const double d = (unit(rng) - 0.6) * 8;
    if (std::fabs(d) < 0.05) continue;
    ++compared;

    std::vector<TSbpData> sbps{Closed(outer)};
    ClipperLib::Paths paths{ToPath(outer, true)};
    if (withHole) {
      sbps.push_back(Closed(hole, false));
      paths.push_back(ToPath(hole, false));
    }
    const TOneShapeData ours = Offset(ShapeOf(sbps), d);

    ClipperLib::ClipperOffset offset(1000);  // mitres as long as the engine's
    offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths theirs;
    offset.Execute(theirs, d * kScale);
    double theirArea = 0;
    for (const auto& p : theirs) theirArea += ClipperLib::Area(p) / (kScale * kScale);

    ASSERT_EQ(ours.SbpCount, static_cast<int32_t>(theirs.size())) << "case " << compared << ", d " << d;
    EXPECT_NEAR(CoveredArea(ours), theirArea, kAreaTolerance) << "case " << compared << ", d " << d;
    if (ours.SbpCount > 1 + (withHole ? 1 : 0)) ++split;
  }
  EXPECT_GT(split, 0) << "no case split an outline";
}
