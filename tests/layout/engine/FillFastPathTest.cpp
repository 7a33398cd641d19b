// The grid fills' lattice walk and row index, and the overlap pass's spatial hash, against the plain
// algorithms they replace: a double loop over the whole box with PointInShape at every node, and a
// comparison of every pair of stones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "FillLattice.h"
#include "FillOverlaps.h"
#include "ShapeFixtures.h"

using namespace fixtures;

namespace {

using Nodes = std::vector<std::pair<double, double>>;

// Random outlines that hit the crossing rule's special cases often: vertices and horizontal edges on
// lattice rows, nodes on edges and vertices, holes, open and non-curve subpaths, tiny subpaths.
class RandomShapes {
 public:
  explicit RandomShapes(unsigned seed) : rng_(seed) {}

  TOneShapeData Next(double step) {
    TOneShapeData shape;
    const int subpaths = Int(1, 4);
    const double cx = Coord(-60, 60, step), cy = Coord(-60, 60, step);
    for (int k = 0; k < subpaths; ++k) {
      const int n = Int(2, 12);
      const double radius = 4 + Int(0, 30);
      TSbpData sbp;
      for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        double x = cx + radius * std::cos(a) * Real(0.3, 1.0), y = cy + radius * std::sin(a) * Real(0.3, 1.0);
        if (Int(0, 2) > 0) {  // snap to the lattice or to half steps
          x = std::round(x / (step / 2)) * (step / 2);
          y = std::round(y / (step / 2)) * (step / 2);
        }
        if (i > 0 && Int(0, 4) == 0) y = sbp.Bezier.back().y;  // a horizontal edge
        sbp.Bezier.push_back(Corner(x, y));
      }
      sbp.Closed = Int(0, 9) > 0;
      if (sbp.Closed) sbp.Bezier.push_back(sbp.Bezier.front());
      sbp.BezierCount = static_cast<int32_t>(sbp.Bezier.size());
      sbp.IsCurve = Int(0, 9) > 0;
      shape.Sbp.push_back(sbp);
    }
    shape.SbpCount = static_cast<int32_t>(shape.Sbp.size());
    shape.Enabled = true;
    return shape;
  }

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  double Coord(double lo, double hi, double step) { return std::round(Real(lo, hi) / step) * step; }

 private:
  std::mt19937 rng_;
};

void CollectRandom(RandomShapes& gen, int count, double step) {
  CollectedShapes = TShapeData{};
  for (int i = 0; i < count; ++i) CollectedShapes.Shape.push_back(gen.Next(step));
  CollectedShapes.count = count;
  FlattenShapes(kToolFlattenLimit, kToolFlattenTolerance);
}

using Points = std::vector<std::pair<double, double>>;

// The lattice walk as a plain double loop over the box of all shapes.
Points PlainWalk(TLatticeKind kind, int32_t shape, double sx, double sy) {
  const TBoundRect& b = CollectedShapes.BoundBox;
  const double x0 = std::trunc(b.Left / sx) * sx - 2 * sx, y0 = std::trunc(b.Bottom / sy) * sy - 2 * sy;
  const double xEnd = b.Right + 2 * sx, yEnd = b.Top + 2 * sy;
  auto odd = [](double v) { return std::fmod(std::nearbyint(v), 2.0) != 0; };
  Points out;
  auto test = [&](double x, double y) {
    if (b.Bottom <= y && y <= b.Top && b.Left <= x && x <= b.Right && PointInShape(shape, x, y)) out.emplace_back(x, y);
  };
  if (kind == TLatticeKind::ShiftedColumns) {
    for (double x = x0; x < xEnd; x += sx)
      for (double y = odd(x / sx) ? y0 + sy / 2 : y0; y < yEnd; y += sy) test(x, y);
  } else {
    for (double y = y0; y < yEnd; y += sy)
      for (double x = kind == TLatticeKind::ShiftedRows && odd(y / sy) ? x0 + sx / 2 : x0; x < xEnd; x += sx) test(x, y);
  }
  return out;
}

Points FastWalk(const TFillLattice& lattice, int32_t shape) {
  Points out;
  WalkShapeLattice(lattice, CollectedShapes.Shape[shape], [&](double x, double y) { out.emplace_back(x, y); });
  return out;
}

}  // namespace

