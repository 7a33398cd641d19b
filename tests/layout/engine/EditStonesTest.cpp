// Align stones, select stones under a shape and remove close stones: the plain functions against the
// plain rules they replace, and the commands on the simulated document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "DocumentFixture.h"
#include "GM2EditStones.h"

using namespace engine_test;
using namespace hostsim;

namespace {

// --- the plain functions ------------------------------------------------------------------------------

// The rule as it reads: every kept entry against every later one.
void PlainThinOut(std::vector<TCloseStoneEntry>& e, double g, std::vector<int32_t>& progress) {
  const int32_t n = static_cast<int32_t>(e.size());
  for (int32_t i = 0; i < n - 1; ++i) {
    if (!e[i].keep) continue;
    progress.push_back(i * 50 / (n + 1) + 50);
    for (int32_t j = i + 1; j < n; ++j)
      if (e[j].keep && ShapePointDistance(false, e[i].x, e[i].y, e[j].x, e[j].y) < g + e[j].r + e[i].r) e[j].keep = false;
  }
}

std::vector<bool> Kept(const std::vector<TCloseStoneEntry>& e) {
  std::vector<bool> out;
  for (const auto& s : e) out.push_back(s.keep);
  return out;
}

std::vector<TCloseStoneEntry> Entries(std::initializer_list<std::array<double, 3>> xyr) {
  std::vector<TCloseStoneEntry> out;
  for (const auto& s : xyr) out.push_back({s[0], s[1], s[2], true, static_cast<int32_t>(out.size())});
  return out;
}

TEST(ThinOutCloseStones, TheDistanceDecidesAndADroppedStoneComparesNoFurther) {
  struct Case {
    const char* what;
    std::vector<TCloseStoneEntry> stones;
    double gap;
    std::vector<bool> kept;
  };
  // Stones of 4 mm whose centres are 5 mm apart touch at a distance of exactly 1 mm: not closer.
  const std::vector<Case> cases = {
      {"5 mm apart, distance 0", Entries({{0, 0, 2}, {5, 0, 2}}), 0, {true, true}},
      {"5 mm apart, distance 1", Entries({{0, 0, 2}, {5, 0, 2}}), 1, {true, true}},
      {"5 mm apart, distance 1.5", Entries({{0, 0, 2}, {5, 0, 2}}), 1.5, {true, false}},
      {"A near B, B near C, A far from C", Entries({{0, 0, 1}, {2, 0, 1}, {4, 0, 1}}), 0.1, {true, false, true}},
      {"the same place", Entries({{3, 3, 1}, {3, 3, 1}, {3, 3, 1}}), 0, {true, false, false}},
      {"stones without size never touch", Entries({{0, 0, 0}, {0, 0, 0}}), 0, {true, true}},
  };
  for (const Case& c : cases) {
    std::vector<TCloseStoneEntry> stones = c.stones;
    ThinOutCloseStones(stones, c.gap);
    EXPECT_EQ(Kept(stones), c.kept) << c.what;
  }
}

TEST(ThinOutCloseStones, TheSpatialHashKeepsExactlyWhatEveryPairWouldKeep) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 400);
    // Every fifth set is scattered thinly over a wide drawing, where the cells are hashed.
    const double spread = round % 5 == 4 ? 1e6 : std::uniform_real_distribution<double>(1, 300)(rng);
    const double gaps[] = {0, 0.25, 1.5, 12};
    const double g = gaps[round % 4];
    std::uniform_real_distribution<double> at(-spread, spread), radius(0, 3);
    std::vector<TCloseStoneEntry> stones;
    for (int i = 0; i < n; ++i) {
      // Rows of touching stones and repeated centres give the boundary cases.
      const bool onRow = rng() % 3 == 0;
      const double x = onRow ? 4.0 * (i % 40) : at(rng), y = onRow ? 0 : at(rng);
      stones.push_back({x, y, onRow ? 2.0 : radius(rng), true, i});
      if (rng() % 10 == 0) stones.push_back(stones.back());
    }
    std::vector<TCloseStoneEntry> plain = stones;
    std::vector<int32_t> plainProgress, progress;
    PlainThinOut(plain, g, plainProgress);
    ThinOutCloseStones(stones, g, [&](int32_t p) { progress.push_back(p); });
    ASSERT_EQ(Kept(stones), Kept(plain)) << "round " << round;
    EXPECT_EQ(progress, plainProgress) << "round " << round;
  }
}

