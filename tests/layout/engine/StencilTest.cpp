// The stencil for cutting: holes on a layer of their own, the bridge count, replacing a stencil, and
// what a host failure leaves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <random>

#include "DocumentFixture.h"
#include "FormatSettings.h"
#include "GM2StencilForm.h"
#include "IniFile.h"
#include "MivoNumericEdit.h"
#include "Svg.h"

using namespace engine_test;
using namespace hostsim;

namespace {

// Anchors of a path in millimetres.
std::vector<Pt> AnchorsMM(const PathItem& p) {
  // kPt turns the host's points into millimetres, the unit of the catalogue sizes and of the
  // expected values.
  std::vector<Pt> out;
  for (const auto& point : p.points) out.push_back({point.anchor.x * kPt, point.anchor.y * kPt});
  return out;
}

// The mean of the corners, which for a regular star is its own centre, while the centre of its
// bounds lies elsewhere. An empty list gives (0, 0): the loop does not run, so nothing is divided
// by zero.
Pt MeanOf(const std::vector<Pt>& points) {
  const double n = static_cast<double>(points.size());
  Pt m{0, 0};
  for (const Pt& p : points) m = {m.x + p.x / n, m.y + p.y / n};
  return m;
}

// The distance of every edge of a polygon from a point: one value for the regular outlines here.
std::vector<double> EdgeDistances(const std::vector<Pt>& polygon, Pt c) {
  std::vector<double> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    // The remainder joins the last corner to the first, so the closing edge is measured too.
    const Pt a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    // fabs makes the distance independent of the direction in which the edge runs.
    out.push_back(std::fabs(ShapePointLineDistance(false, c.x, c.y, a.x, a.y, b.x, b.y)));
  }
  return out;
}

// Runs the stencil command from its entry and looks at the document it leaves. A star and a square
// series are added to the catalogue, because round stones alone would not show the difference
// between circles and outlines.
class StencilTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // One size and one colour for each series, so stones[0][0] is its single stone: a star of 3 mm
    // and a square of 2.5 mm.
    star = AddTestSeries(kSeriesStar, {3}, {0x00102030});
    square = AddTestSeries(kSeriesRectangle, {2.5}, {0x00405060});
  }

  // Runs the command from its entry; the stencil window is given `settings` and OK (or Cancel). The
  // dialogs after it are answered by the queue of `dialogs`.
  void Run(const TStencilSettings& settings, bool ok = true) {
    ScopedModalHook hook([&](QWidget& w) {
      auto* fm = qobject_cast<TGM2StencilFm*>(&w);
      if (!fm) {
        // The questions and reports of the command arrive here as well; handing them on lets
        // `dialogs` record and answer them.
        if (hook.Previous()) hook.Previous()(w);
        return;
      }
      // Counts openings of the settings window, so tests can tell a command that stopped before it
      // from one that was cancelled in it.
      ++stencilWindows;
      fm->HoleAllowance->SetValue(settings.Allowance);
      fm->MinimumBridge->SetValue(settings.Bridge);
      fm->HolesFollowOutline->setChecked(settings.FollowOutline);
      (ok ? fm->Button1 : fm->Button2)->click();
    });
    RunMakeStencil();
  }

  // Returns all layers of the name, not the first, so that a second stencil layer left by mistake
  // is seen.
  std::vector<std::shared_ptr<Layer>> LayersNamed(const std::string& name) const {
    std::vector<std::shared_ptr<Layer>> out;
    for (const auto& l : doc->Layers())
      if (l->name == name) out.push_back(l);
    return out;
  }
  std::vector<std::shared_ptr<PathItem>> Holes() const {
    std::vector<std::shared_ptr<PathItem>> out;
    const auto layers = LayersNamed(kStencilLayerName);
    // With no stencil layer, or more than one, the result is empty; a test that gets its holes
    // therefore also knows that the layer is the only one of its name.
    if (layers.size() != 1) return out;
    for (const auto& item : layers[0]->Items()) out.push_back(std::dynamic_pointer_cast<PathItem>(item));
    return out;
  }

  TestSeries star, square;
  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};
  // Watches the progress window: how many were opened, the caption, and the percentages shown.
  EditWindowWatch watch;
  int stencilWindows = 0;
};