TEST(FillFastPath, RowIndexAnswersAsPointInShapeOnRandomShapes) {
  RandomShapes gen(7);
  int inside = 0, total = 0;
  for (int round = 0; round < 300; ++round) {
    Collect({gen.Next(2.5)});
    const TOneShapeData& shape = CollectedShapes.Shape[0];
    // Rows through every vertex and between them; points at every vertex x and at random x.
    std::vector<double> ys, xs;
    for (const TSbpData& s : shape.Sbp)
      for (const TNodeData& n : s.Node) {
        ys.push_back(n.Y);
        xs.push_back(n.X);
      }
    for (int i = 0; i < 20; ++i) {
      ys.push_back(gen.Real(-100, 100));
      xs.push_back(gen.Real(-100, 100));
    }
    std::sort(ys.begin(), ys.end());
    std::sort(xs.begin(), xs.end());
    TShapeRowIndex index(shape, ys);
    for (size_t k = 0; k < ys.size(); ++k) {
      const double y = ys[k];
      index.SetRow(k);
      for (double x : xs) {
        ASSERT_EQ(index.Inside(x), PointInShape(0, x, y)) << "round " << round << " at " << x << ", " << y;
        inside += PointInShape(0, x, y) ? 1 : 0;
        ++total;
      }
      // Out of order on the same row, and rows going back down, answer the same.
      const double x = xs[static_cast<size_t>(gen.Int(0, static_cast<int>(xs.size()) - 1))];
      ASSERT_EQ(index.Inside(x), PointInShape(0, x, y));
    }
    index.SetRow(0);
    ASSERT_EQ(index.Inside(xs.back()), PointInShape(0, xs.back(), ys.front()));
  }
  // The shapes must have exercised both answers.
  EXPECT_GT(inside, total / 20);
  EXPECT_LT(inside, total - total / 20);
}

namespace {

// A grouped logo: one shape of many small outlines on a half-millimetre raster, touching, nested and
// overlapping, with vertices and horizontal edges on the rows.
TOneShapeData ManyOutlines(RandomShapes& gen) {
  TOneShapeData shape;
  const int n = gen.Int(20, 300);
  for (int k = 0; k < n; ++k) {
    const double x = gen.Int(0, 80) * 0.5, y = gen.Int(0, 80) * 0.5;
    const double w = gen.Int(1, 12) * 0.5, h = gen.Int(1, 12) * 0.5;
    TSbpData sbp = gen.Int(0, 1) ? Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})
                                 : Polygon({{x, y}, {x + w, y + h / 2}, {x, y + h}});
    sbp.IsCurve = gen.Int(0, 19) > 0;
    shape.Sbp.push_back(sbp);
  }
  shape.SbpCount = n;
  shape.Enabled = true;
  return shape;
}

}  // namespace

TEST(FillFastPath, RowIndexAnswersAsPointInShapeOnShapesOfManyOutlines) {
  RandomShapes gen(23);
  for (int round = 0; round < 40; ++round) {
    Collect({ManyOutlines(gen)});
    const TOneShapeData& shape = CollectedShapes.Shape[0];
    std::vector<double> ys, xs;
    for (int i = -4; i <= 100; ++i) {
      ys.push_back(i * 0.25);
      xs.push_back(i * 0.25);
    }
    for (int i = 0; i < 50; ++i) xs.push_back(gen.Real(-2, 50));
    std::sort(xs.begin(), xs.end());
    TShapeRowIndex index(shape, ys);
    for (size_t k = 0; k < ys.size(); ++k) {
      index.SetRow(k);
      for (double x : xs) ASSERT_EQ(index.Inside(x), PointInShape(0, x, ys[k])) << "round " << round << " at " << x << ", " << ys[k];
    }
  }
}

// Far from the origin a vertex level with the row cannot be nudged (0.0001 is below its spacing), so
// the row crosses the outline an odd number of times: right of its box the outline still counts for
// nothing.
TEST(FillFastPath, RowIndexKeepsTheBoxTestWhereARowCrossesAnOutlineOddly) {
  constexpr double Y = 1e13, h = 1e6;
  TSbpData sbp;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0, Y - h}, {h, Y}, {0, Y + h}, {-h, Y + h / 2}, {0, Y - h}})
    sbp.Node.push_back(TNodeData{x, y, true, 0});
  sbp.NodeCount = 5;
  sbp.IsCurve = true;
  sbp.BoundBox = TBoundRect::Empty();
  for (const TNodeData& n : sbp.Node) sbp.BoundBox.Grow(n.X, n.Y);
  TOneShapeData shape;
  shape.Sbp = {sbp, sbp};
  shape.Sbp[1].BoundBox.Right = 0;  // a box that does not hold its nodes: the box still rules
  for (int32_t count : {1, 2}) {
    shape.SbpCount = count;
    const std::vector<double> rows{Y};
    TShapeRowIndex index(shape, rows);
    index.SetRow(0);
    for (double x : {-2 * h, -h, -h / 4, 0.0, h / 2, h, 2 * h, 3 * h})
      EXPECT_EQ(index.Inside(x), PointInOneShape(shape, x, Y)) << count << " outlines, x " << x;
  }
}