// Random polylines on the flattening's 0.0001 mm grid, with repeated nodes and tiny subpaths.
TOneShapeData RandomGuide(std::mt19937& rng, int subpaths) {
  TOneShapeData shape;
  std::uniform_real_distribution<double> start(-200, 200), step(-6, 6);
  auto grid = [](double v) { return std::trunc(v * 10000) / 10000; };
  for (int s = 0; s < subpaths; ++s) {
    TSbpData sbp;
    const int nodes = static_cast<int>(rng() % 60);
    double x = start(rng), y = start(rng);
    for (int q = 0; q < nodes; ++q) {
      sbp.Node.push_back({grid(x), grid(y), q == 0, q == 0 ? 0 : -1});
      if (rng() % 8 != 0) x += step(rng), y += step(rng);
    }
    sbp.NodeCount = nodes;
    shape.Sbp.push_back(sbp);
  }
  shape.SbpCount = subpaths;
  return shape;
}

TEST(GuideIndex, FindsTheSameSubpathAndPointAsTheSearchOverEverySubpath) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const TOneShapeData guide = RandomGuide(rng, 1 + static_cast<int>(rng() % 40));
    const TGuideIndex index(guide);
    std::uniform_real_distribution<double> at(-230, 230), tolerance(0, 8);
    for (int p = 0; p < 200; ++p) {
      // Half the points on or right beside a node, where the rounding matters.
      double x = at(rng), y = at(rng);
      const TSbpData& near = guide.Sbp[rng() % guide.Sbp.size()];
      if (p % 2 == 0 && near.NodeCount > 0) {
        const TNodeData& n = near.Node[rng() % near.Node.size()];
        x = n.X + (p % 4 == 0 ? 0 : 0.001);
        y = n.Y;
      }
      const double t = tolerance(rng);
      int32_t want = -1;
      TNearestPointData wantR;
      for (int32_t s = 0; s < guide.SbpCount && want < 0; ++s) {
        NearestPointOnSbp(guide.Sbp[s], wantR, x, y);
        if (wantR.Dist < t) want = s;
      }
      TNearestPointData got;
      ASSERT_EQ(index.FirstSubpathWithin(x, y, t, got), want) << round << "/" << p;
      if (want < 0) continue;
      EXPECT_EQ(got.X, wantR.X);
      EXPECT_EQ(got.Y, wantR.Y);
      EXPECT_EQ(got.Dist, wantR.Dist);
      EXPECT_EQ(got.Pos, wantR.Pos);
    }
  }
}

// The walk as it reads: the first edge whose range of fractions holds t, else the last node.
void PlainPointAtFraction(const TSbpData& sbp, double t, double& x, double& y) {
  const double L = sbp.Length;
  double acc = 0;
  for (int32_t q = 0; q + 1 < sbp.NodeCount; ++q) {
    const TNodeData &a = sbp.Node[q], &b = sbp.Node[q + 1];
    const double e = ShapePointDistance(false, a.X, a.Y, b.X, b.Y);
    if (acc / L <= t && t < (acc + e) / L) {
      x = a.X + (b.X - a.X) * ((t * L - acc) / e);
      y = a.Y + (b.Y - a.Y) * ((t * L - acc) / e);
      return;
    }
    acc += e;
  }
  x = sbp.Node[sbp.NodeCount - 1].X;
  y = sbp.Node[sbp.NodeCount - 1].Y;
}