TEST_F(StencilTest, EachStoneGetsAHoleOnItsCentreWithTheAllowance) {
  const double round = StonesLib->GetSizeByStoneID(StoneOf(SS6)).D;  // 2.0 mm
  // None of the stones is selected, so the command takes all of them, and the holes come in the
  // order in which the stones were put.
  PutStone(StoneOf(SS6), 10, 10, kCatalogStoneFlags, false);
  auto starStone = PutStone(star.stones[0][0], 20, 10, kCatalogStoneFlags, false, 20);
  auto squareStone = PutStone(square.stones[0][0], 30, 10, kCatalogStoneFlags, false, 30);
  // Taken before the first run, as the reference for all four.
  const std::vector<Pt> starCorners = AnchorsMM(*starStone), squareCorners = AnchorsMM(*squareStone);
  const Pt starCentre = MeanOf(starCorners);

  // Both allowances with both hole shapes make four runs on one document. From the second on, a
  // stencil exists and the command asks before replacing it.
  for (double allowance : {0.0, 0.3}) {
    for (bool outline : {false, true}) {
      SCOPED_TRACE(std::to_string(allowance) + (outline ? " outline" : " circles"));
      // The answer has to be queued before Run, because the question comes up inside it.
      if (!LayersNamed(kStencilLayerName).empty()) dialogs.Answer(6);  // replace it
      Run({allowance, 0.3, outline});
      const auto holes = Holes();
      ASSERT_EQ(holes.size(), 3u);
      EXPECT_EQ(doc->Layers().back()->name, kStencilLayerName);  // on top
      // Making a layer of its own for the holes must not leave the user drawing on it.
      EXPECT_EQ(doc->CurrentLayer()->name, "Layer 1");
      for (const auto& h : holes) {
        EXPECT_EQ(h->name, kHoleName);
        EXPECT_TRUE(h->closed);
        EXPECT_FALSE(h->style.filled);
        EXPECT_TRUE(h->style.stroked);
        // A sum of zero over the three components means black.
        EXPECT_EQ(h->style.stroke.c[0] + h->style.stroke.c[1] + h->style.stroke.c[2], 0);
        EXPECT_EQ(h->style.strokeWidth, 1);
      }
      // The round stone: a circle of its diameter plus the allowance, always.
      EXPECT_EQ(holes[0]->points.size(), 4u);
      EXPECT_NEAR(CentreMM(*holes[0]).x, 10, 1e-9);
      EXPECT_NEAR(CentreMM(*holes[0]).y, 10, 1e-9);
      EXPECT_NEAR(SizeMM(*holes[0]), round + allowance, 1e-9);
      if (!outline) {
        // Circles on the star's own centre (not that of its bounds) and on the square's.
        EXPECT_NEAR(CentreMM(*holes[1]).x, starCentre.x, 1e-9);
        EXPECT_NEAR(CentreMM(*holes[1]).y, starCentre.y, 1e-9);
        // Without the outline option a star or square gets a circle of its nominal size plus the
        // allowance: 3.3 mm for the 3 mm star at 0.3.
        EXPECT_NEAR(SizeMM(*holes[1]), 3 + allowance, 1e-9);
        EXPECT_NEAR(CentreMM(*holes[2]).x, 30, 1e-9);
        EXPECT_NEAR(SizeMM(*holes[2]), 2.5 + allowance, 1e-9);
        continue;
      }
      // Outlines turned as the stones are, every edge moved out by half the allowance.
      for (auto [hole, stone, type] : {std::tuple{holes[1], starStone, kSeriesStar},
                                       std::tuple{holes[2], squareStone, kSeriesRectangle}}) {
        const std::vector<Pt> corners = AnchorsMM(*stone), grown = AnchorsMM(*hole);
        // The hole has one corner for each corner of the stone, in the same order, so the edges
        // can be compared by index below.
        ASSERT_EQ(grown.size(), corners.size());
        const Pt c = MeanOf(corners), g = MeanOf(grown);
        EXPECT_NEAR(g.x, c.x, 1e-9);
        EXPECT_NEAR(g.y, c.y, 1e-9);
        const std::vector<double> before = EdgeDistances(corners, c), after = EdgeDistances(grown, c);
        // The allowance is added to the full width, so each side moves by half: the square's edges
        // go from 1.25 mm to 1.4 mm from the centre at 0.3, which makes the hole 2.8 mm wide.
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i] + allowance / 2, 1e-9) << i;
        // The angle is read from both outlines in the same way, so a hole that was grown correctly
        // but not turned with its stone fails here.
        TStonePlacement turn, holeTurn;
        ASSERT_TRUE(ReadStonePlacement(plat::Variant(stone), type, turn));
        ASSERT_TRUE(ReadStonePlacement(plat::Variant(hole), type, holeTurn));
        EXPECT_NEAR(holeTurn.Angle, turn.Angle, 1e-9);
      }
    }
  }
  EXPECT_EQ(stencilWindows, 4);
  EXPECT_EQ(watch.windows, 4);
  EXPECT_EQ(watch.caption, "Glimra");
  EXPECT_EQ(watch.progress.back(), 100);
  EXPECT_EQ(LayersNamed(kStencilLayerName).size(), 1u);
  // The total also shows that the holes of the three replaced stencils are gone.
  EXPECT_EQ(Paths().size(), 6u);  // the three stones, untouched, and three holes
}

