// The engine's candidate search (box hierarchy, point indexes, removal queue) against a plain
// all-pairs version of the same stages: both must give the same pieces and loops, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "OffsetCurveMaker.h"
#include "OffsetFixtures.h"

using namespace offset_fixtures;

namespace reference {

// Compares exactly, with no tolerance. Pieces can be joined this way because Split stores one
// computed crossing for both edges, so their ends carry the same numbers. -0 and +0 count as one
// point here, unlike in BitEqual.
bool Same(double ax, double ay, double bx, double by) { return ax == bx && ay == by; }

// TRectDbl is filled in the order left, top, right, bottom with y pointing up, so the larger y
// comes second: a segment from (0, 2) to (10, 5) gives {0, 5, 10, 2}.
TRectDbl Box(double x1, double y1, double x2, double y2) {
  return TRectDbl{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

// Every pair, one list of crossing points for all edges, a bubble sort per edge.
TAllSegments Split(const TAllSegments& offset) {
  // Collects the crossings of all pairs first and cuts the edges afterwards. The order in which
  // pairs are visited matters: each edge receives its crossings by ascending partner index, and
  // that order decides between points at equal distance from its start.
  const int32_t n = offset.count;
  std::vector<TOnePoint> points;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      const TOneSegment& a = offset.segment[i];
      const TOneSegment& b = offset.segment[j];
      // Edges that follow one another share a vertex, which is no crossing to cut at. Two edges
      // that share their starts, or their ends, are not skipped and go through the intersection
      // test.
      if (Same(a.x2, a.y2, b.x1, b.y1) || Same(a.x1, a.y1, b.x2, b.y2)) continue;
      if (!BoxesOverlap(Box(a.x1, a.y1, a.x2, a.y2), Box(b.x1, b.y1, b.x2, b.y2))) continue;
      const TIntersectionData r = LineIntersection(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
      if (!r.NearBoth) continue;
      // The crossing is computed once and recorded for both edges. Computing it again with the
      // edges swapped could round differently, and the exact comparisons in DropDangling and Walk
      // would then miss the junction.
      points.push_back(TOnePoint{r.x, r.y, true, i});
      points.push_back(TOnePoint{r.x, r.y, true, j});
    }
  TAllSegments pieces;
  for (int32_t i = 0; i < n; ++i) {
    const TOneSegment& e = offset.segment[i];
    std::vector<TOnePoint> list;
    for (TOnePoint& p : points)
      if (p.b && p.index == i) {
        list.push_back(p);
        p.b = false;
      }
    auto piece = [&](double x1, double y1, double x2, double y2) {
      TOneSegment s;
      s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
      // The parent index ties the piece to its edge in the offset list and to the base edge of the
      // same number. Trim uses it to leave out the piece's own band.
      s.ParentSegmentIndex = i;
      s.Enabled = true;
      pieces.Add(s);
    };
    if (list.empty()) {
      piece(e.x1, e.y1, e.x2, e.y2);
      continue;
    }
    const size_t m = list.size();
    // The edge's own ends go in behind the crossings and are sorted with them. A crossing that
    // NearBoth accepts just beyond the end therefore sorts after the end point, and the last piece
    // runs from the end to that crossing.
    list.push_back(TOnePoint{e.x1, e.y1, false, i});
    list.push_back(TOnePoint{e.x2, e.y2, false, i});
    // One pass per list entry is enough to sort it. The strict comparison keeps ties in their
    // collected order, so a crossing exactly at the edge's start stays ahead of the start point
    // and yields a zero-length first piece.
    for (size_t pass = 0; pass < m + 2; ++pass)
      for (size_t k = 0; k + 1 < list.size(); ++k)
        if (PointDistance(true, e.x1, e.y1, list[k + 1].x, list[k + 1].y) <
            PointDistance(true, e.x1, e.y1, list[k].x, list[k].y))
          std::swap(list[k], list[k + 1]);
    // m crossings give m + 1 pieces. An edge of length 10 with crossings collected at 7 and 3 is
    // listed as 7, 3, 0, 10, sorts to 0, 3, 7, 10 and gives three pieces.
    for (size_t k = 0; k + 1 < list.size(); ++k) piece(list[k].x, list[k].y, list[k + 1].x, list[k + 1].y);
  }
  return pieces;
}

// Every piece against every band in index order, stopping at the first that takes it.
void Trim(TAllSegments& pieces, const TAllSegments& base, const TAllSegments& offset) {
  for (TOneSegment& p : pieces.segment) {
    if (!p.Enabled) continue;
    for (int32_t k = 0; k < base.count; ++k) {
      // A piece normally lies along the offset side of its own band, so that band must not be
      // allowed to remove it.
      if (k == p.ParentSegmentIndex) continue;
      const TOneSegment& b = base.segment[k];
      const TOneSegment& o = offset.segment[k];
      // The band is the quadrilateral between base edge k and its moved copy, so base and offset
      // must be numbered alike. This box encloses all four corners and serves as a quick rejection
      // before PieceInBand.
      const TRectDbl band{std::min({b.x1, b.x2, o.x1, o.x2}), std::max({b.y1, b.y2, o.y1, o.y2}),
                          std::max({b.x1, b.x2, o.x1, o.x2}), std::min({b.y1, b.y2, o.y1, o.y2})};
      if (BoxesOverlap(Box(p.x1, p.y1, p.x2, p.y2), band) &&
          PieceInBand(p.x1, p.y1, p.x2, p.y2, b.x1, b.y1, b.x2, b.y2, o.x2, o.y2, o.x1, o.y1)) {
        p.Enabled = false;
        break;
      }
    }
  }
}

// Full rounds until one changes nothing.
TAllSegments DropDangling(const TAllSegments& pieces) {
  // Pieces disabled by the trim are left out from the start, so they cannot hold up a neighbour's
  // end. The survivors keep their relative order, which Walk depends on when it picks the lowest
  // number.
  std::vector<TOneSegment> live;
  for (const TOneSegment& p : pieces.segment)
    if (p.Enabled) live.push_back(p);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < live.size(); ++i) {
      if (!live[i].Enabled) continue;
      bool startMet = false, endMet = false;
      for (size_t j = 0; j < live.size(); ++j) {
        // A piece does not support itself: one that returns to its own start still needs another
        // live piece at that point. The direction of the other piece is irrelevant, since either
        // of its ends will do.
        if (j == i || !live[j].Enabled) continue;
        const TOneSegment &a = live[i], &b = live[j];
        startMet = startMet || Same(a.x1, a.y1, b.x1, b.y1) || Same(a.x1, a.y1, b.x2, b.y2);
        endMet = endMet || Same(a.x2, a.y2, b.x1, b.y1) || Same(a.x2, a.y2, b.x2, b.y2);
      }
      if (!startMet || !endMet) {
        // The removal takes effect at once and may strand a neighbour, hence the repeated rounds.
        // In an open chain A, B, C, A goes for its free start, then B, then C, and the next round
        // finds nothing to do. The final set does not depend on the removal order, so a queue can
        // reach the same one.
        live[i].Enabled = false;
        changed = true;
      }
    }
  }
  TAllSegments out;
  for (const TOneSegment& p : live)
    if (p.Enabled) out.Add(p);
  return out;
}

// Rescans the pieces from the first after every link.
std::vector<TAllSegments> Walk(const TAllSegments& pieces) {
  // Usage is tracked here and the pieces' own Enabled flags are not read, so a disabled piece in
  // the list is walked like the others.
  std::vector<bool> enabled(pieces.segment.size(), true);
  std::vector<TAllSegments> loops;
  for (int32_t i = 0; i < pieces.count; ++i) {
    if (!enabled[i]) continue;
    enabled[i] = false;
    TAllSegments chain;
    chain.Add(pieces.segment[i]);
    double x = pieces.segment[i].x2, y = pieces.segment[i].y2;
    for (bool found = true; found;) {
      found = false;
      for (int32_t j = 0; j < pieces.count; ++j) {
        // The lowest-numbered unused piece starting at the current end is taken, and the chain
        // goes on even after returning to its start. With (0,0)-(1,0), (1,0)-(0,0), (0,0)-(2,0) it
        // uses all three and ends at (2,0), so no loop results.
        if (!enabled[j] || j == i || !Same(pieces.segment[j].x1, pieces.segment[j].y1, x, y)) continue;
        enabled[j] = false;
        chain.Add(pieces.segment[j]);
        x = pieces.segment[j].x2;
        y = pieces.segment[j].y2;
        found = true;
        break;
      }
    }
    // Closure is judged once, when no continuation is left. The pieces of a chain that fails stay
    // used and cannot join a later loop.
    if (Same(chain.segment[0].x1, chain.segment[0].y1, x, y)) loops.push_back(chain);
  }
  return loops;
}

}  // namespace reference