TEST(AlignPlacement, TheBisectedWalkFindsThePointTheWalkFinds) {
  std::mt19937 rng(13);
  for (int round = 0; round < 200; ++round) {
    TSbpData sbp = RandomGuide(rng, 1).Sbp[0];
    if (sbp.NodeCount == 0) continue;
    const std::vector<double> arcs = SbpNodeArcs(sbp);
    // The host's length a little off the polyline's, or none at all.
    const double lengths[] = {arcs.back(), arcs.back() * 0.97, arcs.back() * 1.03, 0};
    sbp.Length = lengths[round % 4];
    std::vector<double> ts = {0, 1, -0.5, 1.5, std::nan("")};
    std::uniform_real_distribution<double> any(0, 1);
    for (int i = 0; i < 30; ++i) ts.push_back(any(rng));
    for (double a : arcs) ts.push_back(a / sbp.Length);  // exactly where an edge begins
    for (double t : ts) {
      double wx = 0, wy = 0, x = 0, y = 0;
      PlainPointAtFraction(sbp, t, wx, wy);
      SbpPointAtLengthFraction(sbp, arcs, x, y, t);
      ASSERT_EQ(x, wx) << round << " t " << t;
      ASSERT_EQ(y, wy) << round << " t " << t;
    }
  }
}

TEST(AlignPlacement, APositionGoesOntoTheSubpathAndOnlyTheEndReachesIt) {
  // A straight subpath of 20 mm along x, as the host reports its length.
  TSbpData line;
  line.Node = {{0, 0, true, 0}, {20, 0, true, 1}};
  line.NodeCount = 2;
  line.Length = 20;
  struct Case {
    double pos, x;
  } cases[] = {{-1, 0}, {0, 0}, {7.5, 7.5}, {19.995, 19.99}, {20 - 1e-12, 20}, {std::nextafter(20.0, 0.0), 20},
               {20, 20}, {21, 20}};
  for (const Case& c : cases) {
    double x = -1, y = -1;
    SbpPointAtPosition(line, c.pos, x, y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.pos;
    EXPECT_EQ(y, 0) << c.pos;
  }
  // Past the flattened polyline (shorter than the host's length) the point is its last node.
  line.Length = 25;
  double x = 0, y = 0;
  SbpPointAtLengthFraction(line, x, y, 0.9);
  EXPECT_EQ(x, 20);
  EXPECT_THROW(SbpPointAtLengthFraction(TSbpData{}, x, y, 0.5), std::out_of_range);
}

// --- the commands on the document ----------------------------------------------------------------------

constexpr double k = MMPerPoint;

class EditStonesTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    sizes = AddTestSeries(kSeriesCircle, {2, 3, 4}, {0x00C0C0C0});
  }
  int32_t Stone2() const { return sizes.stones[0][0]; }
  int32_t Stone3() const { return sizes.stones[1][0]; }
  int32_t Stone4() const { return sizes.stones[2][0]; }

  // A path of corner points in millimetres, selected (the guide or the shape).
  std::shared_ptr<PathItem> Guide(std::initializer_list<std::array<double, 2>> mm, bool closed,
                                  std::initializer_list<int> selectedAnchors = {}) {
    std::vector<PathPointData> points;
    for (const auto& p : mm) points.push_back(CornerPoint(p[0] / k, p[1] / k));
    for (int a : selectedAnchors) points[static_cast<std::size_t>(a)].selected = 2;
    return SelectedPath(points, closed);
  }
  // A stone that is not selected.
  std::shared_ptr<PathItem> Loose(int32_t id, double x, double y, int32_t flags = kCatalogStoneFlags) {
    return PutStone(id, x, y, flags, false);
  }
  static void ExpectCentre(const std::shared_ptr<PathItem>& p, double x, double y, double tol = 2e-4) {
    const Pt c = CentreMM(*p);
    EXPECT_NEAR(c.x, x, tol);
    EXPECT_NEAR(c.y, y, tol);
  }

  TestSeries sizes;
  EditWindowWatch watch;
};