TEST_F(StencilTest, PairsCloserThanTheBridgeAreCountedAndTheirStonesOffered) {
  // 2 mm stones, allowance 0.3: holes of 2.3 mm. Spacings 2.59, 2.60 and 2.61 leave 0.29, 0.30 and
  // 0.31 mm between neighbours: only the first pair is under the 0.3 mm bridge.
  const int32_t id = StoneOf(SS6);
  std::vector<std::shared_ptr<PathItem>> row;
  // The spacings add up, which puts the stones at 10, 12.59, 15.19 and 17.80 mm.
  double x = 10;
  for (double step : {0.0, 2.59, 2.60, 2.61}) {
    x += step;
    row.push_back(PutStone(id, x, 10));
  }
  // Selected but no stone; it must lose its selection when the stones of the close pair are
  // selected.
  auto other = SelectedRectMM(50, 0, 60, 10);
  // Accepts the offer to select the stones. No stencil exists yet, so this is the one question of
  // the run.
  dialogs.Answer(6);
  Run({0.3, 0.3, false});
  // With a close pair the report is part of the question and not a message of its own.
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
  ASSERT_EQ(dialogs.Dialogs().size(), 1u);
  EXPECT_EQ(dialogs.Dialogs()[0].Text,
            "Stones: 4\nHoles: 4\nPairs of holes closer than the minimum bridge: 1\n\n"
            "Select the stones of those pairs?");
  std::vector<bool> selected;
  for (const auto& item : {row[0], row[1], row[2], row[3], other}) selected.push_back(item->selected);
  EXPECT_EQ(selected, (std::vector<bool>{true, true, false, false, false}));

  // Declined, the selection stays; without too-close pairs there is only the report.
  dialogs.Answer(6);  // replace
  // The bridge of 0.28 mm is below the 0.29 mm left between these two holes, so no pair is
  // reported and nothing more is asked. Only the two stones selected by the run before are taken.
  Run({0.3, 0.28, false});
  EXPECT_EQ(dialogs.Messages().back(), "Stones: 2\nHoles: 2\nPairs of holes closer than the minimum bridge: 0");
  EXPECT_EQ(Holes().size(), 2u);  // only the two selected stones
}

// Checks ClosePairs against the plain comparison of every hole with every other, over a hundred
// random layouts.
TEST_F(StencilTest, ClosePairsAreThoseOfComparingEveryPair) {
  // A fixed seed, so a failing round comes up again in the next run.
  std::mt19937 rng(5);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Counts the pairs over all rounds. Without the check at the end, the test could pass on layouts
  // that have no close pairs at all.
  std::size_t found = 0;
  for (int round = 0; round < 100; ++round) {
    std::vector<THole> holes;
    const int n = 1 + static_cast<int>(rng() % 300);
    // The same range of hole counts on areas from 5 to 100 mm wide gives both crowded and sparse
    // layouts.
    const double spread = real(5, 100);
    // Centres are rounded to quarter millimetres, so holes that coincide and gaps of equal size
    // really occur. About one hole in six has a radius of its own, the others have 1 mm.
    for (int i = 0; i < n; ++i)
      holes.push_back({std::round(real(0, spread) * 4) / 4, std::round(real(0, spread) * 4) / 4,
                       rng() % 6 == 0 ? real(0.5, 3) : 1.0, {}});
    // In about a quarter of the rounds the bridge is 0, where just overlapping holes count as
    // close.
    const double bridge = rng() % 4 == 0 ? 0 : real(0, 2);
    std::vector<std::pair<std::size_t, std::size_t>> all;
    // Pairs are listed with the lower index first, in ascending order. ClosePairs has to give the
    // same order, since the lists are compared as they are. The 1e-9 keeps a gap equal to the
    // bridge from counting as too close.
    for (std::size_t i = 0; i < holes.size(); ++i)
      for (std::size_t j = i + 1; j < holes.size(); ++j)
        if (HoleGap(holes[i], holes[j]) < bridge - 1e-9) all.emplace_back(i, j);
    ASSERT_EQ(ClosePairs(holes, bridge), all) << "round " << round;
    found += all.size();
  }
  EXPECT_GT(found, 1000u);
}