namespace {

// Stricter than ==: -0 differs from +0, while a NaN equals another with the same bits.
bool BitEqual(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

::testing::AssertionResult SamePieces(const TAllSegments& got, const TAllSegments& want) {
  // The counts are compared first, so the loop below can index both lists with one counter.
  if (got.count != want.count)
    return ::testing::AssertionFailure() << got.count << " pieces instead of " << want.count;
  for (int32_t i = 0; i < got.count; ++i) {
    const TOneSegment &g = got.segment[i], &w = want.segment[i];
    if (!BitEqual(g.x1, w.x1) || !BitEqual(g.y1, w.y1) || !BitEqual(g.x2, w.x2) || !BitEqual(g.y2, w.y2) ||
        g.ParentSegmentIndex != w.ParentSegmentIndex || g.Enabled != w.Enabled)
      return ::testing::AssertionFailure() << "piece " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

struct Outline {
  std::string name;
  TOneShapeData shape;
  double d;
};

// Random outlines of every kind the stages meet: star-shaped polygons with and without holes, random
// self-crossing polygons, polygons on an integer grid (exact ties, shared and collinear points), and
// overlapping subpaths.
std::vector<Outline> Outlines() {
  // All random outlines draw from this one generator in sequence, so adding or removing a draw
  // changes the outlines that follow it.
  std::vector<Outline> all;
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  auto distance = [&] {
    // Distances spread over -3 to 3. Values near zero are replaced because a zero distance empties
    // the result and would leave nothing to compare: a draw of 0.505 gives 0.03 and becomes 0.5, a
    // draw of 0.9 gives 2.4.
    const double d = (unit(rng) - 0.5) * 6;
    return std::fabs(d) < 0.05 ? 0.5 : d;
  };
  auto starPolygon = [&](int n, double r, double cx, double cy, double wobble) {
    Points p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      // The angles rise steadily and only the radius varies, so the polygon does not cross itself.
      // With r 10 and wobble 0.6 the radii lie between 4 and 10.
      const double q = r * (1 - wobble * unit(rng));
      p.emplace_back(cx + q * std::cos(a), cy + q * std::sin(a));
    }
    return p;
  };
  for (int c = 0; c < 60; ++c) {
    const int n = 3 + static_cast<int>(rng() % 60);
    std::vector<TSbpData> sbps{Closed(starPolygon(n, 10, 0, 0, 0.6))};
    if (c % 2) {
      Points hole = starPolygon(3 + static_cast<int>(rng() % 10), 3, 0, 0, 0.3);
      std::reverse(hole.begin(), hole.end());
      sbps.push_back(Closed(hole, false));
    }
    all.push_back({"star " + std::to_string(c), ShapeOf(sbps), distance()});
  }
  for (int c = 0; c < 40; ++c) {
    Points p;
    const int n = 4 + static_cast<int>(rng() % 25);
    for (int i = 0; i < n; ++i) p.emplace_back(unit(rng) * 20, unit(rng) * 20);
    all.push_back({"tangle " + std::to_string(c), ShapeOf({Closed(p)}), distance()});
  }
  for (int c = 0; c < 40; ++c) {
    std::vector<TSbpData> sbps;
    for (int k = 0; k < 1 + c % 3; ++k) {
      Points p;
      const int n = 3 + static_cast<int>(rng() % 8);
      // Coordinates are whole numbers from 0 to 7, so repeated points, collinear edges and
      // crossings exactly on a vertex are common.
      for (int i = 0; i < n; ++i) p.emplace_back(static_cast<double>(rng() % 8), static_cast<double>(rng() % 8));
      sbps.push_back(Closed(p, k != 1));
    }
    // Half-unit steps from 0.5 to 2 are exact in binary, so axis-parallel edges stay on exact
    // coordinates when moved and ties survive the offset.
    const double d = (1 + rng() % 4) * ((c % 2) ? 0.5 : -0.5);
    all.push_back({"grid " + std::to_string(c), ShapeOf(sbps), d});
  }
  for (int c = 0; c < 20; ++c) {
    std::vector<TSbpData> sbps;
    for (int k = 0; k < 2 + c % 3; ++k) sbps.push_back(Closed(starPolygon(6 + c, 5, unit(rng) * 6, unit(rng) * 6, 0.2)));
    all.push_back({"overlap " + std::to_string(c), ShapeOf(sbps), distance()});
  }
  // Long edges, whose boxes overlap those of most others: starbursts of long spikes, fans of nearly
  // parallel needles, also far from the origin, where rounding is coarse.
  auto starburst = [&](int n, double inner, double outer, double cx, double cy, double jitter) {
    Points p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + jitter * (unit(rng) - 0.5)) / n;
      const double r = i % 2 == 0 ? outer : inner;
      p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
  };
  for (int c = 0; c < 16; ++c) {
    // At 1e5 neighbouring doubles lie about 1.5e-11 apart, against 2e-16 near 1, so rounding in
    // the crossings is far coarser than at the origin. The inner radius n / (2 pi) spaces the
    // angular steps one unit apart, and the spikes reach four times as far out.
    const double far = c % 4 == 3 ? 1e5 : (c % 4 == 2 ? 3e3 : 0);
    const int n = 40 + 40 * (c % 5);
    all.push_back({"starburst " + std::to_string(c),
                   ShapeOf({Closed(starburst(n, n / (2 * std::numbers::pi), n * 2 / std::numbers::pi, far, -far,
                                             c % 2 ? 0.3 : 0))}),
                   c % 3 == 0 ? 0.5 : -0.5 - unit(rng)});
  }
  for (int c = 0; c < 12; ++c) {
    Points p;
    const int needles = 10 + c * 3;
    const double far = c % 3 == 2 ? 5e4 : 0;
    for (int i = 0; i < needles; ++i) {
      const double x = far + i * (0.6 + 0.1 * (c % 3));
      p.emplace_back(x, far);
      // With a base step of 0.6 a needle is 200 high and its tip measures about 0.17 degrees, well
      // below the 5 degrees at which CutSharpCorners acts. The tiny additions keep the needles
      // from being exact copies of each other.
      p.emplace_back(x + 0.3 + 1e-9 * (i % 3), far + 200 + unit(rng) * 1e-6);
    }
    p.emplace_back(p.back().first + 1, far - 5);
    p.emplace_back(far - 1, far - 5);
    all.push_back({"needles " + std::to_string(c), ShapeOf({Closed(p)}), c % 2 ? -0.1 : 0.2});
  }
  {
    // A grouped logo: many small outlines in one shape, some of them holes.
    std::vector<TSbpData> sbps;
    for (int i = 0; i < 14; ++i)
      for (int j = 0; j < 14; ++j) {
        // Squares of 3 at a pitch of 4 leave gaps of 1. Grown by 0.4 the gaps narrow to 0.2, and
        // shrunk by 0.3 the walls around the holes narrow from 1 to 0.4, so neighbouring outlines
        // come close without meeting.
        sbps.push_back(Closed(Square(i * 4.0, j * 4.0, 3)));
        if ((i + j) % 5 == 0) {
          Points hole = Square(i * 4.0 + 1, j * 4.0 + 1, 1);
          std::reverse(hole.begin(), hole.end());
          sbps.push_back(Closed(hole, false));
        }
      }
    all.push_back({"logo shrunk", ShapeOf(sbps), -0.3});
    all.push_back({"logo grown", ShapeOf(sbps), 0.4});
  }
  const double s = 5;
  // Grown by 1, the first two squares have bottom edges on the same line y = -1 that overlap
  // between x = 4 and x = 6, which tests collinear edges of different subpaths.
  all.push_back({"touching squares", ShapeOf({Closed(Square(0, 0, s)), Closed(Square(s, 0, s)), Closed(Square(0, s, s))}), 1});
  all.push_back({"squares sharing a corner", ShapeOf({Closed(Square(0, 0, s)), Closed(Square(s, s, s))}), -1});
  all.push_back({"figure eight", ShapeOf({Closed({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}), -1});
  all.push_back({"spiky star", ShapeOf({Closed(Star(200, 20, 10))}), -1.5});
  all.push_back({"thin spikes", ShapeOf({Closed(Star(400, 20, 18))}), -0.8});
  all.push_back({"comb", ShapeOf({Closed({{0, 0}, {10, 0}, {10, 5}, {9, 5}, {9, 1}, {8, 1}, {8, 5}, {7, 5}, {7, 1},
                                          {6, 1}, {6, 5}, {5, 5}, {5, 1}, {4, 1}, {4, 5}, {0, 5}})}),
                 -0.4});
  return all;
}

}  // namespace

TEST(OffsetCandidateSearch, MatchesAllPairsStageByStage) {
  for (Outline& o : Outlines()) {
    // The stages work on a copy, because the engine writes areas into the records it is given.
    // o.shape stays as built for the full run and the selection check below.
    TOneShapeData shape = o.shape;
    TAllSegments base;
    try {
      base = CollectBaseSegments(shape, o.d);
    } catch (const OffsetFault&) {
      // A shape that the first stage refuses must come out of the complete run as an empty result,
      // not as an exception.
      EXPECT_EQ(Offset(o.shape, o.d).SbpCount, 0) << o.name;
      continue;
    }
    if (base.count == 0) continue;
    const TAllSegments offset = ChooseOffsetEnds(base, o.d);

    TAllSegments pieces = SplitAtIntersections(offset);
    TAllSegments wantPieces = reference::Split(offset);
    // ASSERT ends the test at the first difference, since each later stage takes this one's output
    // and would only report the same fault again.
    ASSERT_TRUE(SamePieces(pieces, wantPieces)) << o.name << ": split";

    TrimBandPieces(pieces, base, offset);
    reference::Trim(wantPieces, base, offset);
    ASSERT_TRUE(SamePieces(pieces, wantPieces)) << o.name << ": trim";

    const TAllSegments survivors = DropDanglingPieces(pieces);
    ASSERT_TRUE(SamePieces(survivors, reference::DropDangling(wantPieces))) << o.name << ": dangling";

    const std::vector<TAllSegments> loops = WalkOffsetLoops(survivors);
    const std::vector<TAllSegments> wantLoops = reference::Walk(survivors);
    ASSERT_EQ(loops.size(), wantLoops.size()) << o.name;
    for (size_t k = 0; k < loops.size(); ++k) ASSERT_TRUE(SamePieces(loops[k], wantLoops[k])) << o.name << " loop " << k;

    // The whole pipeline, with its own order of trying bands, gives the same result.
    TOneShapeData again = o.shape;
    TOneShapeData result;
    OffsetShape(again, result, o.d);
    size_t selected = 0;
    for (const TAllSegments& loop : wantLoops) {
      // Growing keeps loops that start outside the source, shrinking those that start inside. For
      // a square from 0 to 10, the loop grown by 1 starts at (-1, -1), outside, and the one shrunk
      // by 1 at (1, 1), inside, so both are kept.
      if (ShapeContainsPoint(o.shape, loop.segment[0].x1, loop.segment[0].y1) != (o.d < 0)) continue;
      ASSERT_LT(selected, result.Sbp.size()) << o.name;
      const TSbpData& got = result.Sbp[selected++];
      // The result repeats its first node at the end, hence one node more than the loop has
      // pieces.
      ASSERT_EQ(got.NodeCount, loop.count + 1) << o.name;
      for (int32_t i = 0; i < loop.count; ++i)
        ASSERT_TRUE(BitEqual(got.Node[i].X, loop.segment[i].x1) && BitEqual(got.Node[i].Y, loop.segment[i].y1))
            << o.name << " vertex " << i;
    }
    // Catches surplus subpaths in the result, which the loop over the expected ones would not
    // notice.
    EXPECT_EQ(selected, result.Sbp.size()) << o.name;
  }
}

// Piece lists on a small grid of points: many junctions, zero-length pieces, pieces that return to
// their start, disabled pieces.
TEST(OffsetCandidateSearch, JoinsMatchRescanningOnCraftedPieces) {
  std::mt19937 rng(99);
  for (int c = 0; c < 300; ++c) {
    TAllSegments pieces;
    const int n = 1 + static_cast<int>(rng() % 40);
    // A grid side of 2 to 6 gives 4 to 36 points for up to 40 pieces, so many pieces meet at one
    // point and the choice of the lowest number is put to use.
    const int grid = 2 + c % 5;
    for (int i = 0; i < n; ++i) {
      TOneSegment s;
      s.x1 = static_cast<double>(rng() % grid);
      s.y1 = static_cast<double>(rng() % grid);
      s.x2 = static_cast<double>(rng() % grid);
      s.y2 = static_cast<double>(rng() % grid);
      // The product is -0 whatever the coordinate was, so this also moves the start to the grid's
      // left column. A point lookup keyed on raw bits would miss these junctions.
      if (rng() % 7 == 0) s.x1 = -0.0 * s.x1;  // -0 and +0 are one point
      s.ParentSegmentIndex = i;
      s.Enabled = rng() % 9 != 0;
      pieces.Add(s);
    }
    const TAllSegments survivors = DropDanglingPieces(pieces);
    ASSERT_TRUE(SamePieces(survivors, reference::DropDangling(pieces))) << "case " << c;
    // The untrimmed list is walked too: it still has dead ends and disabled pieces, which the
    // survivors no longer contain.
    const TAllSegments* lists[] = {&survivors, &pieces};
    for (const TAllSegments* list : lists) {
      const std::vector<TAllSegments> loops = WalkOffsetLoops(*list);
      const std::vector<TAllSegments> want = reference::Walk(*list);
      ASSERT_EQ(loops.size(), want.size()) << "case " << c;
      for (size_t k = 0; k < loops.size(); ++k) ASSERT_TRUE(SamePieces(loops[k], want[k])) << "case " << c;
    }
  }
}

// Edges that stop a hair short of a long diagonal edge still cross it for the engine (NearBoth lets
// the crossing lie 1e-7 of an edge beyond its end), though every one of them lies wholly on one side
// of the long edge's line: the search must not pass over them.
TEST(OffsetCandidateSearch, CrossingsJustBeyondAnEndAreFound) {
  TAllSegments offset;
  auto add = [&](double x1, double y1, double x2, double y2) {
    TOneSegment s;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
    s.Enabled = true;
    offset.Add(s);
  };
  add(0, 0, 100, 100);
  constexpr int kNear = 80;
  for (int k = 1; k <= kNear; ++k) {
    const double t = k * 1.2, lean = k % 2 ? 0.5 : -0.5;
    // Along the short edge y - x grows from 5e-8 to 1, so the diagonal's line is met about 5e-8 of
    // the edge's length before its start, inside the 1e-7 allowance. Starts 1.2 apart with a lean
    // of 0.5 keep the short edges from crossing each other.
    add(t, t + 5e-8, t + lean, t + lean + 1);
  }
  const TAllSegments pieces = SplitAtIntersections(offset);
  ASSERT_TRUE(SamePieces(pieces, reference::Split(offset)));
  // The 80 cuts make 81 pieces of the long edge and two of each short one, 81 + 160 = 241. The
  // fixed number guards against both versions missing the same crossings.
  EXPECT_EQ(pieces.count, 1 + 2 * kNear + kNear);  // the long edge cut at every near edge, each of them once
}