TEST_F(EditStonesTest, TheEntriesCheckTheSelectionAndStoreTheirArgumentsFirst) {
  struct Case {
    const char* what;
    int selected;
    std::function<void()> run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"remove close, one object", 1, [] { RunRemoveCloseStones(1, 2.5); }, "Select objects!"},
      {"align, nothing", 0, [] { RunAlignStones(2); }, "Select objects!"},
      {"align, two objects", 2, [] { RunAlignStones(1); }, "Select ONE shape!"},
      {"select under, nothing", 0, [] { RunSelectStonesUnder(1); }, "Select objects!"},
      {"select under, two objects", 2, [] { RunSelectStonesUnder(0); }, "Select ONE shape!"},
  };
  for (const Case& c : cases) {
    for (const auto& p : Paths()) p->DeleteItem();
    for (int i = 0; i < c.selected; ++i) SelectedRectMM(10.0 * i, 0, 10.0 * i + 5, 5);
    const std::size_t before = dialogs.Messages().size();
    c.run();
    ASSERT_EQ(dialogs.Messages().size(), before + 1) << c.what;
    EXPECT_EQ(dialogs.Messages().back(), c.message) << c.what;
  }
  EXPECT_EQ(EditKind, 0);
  EXPECT_EQ(EditGap, 2.5);
  EXPECT_EQ(watch.windows, 0);
}

// --- align ---

