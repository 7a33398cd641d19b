/*
 * Builds page items in a simulated document, runs the collector on the selected ones and checks
 * what ends up in the global CollectedShapes. A typical test adds items to the current layer,
 * calls Collect, which sets the options and runs mode 1, and then reads shapes, subpaths, nodes
 * and segments back. CollectedShapes outlives a run, so a reference into it has to be taken again
 * after the next Collect. Failures are armed on an item, the document or the host before the run
 * that meets them.
 */
#include <QProgressBar>
#include <cmath>
#include <cstdlib>
#include <set>

#include "CollectorForm.h"
#include "HostFixture.h"

using namespace host_test;
using namespace hostsim;
using namespace plat::literals;

namespace {

// Items are built in points and collected values are expected as points times this factor, so a
// width of 72 is checked as 72 * k.
constexpr double k = MMPerPoint;

class CollectorTest : public HostTest {
 protected:
  // SetCollectorOptions takes its flags in another order than this helper: quiet comes first and
  // lengths come before geometry. All options are set again on each call, so none carries over
  // from an earlier run.
  void Collect(bool geometry = true, bool lengths = false, bool jitter = false, bool quiet = false) {
    SetCollectorOptions(quiet, lengths, geometry, jitter, false);
    RunCollector(1);
  }
  std::shared_ptr<PathItem> AddRect(double l, double b, double r, double t) {
    return Selected(layer()->AddPath(Rectangle(l, b, r, t), true));
  }
};

TEST_F(CollectorTest, RectangleBecomesFiveNodesAndFourSegmentsWithMidpointHandles) {
  doc->fullName = "c:\\work\\logo.ai";
  // Rect lists left, top, right, bottom. The active second area therefore spans 590 - (-10) = 600
  // by 800 - 20 = 780, with its origin at the bottom left corner (-10, 20).
  doc->pageAreas = {Rect{0, 100, 100, 0}, Rect{-10, 800, 590, 20}};
  doc->activePageArea = 1;
  auto p = AddRect(0, 0, 72, 36);
  p->name = "frame";
  p->style.fill = ColorValue::RGB(10, 20, 30);
  // Point 2 is the top right corner (72, 36); its selection value has to arrive unchanged in
  // Bezier[2].
  p->points[2].selected = 2;
  Collect();

  ASSERT_EQ(CollectedShapes.count, 1);
  EXPECT_EQ(CollectedShapes.FileName, "c:\\work\\logo.ai");
  EXPECT_DOUBLE_EQ(CollectedShapes.PageSizeX, 600 * k);
  EXPECT_DOUBLE_EQ(CollectedShapes.PageSizeY, 780 * k);
  EXPECT_DOUBLE_EQ(CollectedShapes.PageOriginX, -10 * k);
  EXPECT_DOUBLE_EQ(CollectedShapes.PageOriginY, 20 * k);
  const TOneShapeData& shape = CollectedShapes.Shape[0];
  EXPECT_TRUE(shape.Enabled);
  EXPECT_EQ(shape.Name, "frame");
  // Red sits in the lowest byte and blue in the highest of the three: 10 + 5120 + 1966080 =
  // 1971210.
  EXPECT_EQ(shape.Color, 10 + 256 * 20 + 65536 * 30);
  EXPECT_TRUE(plat::SameObject(plat::Variant(shape.OriginalShape), plat::Variant(p)));
  EXPECT_DOUBLE_EQ(shape.BoundBox.Right, 72 * k);
  EXPECT_DOUBLE_EQ(shape.BoundBox.Top, 36 * k);
  EXPECT_DOUBLE_EQ(CollectedShapes.BoundBox.Right, 72 * k);

  ASSERT_EQ(shape.SbpCount, 1);
  const TSbpData& s = shape.Sbp[0];
  EXPECT_TRUE(s.Closed && s.IsCurve && !s.Evenodd);
  EXPECT_TRUE(plat::SameObject(plat::Variant(s.OriginalPath), plat::Variant(p)));
  // Four corners plus a repeat of the first one, which closes the path.
  ASSERT_EQ(s.BezierCount, 5);
  EXPECT_EQ(s.Bezier[4].x, s.Bezier[0].x);
  EXPECT_EQ(s.Bezier[4].y, s.Bezier[0].y);
  EXPECT_DOUBLE_EQ(s.Bezier[2].x, 72 * k);
  EXPECT_EQ(s.Bezier[2].Selected, 2);
  EXPECT_EQ(s.Bezier[2].Type_, kCornerPoint);
  // The ordered list holds the first anchor and then three points for each segment, two handles
  // and an anchor: 1 + 3 * 4 = 13.
  EXPECT_EQ(s.BezierORDEREDCount, 13);
  ASSERT_EQ(s.SegmentCount, 4);
  // The corners have no handles of their own, so both control points of a straight segment lie at
  // its middle. Segment 1 runs from (72, 0) to (72, 36), which puts both at (72, 18) before
  // scaling.
  for (const TSegmentData& seg : s.Segment) {
    const double mx = (seg.StartNodePositionX + seg.EndNodePositionX) / 2;
    const double my = (seg.StartNodePositionY + seg.EndNodePositionY) / 2;
    EXPECT_EQ(seg.StartingControlPointX, mx);
    EXPECT_EQ(seg.EndingControlPointX, mx);
    EXPECT_EQ(seg.StartingControlPointY, my);
    EXPECT_EQ(seg.EndingControlPointY, my);
  }
  EXPECT_DOUBLE_EQ(s.Segment[1].StartNodePositionX, 72 * k);
  EXPECT_DOUBLE_EQ(s.Segment[1].EndNodePositionY, 36 * k);
}

TEST_F(CollectorTest, CurvedSegmentsKeepTheirHandlesInDrawingOrder) {
  // Each point lists its anchor, the incoming handle and the outgoing handle.
  Selected(layer()->AddPath({{{0, 0}, {-5, -5}, {10, 0}, kSmoothPoint, 0}, {{30, 0}, {20, 10}, {40, -10}, kSmoothPoint, 0}},
                            false));
  Collect();
  const TSbpData& s = CollectedShapes.Shape.at(0).Sbp.at(0);
  ASSERT_EQ(s.BezierCount, 2);
  EXPECT_FALSE(s.Closed);
  ASSERT_EQ(s.BezierORDEREDCount, 4);
  // Anchor, outgoing handle, incoming handle, anchor. The outer handles (-5, -5) and (40, -10)
  // belong to no segment of an open path and do not appear.
  const double want[4][2] = {{0, 0}, {10, 0}, {20, 10}, {30, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(s.BezierORDERED[i].x, want[i][0] * k);
    EXPECT_DOUBLE_EQ(s.BezierORDERED[i].y, want[i][1] * k);
  }
  EXPECT_DOUBLE_EQ(s.Segment[0].StartingControlPointX, 10 * k);
  EXPECT_DOUBLE_EQ(s.Segment[0].EndingControlPointY, 10 * k);
}

TEST_F(CollectorTest, ASinglePointPathGetsASecondNodeAndAPathWithoutPointsNone) {
  Selected(layer()->AddPath({CornerPoint(10, 20)}, false));
  // An empty path still takes a place among the shapes, which is why two are counted below.
  Selected(layer()->AddPath({}, true));
  Collect();
  ASSERT_EQ(CollectedShapes.count, 2);
  const TSbpData& s = CollectedShapes.Shape[0].Sbp.at(0);
  ASSERT_EQ(s.BezierCount, 2);
  // The added node is offset by 0.01 in collected units, not by 0.01 points, so k plays no part
  // here.
  EXPECT_NEAR(s.Bezier[1].x - s.Bezier[0].x, 0.01, 1e-12);
  EXPECT_NEAR(s.Bezier[1].y - s.Bezier[0].y, 0.01, 1e-12);
  EXPECT_EQ(s.SegmentCount, 1);
  EXPECT_EQ(CollectedShapes.Shape[1].SbpCount, 0);  // no phantom subpath, no read past the points
}

TEST_F(CollectorTest, GroupsAndCompoundPathsNestIntoOneShape) {
  auto g = layer()->AddGroup();
  // Only the outer group is marked as selected here; its members are reached through it.
  g->selected = true;
  auto p = std::make_shared<PathItem>(app->GetHost());
  p->points = Rectangle(0, 0, 10, 10);
  p->closed = true;
  p->style.fill = ColorValue::RGB(255, 0, 0);
  g->Add(p);
  auto inner = std::make_shared<GroupItem>(app->GetHost());
  g->Add(inner);
  auto c = std::make_shared<CompoundPathItem>(app->GetHost());
  inner->Add(c);
  for (int i = 0; i < 2; ++i) {
    auto m = std::make_shared<PathItem>(app->GetHost());
    m->points = Rectangle(20 + i, 20 + i, 30 - i, 30 - i);
    m->closed = true;
    m->evenodd = true;
    m->style.fill = i == 0 ? ColorValue::RGB(0, 0, 255) : ColorValue::RGB(0, 255, 0);
    c->Add(m);
  }
  Collect();
  ASSERT_EQ(CollectedShapes.count, 1);
  const TOneShapeData& shape = CollectedShapes.Shape[0];
  // One plain path and two members of the compound path, listed side by side whatever their depth
  // in the groups.
  ASSERT_EQ(shape.SbpCount, 3);
  EXPECT_EQ(shape.Color, 255 * 65536);  // the first member of the compound path read last
  EXPECT_TRUE(shape.Sbp[2].Evenodd);
  EXPECT_TRUE(plat::SameObject(plat::Variant(shape.Sbp[2].OriginalPath), plat::Variant(c->Items()[1])));
  EXPECT_DOUBLE_EQ(shape.BoundBox.Top, 30 * k);
  EXPECT_EQ(CollectedShapes.NotCurves, 0);
}

TEST_F(CollectorTest, OtherKindsBecomeTheirBoundingRectangle) {
  auto text = layer()->AddOther(kTextFrameItem, Rect{10, 50, 40, 20});
  text->selected = true;
  auto g = layer()->AddGroup();
  g->selected = true;
  g->Add(std::make_shared<OtherItem>(app->GetHost(), kRasterItem, Rect{100, 130, 120, 110}));
  layer()->AddOther(0, Rect{0, 1, 1, 0})->selected = true;  // code 0 adds nothing
  Collect(true, true);
  ASSERT_EQ(CollectedShapes.count, 3);
  // The text and the picture count as not curves; the item with code 0 does not, though it is one
  // of the three shapes.
  EXPECT_EQ(CollectedShapes.NotCurves, 2);
  const TSbpData& s = CollectedShapes.Shape[0].Sbp.at(0);
  EXPECT_FALSE(s.IsCurve);
  EXPECT_TRUE(s.Closed && s.IsOutside);
  // Zero although this run asked for lengths: a bounding rectangle gets none.
  EXPECT_EQ(s.Length, 0);
  ASSERT_EQ(s.BezierCount, 5);
  // Rect{10, 50, 40, 20} walked from the bottom left corner through bottom right, top right and
  // top left, then back to the start.
  const double want[5][2] = {{10, 20}, {40, 20}, {40, 50}, {10, 50}, {10, 20}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(s.Bezier[i].x, want[i][0] * k);
    EXPECT_DOUBLE_EQ(s.Bezier[i].y, want[i][1] * k);
    EXPECT_EQ(s.Bezier[i].plx, s.Bezier[i].x);
  }
  // A picture inside a group takes its own bounds.
  EXPECT_DOUBLE_EQ(CollectedShapes.Shape[1].Sbp.at(0).Bezier[2].y, 130 * k);
  EXPECT_EQ(CollectedShapes.Shape[2].SbpCount, 0);

  // Without geometry the item is still recorded and counted as not a curve, but it gets no nodes.
  Collect(false);
  EXPECT_EQ(CollectedShapes.NotCurves, 2);
  EXPECT_EQ(CollectedShapes.Shape.at(0).Sbp.at(0).BezierCount, 0);
}

TEST_F(CollectorTest, LengthsAreReadOnlyWhenAsked) {
  AddRect(0, 0, 10, 20);
  Collect(false, true);
  // The perimeter, 2 * (10 + 20) = 60 points, is available without collecting any nodes.
  EXPECT_DOUBLE_EQ(CollectedShapes.Shape.at(0).Sbp.at(0).Length, 60 * k);
  EXPECT_EQ(CollectedShapes.Shape[0].Sbp[0].BezierCount, 0);
  Collect(true, false);
  EXPECT_EQ(CollectedShapes.Shape.at(0).Sbp.at(0).Length, 0);
}

TEST_F(CollectorTest, ColourFallsBackFromFillToStrokeToBlack) {
  // Each row pairs the paint flags and colours with the packed result. An RGB or CMYK fill wins; a
  // gray one is passed over for the stroke, so Gray(50) with a stroke of RGB(0, 0, 7) gives 7 *
  // 65536. Components lose their fraction and stop at 255: 12.9 becomes 12 and 300 becomes 255.
  struct Case {
    const char* what;
    bool filled;
    ColorValue fill;
    bool stroked;
    ColorValue stroke;
    TColor want;
  } cases[] = {
      {"rgb fill", true, ColorValue::RGB(1, 2, 3), true, ColorValue::RGB(9, 9, 9), 1 + 256 * 2 + 65536 * 3},
      {"components truncated and capped", true, ColorValue::RGB(12.9, 300, 0.5), false, {}, 12 + 256 * 255},
      // R = (1 - ((1 - k) c + k)) * 255 with c = 0.2, k = 0.5: 102; G with m = 0: 127.5 -> 127; B with y = 1: 0
      {"cmyk fill", true, ColorValue::CMYK(20, 0, 100, 50), false, {}, 102 + 256 * 127},
      {"gray fill, rgb stroke", true, ColorValue::Gray(50), true, ColorValue::RGB(0, 0, 7), 7 * 65536},
      {"no fill, cmyk stroke", false, ColorValue::RGB(1, 1, 1), true, ColorValue::CMYK(0, 0, 0, 100), 0},
      {"no fill, rgb stroke", false, ColorValue::RGB(1, 1, 1), true, ColorValue::RGB(4, 5, 6), 4 + 256 * 5 + 65536 * 6},
      {"spot fill, gray stroke", true, ColorValue::Spot("s", 50), true, ColorValue::Gray(10), 0},
      {"nothing painted", false, ColorValue::RGB(1, 1, 1), false, ColorValue::RGB(1, 1, 1), 0},
  };
  // The colour function is called directly on a loose item, with no layer, selection or collector
  // run.
  for (const Case& c : cases) {
    auto p = std::make_shared<PathItem>(app->GetHost());
    p->style = ItemStyle{c.filled, c.fill, c.stroked, c.stroke, 1};
    EXPECT_EQ(CollectorItemColor(plat::Variant(p)), c.want) << c.what;
  }
  auto p = std::make_shared<PathItem>(app->GetHost());
  p->style.stroke = ColorValue::RGB(0, 1, 0);
  p->FailAlways("Filled");
  EXPECT_EQ(CollectorItemColor(plat::Variant(p)), 256) << "a failing Filled read falls to the stroke";
  EXPECT_EQ(CollectorItemColor(plat::Variant()), 0);
}

TEST_F(CollectorTest, FailedNameColourOrBoundsGiveDefaultsAndTheWalkGoesOn) {
  auto a = AddRect(0, 0, 10, 10);
  auto b = AddRect(20, 20, 30, 30);
  a->FailAlways("Name");
  a->FailAlways("FillColor");
  a->FailAlways("StrokeColor");
  // This fails one read only, while the failures on the first item last for the whole test.
  b->FailNext("Position");
  Collect();
  ASSERT_EQ(CollectedShapes.count, 2);
  EXPECT_EQ(CollectedShapes.Shape[0].Name, "");
  EXPECT_EQ(CollectedShapes.Shape[0].Color, 0);
  EXPECT_EQ(CollectedShapes.Shape[1].BoundBox.Right, 0);  // nothing stored
  EXPECT_EQ(CollectedShapes.Shape[1].SbpCount, 1);
  // The second item would reach 30, but its box was not read, so the total covers the first item
  // alone.
  EXPECT_DOUBLE_EQ(CollectedShapes.BoundBox.Right, 10 * k);
}

TEST_F(CollectorTest, AnyOtherFailureEmptiesTheCollectionSilently) {
  const char* failing[] = {"PageItemType", "PathPoints", "Anchor", "PointType", "Closed", "aiFS", "bAl1"};
  for (const char* member : failing) {
    // Two more rectangles join the layer in each round, so later rounds run over a longer
    // selection.
    AddRect(0, 0, 10, 10);
    auto b = AddRect(20, 20, 30, 30);
    // A leftover value from an earlier run, which the failed run has to set back to 0.
    CollectedShapes.NotCurves = 3;
    if (std::string(member) == "aiFS") doc->FailNext("aiFS"_id);
    else if (std::string(member) == "bAl1") app->GetHost()->Faults().FailNext("bAl1"_id);
    else app->GetHost()->Faults().FailNext(member);
    if (std::string(member) == "PageItemType") app->GetHost()->Faults().FailNext(member);  // not the first item's
    Collect();
    EXPECT_EQ(CollectedShapes.count, 0) << member;
    EXPECT_TRUE(CollectedShapes.Shape.empty()) << member;
    EXPECT_EQ(CollectedShapes.NotCurves, 0) << member;
    // Drops failures that are still armed, so they cannot spill into the next round.
    app->GetHost()->Faults().Clear();
  }
  EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(CollectorTest, NothingSelectedShowsTheMessageUnlessQuiet) {
  AddRect(0, 0, 10, 10);
  Collect();
  // A marker: a run with nothing selected sets the count to 0 but must not touch the file name.
  CollectedShapes.FileName = "kept";
  layer()->Items()[0]->selected = false;
  Collect();
  EXPECT_EQ(CollectedShapes.count, 0);
  EXPECT_EQ(CollectedShapes.FileName, "kept");
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  EXPECT_EQ(dialogs.Messages()[0], "Select objects!");

  Collect(true, false, false, true);
  EXPECT_EQ(dialogs.Messages().size(), 1u);
  // Both steps are needed. Without the registration no new application object can be created, and
  // closing the connection lets go of the one already held.
  reg.reset();
  DoneHostConnection();
  Collect();  // no host at all
  EXPECT_EQ(dialogs.Messages().size(), 2u);
}

TEST_F(CollectorTest, AnUnknownModeLeavesTheCollectionAsItWas) {
  AddRect(0, 0, 10, 10);
  Collect();
  RunCollector(7);
  EXPECT_EQ(CollectedShapes.count, 1);
}

TEST_F(CollectorTest, JitterStaysWithinAHundredthAndRepeatsWithTheSeed) {
  Selected(layer()->AddPath({{{0, 0}, {1, 2}, {3, 4}, kSmoothPoint, 0}, {{50, 50}, {40, 40}, {60, 60}, kSmoothPoint, 0}},
                            true));
  // Copies the anchor and both handles of each node into one flat list, so the values survive the
  // next Collect and two runs can be compared item by item.
  auto coords = [] {
    std::vector<double> v;
    for (const auto& n : CollectedShapes.Shape.at(0).Sbp.at(0).Bezier) v.insert(v.end(), {n.x, n.y, n.plx, n.ply, n.prx, n.pry});
    return v;
  };
  Collect();
  const auto exact = coords();
  plat::Rng().SetSeed(99);
  Collect(true, false, true);
  const auto first = coords();
  ASSERT_EQ(first.size(), exact.size());
  std::set<double> offsets;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    EXPECT_GE(first[i] - exact[i], -1e-12);
    // Jitter only adds, from 0 up to 0.00999 in collected units; 1e-12 allows for rounding.
    EXPECT_LE(first[i] - exact[i], 0.00999 + 1e-12);
    // Offsets become whole steps of 0.00001, so 0.00999 is stored as 999 and rounding noise does
    // not make equal offsets look different.
    offsets.insert(std::round((first[i] - exact[i]) * 100000));
  }
  EXPECT_GT(offsets.size(), 6u);  // one generator, not re-seeded into the same value every time
  // The generator has moved on during the first run; only setting the same seed again makes the
  // second one match exactly.
  plat::Rng().SetSeed(99);
  Collect(true, false, true);
  EXPECT_EQ(coords(), first);
}

TEST_F(CollectorTest, TheProgressFormRunsItselfToTheEnd) {
  for (int i = 0; i < 5; ++i) AddRect(i, i, i + 1, i + 1);
  std::vector<int> seen;
  // The hook looks at the form but does not close it, so Collect returns only because the form
  // ends by itself.
  ScopedModalHook watch([&](QWidget& w) {
    if (auto* fm = qobject_cast<TCollectorFm*>(&w)) {
      EXPECT_EQ(fm->windowTitle(), "Mivo");
      EXPECT_EQ(fm->size(), QSize(300, 36));
      EXPECT_TRUE(fm->windowFlags() & Qt::Tool);
      EXPECT_EQ(fm->ProgressBar1->maximum(), 100);
      // Saves a picture of the form only when the environment variable names a folder.
      if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm->grab().save(QString(dir) + "/TCollectorFm.png");
    }
  });
  Collect();
  EXPECT_EQ(CollectedShapes.count, 5);
  EXPECT_EQ(CollectorFm, nullptr);
}

}  // namespace