TEST_F(StencilTest, GapsBetweenOutlinesAreMeasuredOnTheOutlines) {
  // Builds a square hole from half its side; `turn` is its rotation in radians, and 0 gives sides
  // parallel to the axes.
  auto outline = [](double cx, double cy, double half, double turn) {
    // R is the radius of the circle through the corners, half the side times the square root of 2,
    // so it encloses the whole outline.
    THole h{cx, cy, half * std::sqrt(2.0), {}};
    // Starts from the empty box, so that growing it by the four corners gives exactly their
    // bounds.
    h.Outline.BoundBox = TBoundRect::Empty();
    for (int k = 0; k < 4; ++k) {
      // The first corner lies at 45 degrees and the others follow in quarter turns.
      const double a = turn + std::numbers::pi / 4 + k * std::numbers::pi / 2;
      const double x = cx + h.R * std::cos(a), y = cy + h.R * std::sin(a);
      h.Outline.Node.push_back({x, y, true, 0});
      h.Outline.BoundBox.Grow(x, y);
    }
    // The outline is closed by repeating its first node, hence 5 nodes for 4 corners.
    h.Outline.Node.push_back(h.Outline.Node.front());
    h.Outline.NodeCount = 5;
    return h;
  };
  // An empty outline marks a hole that is a plain circle.
  auto circle = [](double cx, double cy, double r) { return THole{cx, cy, r, {}}; };
  struct Case {
    const char* what;
    THole a, b;
    // For overlaps the cases fix just the sign and not the depth.
    double gap;  // below 0: any overlap
  };
  const double quarter = std::numbers::pi / 4;
  // Worked through: two squares of side 2 with centres 2.25 apart leave 2.25 - 1 - 1 = 0.25. Moved
  // by (3, 3), the nearest corners are (1, 1) and (2, 2), the root of 2 apart. The turned square
  // at 2.5 reaches left to 2.5 - 1.414, which is about 0.086 from the side at 1. The circle over a
  // corner has its centre 0.707 from that corner and a radius of 1, so it overlaps.
  const std::vector<Case> cases = {
      {"side by side", outline(0, 0, 1, 0), outline(2.25, 0, 1, 0), 0.25},
      {"corner to corner", outline(0, 0, 1, 0), outline(3, 3, 1, 0), std::sqrt(2.0)},
      {"a turned square's corner toward a side", outline(0, 0, 1, 0), outline(2.5, 0, 1, quarter),
       1.5 - std::sqrt(2.0)},
      {"a corner inside", outline(0, 0, 1, 0), outline(1.5, 0.5, 1, quarter), -1},
      {"crossing with no corner inside", outline(0, 0, 1, 0), outline(0, 0, 1, quarter), -1},
      {"one inside the other", outline(0, 0, 2, 0), outline(0.2, 0, 0.5, quarter), -1},
      {"a circle beside a square", circle(3, 0, 1), outline(0, 0, 1, 0), 1},
      {"a circle over a corner", circle(1.5, 1.5, 1), outline(0, 0, 1, 0), std::sqrt(0.5) - 1},
      {"a circle around a square off its centre", circle(0, 0, 3), outline(1.5, 0, 0.5, 0), -1},
      {"two circles", circle(0, 0, 1), circle(0, 2.5, 1), 0.5},
  };
  for (const Case& c : cases) {
    if (c.gap < 0) {
      EXPECT_LT(HoleGap(c.a, c.b), 0) << c.what;
      // The gap must not depend on which hole comes first, also when one is a circle and the other
      // an outline.
      EXPECT_LT(HoleGap(c.b, c.a), 0) << c.what;
    } else {
      EXPECT_NEAR(HoleGap(c.a, c.b), c.gap, 1e-9) << c.what;
      EXPECT_NEAR(HoleGap(c.b, c.a), c.gap, 1e-9) << c.what;
    }
  }
  // Squares in a row leave their sides' distance, not that of their corners' circles.
  EXPECT_TRUE(ClosePairs({outline(0, 0, 1, 0), outline(2.31, 0, 1, 0)}, 0.3).empty());
}