TEST_F(EditStonesTest, AlignToPathMovesOnlyCapturedStonesOntoTheirNearestPoint) {
  auto guide = Guide({{0, 50}, {40, 50}}, false);
  const Rect guideBefore = guide->Bounds();
  auto near = Loose(Stone3(), 12, 50.8);                       // tolerance 1 mm: captured
  auto far = Loose(Stone3(), 20, 51.2);                        // 1.2 mm off: left alone
  auto noSize = Loose(Stone3(), 25, 50.3, kStoneFlagUseColor); // its size is not the catalogue's
  auto plain = Loose(Stone3(), 30, 50.3);
  plain->name = "circle";
  auto unknown = Loose(Stone3(), 33, 50.3);
  unknown->name = StoneObjectName(StonesLib->StonesListMaxID() + 1, 3);
  // A stone whose size is gone from the catalogue has no diameter: not aligned, and the search goes on.
  const TestSeries lost = AddTestSeries(kSeriesCircle, {3}, {0x00102030});
  auto sizeless = Loose(lost.stones[0][0], 36, 50.3);
  for (int32_t i = 0; i < StonesLib->SizesCount(); ++i)
    if (StonesLib->GetSize(i).ID == lost.sizes[0]) StonesLib->RemoveSize(i);
  StonesLib->SortCatalog();
  auto last = Loose(Stone2(), 38, 49.6);

  RunAlignStones(0);
  EXPECT_EQ(watch.windows, 1);
  ExpectCentre(near, 12, 50);
  ExpectCentre(last, 38, 50);
  ExpectCentre(far, 20, 51.2, 1e-9);
  for (const auto& p : {noSize, plain, unknown, sizeless}) EXPECT_NEAR(CentreMM(*p).y, 50.3, 1e-9) << p->name;
  EXPECT_EQ(guide->Bounds().left, guideBefore.left);
  EXPECT_EQ(guide->Bounds().top, guideBefore.top);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(EditStonesTest, TheFirstSubpathWithinTheToleranceCapturesAStone) {
  auto compound = layer()->AddCompoundPath();
  for (double y : {10.0, 10.5}) {
    auto line = std::make_shared<PathItem>(app->GetHost());
    line->points = {CornerPoint(0, y / k), CornerPoint(40 / k, y / k)};
    compound->Add(line);
  }
  compound->selected = true;
  auto s = Loose(Stone3(), 20, 10.45);  // nearer the second line, but within 1 mm of the first
  RunAlignStones(0);
  ExpectCentre(s, 20, 10);
}

TEST_F(EditStonesTest, AStoneInAnotherLayerAtTheGuidesZOrderIsStillAligned) {
  auto guide = Guide({{0, 50}, {40, 50}}, false);
  doc->AddLayer("Stones");
  auto s = Loose(Stone3(), 12, 50.8);  // first in its layer, as the guide is in its own
  ASSERT_EQ(s->Parent()->IndexOf(*s), guide->Parent()->IndexOf(*guide));
  RunAlignStones(0);
  ExpectCentre(s, 12, 50);
}

TEST_F(EditStonesTest, AlongTheCurveTheEndStonesSitOnTheEndsOfAnOpenPath) {
  // The last stone's position is a sum of gaps; for some lengths it falls a hair short of the end.
  for (double length : {20.0, 14.2, 15.0, 21.7, 31.1, 31.6}) {
    SCOPED_TRACE(length);
    for (const auto& p : Paths()) p->DeleteItem();
    Guide({{10, 50}, {10 + length, 50}}, false);
    auto a = Loose(Stone2(), 13, 50), c = Loose(Stone2(), 9 + length, 50), b = Loose(Stone2(), 15, 50.2);
    RunAlignStones(1);
    ExpectCentre(a, 10, 50);
    ExpectCentre(b, 10 + length / 2, 50);
    ExpectCentre(c, 10 + length, 50);
  }
  // One stone goes onto the start.
  for (const auto& p : Paths()) p->DeleteItem();
  Guide({{10, 50}, {30, 50}}, false);
  auto one = Loose(Stone2(), 22, 50);
  RunAlignStones(1);
  ExpectCentre(one, 10, 50);
}

TEST_F(EditStonesTest, AlongAClosedCurveTheGapBackToTheFirstStoneCountsToo) {
  // A square of 7.5 mm sides, 30 mm around, from (50, 50) counter-clockwise.
  Guide({{50, 50}, {57.5, 50}, {57.5, 57.5}, {50, 57.5}}, true);
  auto a = Loose(Stone2(), 57.3, 55), b = Loose(Stone2(), 51, 57.6), c = Loose(Stone2(), 54, 50.2);
  RunAlignStones(1);
  ExpectCentre(c, 50, 50);      // at 0 mm
  ExpectCentre(a, 57.5, 52.5);  // at 10 mm
  ExpectCentre(b, 52.5, 57.5);  // at 20 mm
}

TEST_F(EditStonesTest, BetweenTwoNodesOnlyTheFirstTwoSelectedAnchorsCount) {
  struct Case {
    const char* what;
    bool closed;
    std::initializer_list<int> anchors;
    bool moves;
  };
  const Case cases[] = {
      {"no selected anchor", false, {}, false},
      {"one selected anchor", false, {1}, false},
      {"two selected anchors", false, {1, 2}, true},
      {"three selected anchors", false, {1, 2, 3}, true},
      {"a closed path with only its first anchor selected", true, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& p : Paths()) p->DeleteItem();
    Guide({{0, 80}, {10, 80}, {20, 80}, {30, 80}}, c.closed, c.anchors);
    auto a = Loose(Stone2(), 12, 80.1), b = Loose(Stone2(), 17, 80), outside = Loose(Stone2(), 25, 80.2);
    RunAlignStones(2);
    ExpectCentre(a, c.moves ? 10 : 12, c.moves ? 80 : 80.1);
    ExpectCentre(b, c.moves ? 20 : 17, 80);
    ExpectCentre(outside, 25, 80.2, 1e-9);
  }
}

TEST_F(EditStonesTest, AGuideWithoutLengthSpreadsNothing) {
  // An object that is not a path reads as its box with length 0.
  auto frame = layer()->AddOther(kTextFrameItem, Rect{0, 20 / k, 40 / k, 10 / k});
  frame->selected = true;
  auto s = Loose(Stone2(), 20, 10.2);
  for (int kind : {1, 2}) {
    RunAlignStones(kind);
    ExpectCentre(s, 20, 10.2, 1e-9);
  }
  RunAlignStones(0);  // the nearest point needs no length
  ExpectCentre(s, 20, 10);
}

// --- select under a shape ---

TEST_F(EditStonesTest, UnderTheOutlineAStoneIsSelectedWithinItsDiameterOfTheLine) {
  // A circle of radius 20 mm; stones of 3 mm on the circle's line, 2.9 mm inside and out, and just
  // past 3 mm (the flattening truncates to 0.0001 mm, so exactly 3 mm is a hair's breadth either way).
  THostState state;
  ConnectToHost(state);
  const plat::Variant circle = CreateStoneOutline(kSeriesCircle, 100, 100, 20);
  auto shape = std::dynamic_pointer_cast<PathItem>(circle.ToObject());
  shape->name = StoneObjectName(Stone4(), 3);  // a shape that looks like a stone is still the shape
  shape->selected = true;
  struct Case {
    double radius;
    bool selected;
  } cases[] = {{20, true}, {17.1, true}, {22.9, true}, {16.99, false}, {23.01, false}, {0, false}};
  std::vector<std::shared_ptr<PathItem>> stones;
  for (const Case& c : cases) stones.push_back(Loose(Stone3(), 100 + c.radius, 100));
  auto plain = Loose(Stone3(), 120, 100);
  plain->name = "circle";
  const Rect before = shape->Bounds();

  RunSelectStonesUnder(0);
  for (std::size_t i = 0; i < stones.size(); ++i) EXPECT_EQ(stones[i]->selected, cases[i].selected) << cases[i].radius;
  EXPECT_FALSE(plain->selected);
  EXPECT_TRUE(shape->selected);
  EXPECT_EQ(shape->Bounds().left, before.left);
  EXPECT_EQ(Paths().size(), stones.size() + 2);
}

TEST_F(EditStonesTest, UnderTheFillAStoneInAHoleIsNotSelected) {
  // A square of 40 mm with a square hole of 20 mm, drawn in another layer than the stones.
  auto ring = layer()->AddCompoundPath();
  for (double h : {20.0, 10.0}) {
    auto p = std::make_shared<PathItem>(app->GetHost());
    p->points = {CornerPoint((50 - h) / k, (50 - h) / k), CornerPoint((50 + h) / k, (50 - h) / k),
                 CornerPoint((50 + h) / k, (50 + h) / k), CornerPoint((50 - h) / k, (50 + h) / k)};
    p->closed = true;
    ring->Add(p);
  }
  ring->selected = true;
  doc->AddLayer("Stones");
  auto inRing = Loose(Stone2(), 35, 50), inHole = Loose(Stone2(), 50, 50), outside = Loose(Stone2(), 75, 50);
  auto unknown = Loose(Stone2(), 50, 35);  // not in the catalogue, but named as a stone
  unknown->name = "GM-FFFF03";
  RunSelectStonesUnder(1);
  EXPECT_TRUE(inRing->selected);
  EXPECT_FALSE(inHole->selected);
  EXPECT_FALSE(outside->selected);
  EXPECT_TRUE(unknown->selected);
  EXPECT_TRUE(ring->selected);  // nothing is deselected
}

// --- remove close stones ---

TEST_F(EditStonesTest, RemoveCloseStonesSelectsOrDeletesOnlyTheStonesTooClose) {
  struct Case {
    const char* what;
    int32_t kind;
    double gap;
    bool secondDropped;
  } cases[] = {
      {"select, distance 1.5", 0, 1.5, true}, {"select, nothing too close", 0, 0, false},
      {"delete, distance 1.5", 1, 1.5, true}, {"hidden delete", 2, 1.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& p : Paths()) p->DeleteItem();
    auto first = PutStone(Stone4(), 10, 10), second = PutStone(Stone4(), 15, 10), far = PutStone(Stone4(), 40, 10);
    auto rect = SelectedRectMM(14, 9, 16, 11);                    // not a stone, on top of the second
    auto unknown = PutStone(Stone4(), 16, 10);                    // too close, but not a catalogue stone
    unknown->name = "GM-FFFF03";
    RunRemoveCloseStones(c.kind, c.gap);
    for (const auto& p : {first, far, rect, unknown}) EXPECT_FALSE(p->Dead()) << p->name;
    if (c.kind == 0) {
      EXPECT_FALSE(second->Dead());
      EXPECT_EQ(second->selected, c.secondDropped);
      for (const auto& p : {first, far, rect, unknown}) EXPECT_FALSE(p->selected) << p->name;
    } else {
      EXPECT_EQ(second->Dead(), c.secondDropped);
    }
  }
  EXPECT_TRUE(dialogs.Messages().empty());
}

}  // namespace