TEST(FillFastPath, PointsInsideAShapeAreThoseOfPointInShape) {
  RandomShapes gen(29);
  size_t inside = 0;
  for (int round = 0; round < 60; ++round) {
    Collect({round % 2 ? ManyOutlines(gen) : gen.Next(0.5)});
    // Stone centres: many on one row, on vertices and at random, unbounded ones too.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 400; ++i) {
      const double y = gen.Int(0, 3) ? gen.Int(-20, 100) * 0.5 : gen.Real(-70, 70);
      points.emplace_back(gen.Int(0, 3) ? gen.Int(-20, 100) * 0.5 : gen.Real(-70, 70), y);
    }
    points.emplace_back(std::numeric_limits<double>::infinity(), 10);
    points.emplace_back(-std::numeric_limits<double>::infinity(), 10);
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
      return a.second < b.second || (a.second == b.second && a.first < b.first);
    });
    std::vector<size_t> got, want;
    ForEachPointInside(CollectedShapes.Shape[0], points, [&](size_t k) { got.push_back(k); });
    for (size_t k = 0; k < points.size(); ++k)
      if (PointInShape(0, points[k].first, points[k].second)) want.push_back(k);
    ASSERT_EQ(got, want) << "round " << round;
    inside += want.size();
  }
  EXPECT_GT(inside, 1000u);
}

TEST(FillFastPath, LatticeWalkGivesThePlainWalksNodesInItsOrder) {
  RandomShapes gen(11);
  size_t stones = 0;
  for (int round = 0; round < 60; ++round) {
    const double sx = 2.5 + 0.5 * gen.Int(0, 2), sy = 2.5 + 0.25 * gen.Int(0, 2);
    CollectRandom(gen, gen.Int(1, 3), sx);
    for (TLatticeKind kind : {TLatticeKind::Grid, TLatticeKind::ShiftedRows, TLatticeKind::ShiftedColumns}) {
      TFillLattice lattice;
      ASSERT_EQ(MakeFillLattice(kind, CollectedShapes.BoundBox, sx, sy, lattice), TLatticeResult::Ok);
      for (int32_t i = 0; i < CollectedShapes.count; ++i) {
        const Points plain = PlainWalk(kind, i, sx, sy);
        ASSERT_EQ(FastWalk(lattice, i), plain) << "round " << round << " kind " << static_cast<int>(kind) << " shape " << i;
        stones += plain.size();
      }
    }
  }
  EXPECT_GT(stones, 10000u);
}

TEST(FillFastPath, LatticeRefusesTinyStepsAndHugeNodeCounts) {
  Collect({Shape({Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})})});
  TFillLattice lattice;
  const TBoundRect& box = CollectedShapes.BoundBox;
  for (double step : {0.01, 0.0, -3.0, std::nan("")})
    EXPECT_EQ(MakeFillLattice(TLatticeKind::Grid, box, step, 2, lattice), TLatticeResult::StepTooSmall) << step;
  EXPECT_EQ(MakeFillLattice(TLatticeKind::ShiftedColumns, box, 2, 0.005, lattice), TLatticeResult::StepTooSmall);
  // 100 mm at 0.02 mm: about 25 million nodes.
  EXPECT_EQ(MakeFillLattice(TLatticeKind::Grid, box, 0.02, 0.02, lattice), TLatticeResult::TooManyNodes);
  EXPECT_EQ(MakeFillLattice(TLatticeKind::Grid, box, 0.1, 0.1, lattice), TLatticeResult::Ok);
  // The empty box of a collection whose outlines all vanished gives an empty lattice.
  EXPECT_EQ(MakeFillLattice(TLatticeKind::ShiftedRows, TBoundRect::Empty(), 2, 2, lattice), TLatticeResult::Ok);
  EXPECT_TRUE(lattice.Outer.empty());
}

namespace {

// Every pair compared, in Order.
void PlainRemoveOverlaps(std::vector<TOneStoneToDraw>& stones) {
  for (size_t i = 0; i < stones.size(); ++i) {
    if (!stones[i].Enable) continue;
    for (size_t j = 0; j < stones.size(); ++j)
      if (j != i && stones[j].Enable &&
          ShapePointDistance(false, stones[i].x, stones[i].y, stones[j].x, stones[j].y) < stones[i].R + stones[j].R)
        stones[j].Enable = false;
  }
}

}  // namespace

TEST(FillFastPath, SpatialHashRemovesWhatComparingEveryPairRemoves) {
  std::mt19937 rng(3);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  size_t removed = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<TOneStoneToDraw> stones;
    const int n = 1 + static_cast<int>(rng() % 400);
    const double spread = real(5, 200);
    for (int i = 0; i < n; ++i) {
      TOneStoneToDraw s;
      s.R = (rng() % 5 == 0) ? real(0.5, 4) : 1.0;
      s.x = std::round(real(-spread, spread) * 2) / 2;  // half-millimetre raster: many exact touches
      s.y = std::round(real(-spread, spread) * 2) / 2;
      s.Enable = rng() % 10 != 0;
      stones.push_back(s);
      if (rng() % 20 == 0) stones.push_back(s);  // a stone on top of another
    }
    std::vector<TOneStoneToDraw> plain = stones;
    PlainRemoveOverlaps(plain);
    std::vector<TOneStoneToDraw*> order;
    for (auto& s : stones) order.push_back(&s);
    RemoveOverlappingStones(order);
    for (size_t i = 0; i < stones.size(); ++i) {
      ASSERT_EQ(stones[i].Enable, plain[i].Enable) << "round " << round << " stone " << i;
      removed += plain[i].Enable ? 0 : 1;
    }
  }
  EXPECT_GT(removed, 1000u);
}