TEST_F(StencilTest, StonesAreTheSelectedOnesOrWithNothingSelectedAllOfThem) {
  const int32_t id = StoneOf(SS6);
  auto group = layer()->AddGroup();
  // The stone itself is not selected; it counts because the group that holds it is.
  auto inGroup = PutStone(id, 10, 10, kCatalogStoneFlags, false);
  group->Add(inGroup);
  group->selected = true;
  PutStone(id, 20, 10);
  PutStone(id, 30, 10, kCatalogStoneFlags, false);  // not selected
  SelectedRectMM(40, 0, 45, 5);                       // selected, no stone
  Run({0.3, 0.3, false});
  std::vector<double> xs;
  // Rounded to a millionth of a millimetre, so the list can be compared exactly in spite of the
  // conversion between points and millimetres.
  for (const auto& h : Holes()) xs.push_back(std::round(CentreMM(*h).x * 1e6) / 1e6);
  EXPECT_EQ(xs, (std::vector<double>{10, 20}));

  // With nothing selected the stone at 30 is taken as well, and so is the one inside the group.
  doc->DeselectAll();
  dialogs.Answer(6);
  Run({0.3, 0.3, false});
  xs.clear();
  for (const auto& h : Holes()) xs.push_back(std::round(CentreMM(*h).x * 1e6) / 1e6);
  EXPECT_EQ(xs, (std::vector<double>{10, 20, 30}));
}

TEST_F(StencilTest, ASecondRunReplacesTheStencilOnlyWhenAskedTo) {
  const int32_t id = StoneOf(SS6);
  PutStone(id, 10, 10, kCatalogStoneFlags, false);
  Run({0.3, 0.3, false});
  ASSERT_EQ(Holes().size(), 1u);
  // Kept to tell the same layer from a new one with the same name: after the refusal it must still
  // be there, after the replacement it must be dead.
  const auto first = LayersNamed(kStencilLayerName)[0];
  PutStone(id, 20, 10, kCatalogStoneFlags, false);
  doc->AddLayer("Artwork");  // the stencil is no longer on top
  // Sets a known current layer, at the bottom, which the replacement has to leave current.
  doc->SetCurrentLayer(*doc->Layers()[0]);

  Run({0.3, 0.3, false});  // the question answered No
  EXPECT_EQ(LayersNamed(kStencilLayerName), std::vector<std::shared_ptr<Layer>>{first});
  EXPECT_EQ(Holes().size(), 1u);
  // Still the window of the first run: the question comes before any work on the document begins.
  EXPECT_EQ(watch.windows, 1);

  dialogs.Answer(6);
  Run({0.3, 0.3, false});
  ASSERT_EQ(LayersNamed(kStencilLayerName).size(), 1u);
  EXPECT_EQ(doc->Layers().back()->name, kStencilLayerName);
  // Replacing deletes the old layer and makes a new one, which is also how the stencil gets back
  // to the top.
  EXPECT_TRUE(first->Dead());
  EXPECT_EQ(Holes().size(), 2u);
  EXPECT_EQ(doc->CurrentLayer(), doc->Layers()[0]);
  EXPECT_EQ(dialogs.Dialogs()[1].Text, "The document has a layer \"Stencil\" already. Replace its content?");

  // A stencil layer that holds stones is not replaced: they would go with it.
  PutStone(id, 30, 10, kCatalogStoneFlags, false);
  const auto layerNow = LayersNamed(kStencilLayerName)[0];
  // Puts the stone just made on the stencil layer.
  layerNow->Add(doc->Layers()[0]->Items().back());
  Run({0.3, 0.3, false});
  EXPECT_EQ(dialogs.Messages().back(), "The layer \"Stencil\" holds stones. Move them to another layer first.");
  EXPECT_EQ(LayersNamed(kStencilLayerName), std::vector<std::shared_ptr<Layer>>{layerNow});
  // The refusal came before the progress window, so the count is that of the two stencils made.
  EXPECT_EQ(watch.windows, 2);
}

