// The box tree and the hole detection that uses it, against the plain loops over every box and
// every pair of subpaths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "BoxTree.h"
#include "ShapeFixtures.h"

using namespace fixtures;

namespace {

// The rules written out: closed intervals, so boxes that share an edge overlap and a point on an
// edge is held.
bool Overlap(const TBoundRect& a, const TBoundRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top && b.Bottom <= a.Top;
}
bool Holds(const TBoundRect& b, double x, double y) { return b.Left <= x && x <= b.Right && b.Bottom <= y && y <= b.Top; }

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(BoxTree, FindsWhatTestingEveryBoxFinds) {
  std::mt19937 rng(5);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  constexpr double inf = std::numeric_limits<double>::infinity();
  size_t found = 0;
  for (int round = 0; round < 200; ++round) {
    // Boxes on a coarse raster (shared edges), points, empty and inverted boxes, not-a-number and
    // unbounded ones.
    std::vector<TBoundRect> boxes;
    const int n = static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
      const double x = std::round(real(-50, 50)), y = std::round(real(-50, 50));
      TBoundRect b{x, x + std::round(real(0, 12)), y, y + std::round(real(0, 12))};
      switch (rng() % 16) {
        case 0: b = TBoundRect::Empty(); break;
        case 1: std::swap(b.Left, b.Right); break;
        case 2: b.Top = std::nan(""); break;
        case 3: b.Left = -inf; break;
        case 4: b.Right = b.Left; break;
        default: break;
      }
      boxes.push_back(b);
    }
    const TBoxTree tree(boxes);
    for (int q = 0; q < 30; ++q) {
      const double x = std::round(real(-60, 60)), y = std::round(real(-60, 60));
      const TBoundRect query{x, x + std::round(real(0, 20)), y, y + std::round(real(0, 20))};
      std::vector<int32_t> want, got;
      for (int i = 0; i < n; ++i)
        if (Overlap(boxes[i], query)) want.push_back(i);
      tree.Overlapping(query, [&](int32_t i) {
        got.push_back(i);
        return true;
      });
      ASSERT_EQ(Sorted(got), want) << "round " << round << " overlap " << q;
      found += want.size();

      want.clear();
      got.clear();
      for (int i = 0; i < n; ++i)
        if (Holds(boxes[i], x, y)) want.push_back(i);
      tree.Containing(x, y, [&](int32_t i) {
        got.push_back(i);
        return true;
      });
      ASSERT_EQ(Sorted(got), want) << "round " << round << " point " << q;
    }
  }
  EXPECT_GT(found, 10000u);
}

TEST(BoxTree, SearchStopsWhenAskedTo) {
  std::vector<TBoundRect> boxes(100, TBoundRect{0, 1, 0, 1});
  const TBoxTree tree(boxes);
  int visits = 0;
  tree.Overlapping(TBoundRect{0, 1, 0, 1}, [&](int32_t) { return ++visits < 3; });
  EXPECT_EQ(visits, 3);
}

namespace {

// Hole detection as a plain double loop: a closed subpath is a hole when its first node lies inside
// an odd number of the other closed subpaths whose boxes overlap its box.
std::vector<bool> PlainOutside(const TOneShapeData& shape) {
  std::vector<bool> outside(shape.Sbp.size(), true);
  for (int32_t j = 0; j < shape.SbpCount; ++j) {
    const TSbpData& sj = shape.Sbp[j];
    if (!sj.Closed || sj.NodeCount == 0) continue;
    for (int32_t m = 0; m < shape.SbpCount; ++m) {
      const TSbpData& sm = shape.Sbp[m];
      if (m == j || !sm.Closed) continue;
      if (!(sm.BoundBox.Right >= sj.BoundBox.Left && sj.BoundBox.Right >= sm.BoundBox.Left &&
            sm.BoundBox.Top >= sj.BoundBox.Bottom && sj.BoundBox.Top >= sm.BoundBox.Bottom))
        continue;
      if (CountCrossings(sm.Node, sm.NodeCount, sj.Node[0].X, sj.Node[0].Y) % 2 == 1) outside[j] = !outside[j];
    }
  }
  return outside;
}

}  // namespace

TEST(FlattenShapes, HoleDetectionMatchesTheLoopOverEveryPair) {
  std::mt19937 rng(17);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int holes = 0;
  for (int round = 0; round < 40; ++round) {
    // Nested and touching squares on an integer raster, with open paths and empty subpaths among them:
    // first nodes on other outlines' edges and vertices, boxes that only share an edge.
    TOneShapeData shape;
    const int n = pick(1, 400);
    for (int k = 0; k < n; ++k) {
      const double x = pick(0, 30), y = pick(0, 30), size = pick(1, 12);
      TSbpData sbp = Polygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
      if (pick(0, 1)) std::reverse(sbp.Bezier.begin(), sbp.Bezier.end());
      const int kind = pick(0, 19);
      if (kind == 0) {
        sbp.Closed = false;
      } else if (kind == 1) {
        sbp.Bezier.clear();
        sbp.BezierCount = 0;
      }
      shape.Sbp.push_back(sbp);
    }
    shape.SbpCount = n;
    Collect({shape});
    const TOneShapeData& flat = CollectedShapes.Shape[0];
    const std::vector<bool> want = PlainOutside(flat);
    for (int32_t j = 0; j < flat.SbpCount; ++j) {
      ASSERT_EQ(flat.Sbp[j].IsOutside, want[j]) << "round " << round << " subpath " << j;
      holes += want[j] ? 0 : 1;
    }
  }
  EXPECT_GT(holes, 500);
}