TEST_F(StencilTest, AHostFailureLeavesNoHalfMadeStencil) {
  // Only the third stone is turned: its hole fails when it is turned, after two holes were made.
  PutStone(square.stones[0][0], 10, 10, kCatalogStoneFlags, false);
  PutStone(square.stones[0][0], 20, 10, kCatalogStoneFlags, false);
  PutStone(square.stones[0][0], 30, 10, kCatalogStoneFlags, false, 30);
  const std::string failed = "The stencil could not be made; its layer was removed again.";
  // Makes the next call of Rotate fail. A hole that needs no turning makes no such call, so the
  // fault waits for the third stone; it also takes the outline option, as circles are not turned.
  app->GetHost()->Faults().FailNext(plat::Member("Rotate"));
  Run({0.3, 0.3, true});
  EXPECT_TRUE(LayersNamed(kStencilLayerName).empty());
  // The new layer is gone together with the two holes already on it.
  EXPECT_EQ(doc->Layers().size(), 1u);
  EXPECT_EQ(doc->CurrentLayer()->name, "Layer 1");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{failed});

  // Replacing: a failure keeps the old stencil as it was, also when only deleting it fails.
  Run({0.3, 0.3, false});
  const auto old = LayersNamed(kStencilLayerName);
  ASSERT_EQ(old.size(), 1u);
  // Rotate fails while the new holes are being made, Delete when the finished stencil is to take
  // the place of the old one.
  for (const char* member : {"Rotate", "Delete"}) {
    SCOPED_TRACE(member);
    app->GetHost()->Faults().FailNext(plat::Member(member));
    dialogs.Answer(6);
    Run({0.3, 0.3, true});
    // Compares the layer pointers: the old layer itself has to be there, alone, and not a copy
    // under its name.
    EXPECT_EQ(LayersNamed(kStencilLayerName), old);
    ASSERT_EQ(old[0]->Items().size(), 3u);
    for (const auto& item : old[0]->Items()) EXPECT_EQ(std::dynamic_pointer_cast<PathItem>(item)->points.size(), 4u);
    EXPECT_EQ(dialogs.Messages().back(), failed);
  }
  // Three stones and the three old holes; no hole of the failed attempts is left anywhere in the
  // document.
  EXPECT_EQ(Paths().size(), 6u);
}

TEST_F(StencilTest, NothingHappensWithoutADocumentOnCancelOrWithoutStones) {
  // The second argument presses Cancel.
  Run({0.3, 0.3, false}, false);
  EXPECT_EQ(stencilWindows, 1);
  Run({0.3, 0.3, false});  // no stones
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Stones: 0\nHoles: 0\nPairs of holes closer than the minimum bridge: 0"});
  // A run that finds no stones reports zeros and leaves no empty stencil layer behind.
  EXPECT_EQ(doc->Layers().size(), 1u);
  doc->Close();
  Run({0.3, 0.3, false});
  EXPECT_EQ(dialogs.Messages().back(), "Create document!");
  // The runs with an open document showed the settings window; without a document the command
  // stops before it.
  EXPECT_EQ(stencilWindows, 2);
  // From the run without stones; the cancelled one never got as far as the progress window.
  EXPECT_EQ(watch.windows, 1);
}

TEST_F(StencilTest, TheStencilSavesAsOneSvgGroupOfCircles) {
  const int32_t id = StoneOf(SS6);
  for (int i = 0; i < 5; ++i) PutStone(id, 10 + 3 * i, 20, kCatalogStoneFlags, false);
  Run({0.3, 0.3, false});
  const std::string svg = WriteSvg(*doc);
  // Counts how often the layer's attribute occurs in the text, so a layer split over several
  // groups would show.
  std::size_t groups = 0;
  for (std::size_t at = svg.find("data-hs-layer=\"Stencil\""); at != std::string::npos;
       at = svg.find("data-hs-layer=\"Stencil\"", at + 1))
    ++groups;
  EXPECT_EQ(groups, 1u);

  // Read back, the layer holds the five holes as plain circles of 2.3 mm.
  auto again = app->AddDocument(595, 842);
  // The empty text means that reading succeeded.
  ASSERT_EQ(ReadSvg(svg, *again), "");
  std::shared_ptr<Layer> stencil;
  for (const auto& l : again->Layers())
    if (l->name == kStencilLayerName) stencil = l;
  ASSERT_TRUE(stencil);
  ASSERT_EQ(stencil->Items().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& hole = *std::dynamic_pointer_cast<PathItem>(stencil->Items()[i]);
    EXPECT_EQ(hole.name, kHoleName);
    EXPECT_FALSE(hole.style.filled);
    // The tolerance is wider than in the other tests because the coordinates have been through
    // text.
    EXPECT_NEAR(CentreMM(hole).x, 10 + 3 * static_cast<double>(i), 1e-5);
    EXPECT_NEAR(hole.Bounds().Width() * kPt, 2.3, 1e-5);
    EXPECT_NEAR(hole.Bounds().Height() * kPt, 2.3, 1e-5);
    const Pt c = CentreMM(hole);
    // Equal width and height would also fit other shapes, so the anchors are checked too: each
    // lies 2.3 / 2 = 1.15 mm from the centre.
    for (const Pt& p : AnchorsMM(hole)) EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 1.15, 1e-5);
  }
}

// --- the window ----------------------------------------------------------------------------------------

TEST_F(StencilTest, TheWindowKeepsItsSettingsInConfIni) {
  // Receives the settings from each window below and shows through its values whether OK or Cancel
  // ended it.
  TStencilSettings got;
  // The checks sit inside a callback, so this flag is needed to prove that they ran.
  bool shown = false;
  // Opens the window directly, without the command. No other dialog is expected here, so the hook
  // treats one as a failure and does not pass it on.
  auto show = [&](const std::function<void(TGM2StencilFm&)>& act) {
    ScopedModalHook hook([&](QWidget& w) {
      auto* fm = qobject_cast<TGM2StencilFm*>(&w);
      ASSERT_TRUE(fm);
      act(*fm);
    });
    return ShowStencilWindow(got);
  };
  EXPECT_TRUE(show([&](TGM2StencilFm& fm) {
    shown = true;
    EXPECT_EQ(fm.windowTitle(), "Glimra");
    EXPECT_EQ(fm.size(), QSize(272, 129));
    EXPECT_EQ(fm.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // The values of a first opening, with nothing stored yet.
    EXPECT_EQ(fm.HoleAllowance->Value(), 0.3);
    EXPECT_EQ(fm.MinimumBridge->Value(), 0.3);
    EXPECT_FALSE(fm.HolesFollowOutline->isChecked());
    EXPECT_EQ(fm.HoleAllowance->text(), "0.30");
    if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm.grab().save(QString(dir) + "/TGM2StencilFm.png");
    fm.HoleAllowance->SetValue(7);  // above the limit
    fm.MinimumBridge->SetValue(0.5);
    fm.HolesFollowOutline->setChecked(true);
    fm.Button1->click();
  }));
  EXPECT_TRUE(shown);
  // The 7 entered above was cut to the upper limit of 5, and 5 is also what the next window shows.
  EXPECT_EQ(got.Allowance, 5);
  EXPECT_EQ(got.Bridge, 0.5);
  EXPECT_TRUE(got.FollowOutline);
  EXPECT_EQ(plat::IniFile(ConfIniPath).ReadString("Stencil", "MinimumBridge", ""), "0.5");

  // Cancel keeps nothing; the next window shows what OK kept.
  got = TStencilSettings{};
  EXPECT_FALSE(show([](TGM2StencilFm& fm) {
    EXPECT_EQ(fm.HoleAllowance->Value(), 5);
    EXPECT_TRUE(fm.HolesFollowOutline->isChecked());
    fm.MinimumBridge->SetValue(1);
    fm.Button2->click();
  }));
  // The default of the settings just reset: Cancel wrote neither the 1 typed into the window nor
  // the stored 0.5.
  EXPECT_EQ(got.Bridge, 0.3);
  EXPECT_EQ(plat::IniFile(ConfIniPath).ReadString("Stencil", "MinimumBridge", ""), "0.5");

  // Translated from the language file like every window.
  root.WriteFile("ini/LangAI.ini", "[TGM2StencilFm]\n-1=Schablone\n" + ComponentNameKey("HolesFollowOutline") +
                                       "=Locher wie der Stein\n");
  // Each call makes a new window, so this one picks up the language file written just above.
  show([](TGM2StencilFm& fm) {
    EXPECT_EQ(fm.windowTitle(), "Schablone");
    EXPECT_EQ(fm.HolesFollowOutline->text(), "Locher wie der Stein");
    fm.Button2->click();
  });
}

}  // namespace
