/*
 * Checks how a stone becomes a named outline in the document and how the tools read it back. The
 * name carries the catalogue ID and the flags, while the outline carries centre and turn, so the
 * tests follow both from creation to reading. Host calls are made to fail at chosen steps to show
 * which objects are removed and which stay. The last test runs the output step, which turns a list
 * of prepared groups into such objects and counts those that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DocumentFixture.h"

using namespace engine_test;
using namespace hostsim;
using namespace plat::literals;

namespace {

// The stones are created through the host connection, so it is set up here before each test.
class StoneObjectTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    THostState state;
    ConnectToHost(state);
  }

  // Distances of a path's anchors from (x, y), in millimetres.
  static std::vector<double> AnchorDistances(const PathItem& p, double x, double y) {
    // Distances from a given centre identify an outline whatever its turn: one value for a square
    // or circle, two for a star.
    std::vector<double> d;
    for (const auto& pt : p.points) d.push_back(std::hypot(pt.anchor.x * kPt - x, pt.anchor.y * kPt - y));
    return d;
  }
};

TEST_F(StoneObjectTest, NamesAreWrittenAndReadAsNineCharacters) {
  struct Case {
    int32_t id, flags;
    const char* name;
  };
  // The ID is written with at least four hexadecimal digits and the flags with two: 300 is 012C.
  // From 0x10000 on the ID takes five digits, the name grows to ten characters, and it is no
  // longer accepted.
  for (const Case& c : {Case{300, 3, "GM-012C03"}, Case{300, 1, "GM-012C01"}, Case{10, 0, "GM-000A00"},
                        Case{0xFFFF, 2, "GM-FFFF02"}, Case{0x10000, 3, "GM-1000003"}}) {
    EXPECT_EQ(StoneObjectName(c.id, c.flags), c.name);
    TStoneName fields;
    EXPECT_EQ(IsStoneObjectName(c.name, fields), c.id <= 0xFFFF) << c.name;  // a longer name is no stone
  }
  // The first argument sets the bit of value 2 and the second the bit of value 1.
  EXPECT_EQ(StoneFlags(true, true), 3);
  EXPECT_EQ(StoneFlags(true, false), 2);
  EXPECT_EQ(StoneFlags(false, true), 1);

  struct Read {
    const char* name;
    int32_t id, flags;
  };
  // The fields are read by position and independently, with -1 for one that cannot be read.
  // "GM-1000003" therefore gives the digits 1000 as ID and 00 as flags, although it was written
  // for ID 0x10000. Lower case is accepted, a space in place of a digit is not.
  for (const Read& r : {Read{"GM-012C03", 300, 3}, Read{"GM-012c0a", 300, 10}, Read{"GM-XY2C03", -1, 3},
                        Read{"GM-012C0Z", 300, -1}, Read{"GM-012C", 300, -1}, Read{"GM-", -1, -1},
                        Read{"GM-1000003", 0x1000, 0}, Read{"GM- 12C03", -1, 3}}) {
    const TStoneName f = ReadStoneName(r.name);
    EXPECT_EQ(f.ID, r.id) << r.name;
    EXPECT_EQ(f.Flags, r.flags) << r.name;
  }
}

TEST_F(StoneObjectTest, ConnectAndAlignTakeOnlyCatalogueStonesWithTheSizeBit) {
  const int32_t id = StoneOf(SS12);
  const int32_t unknown = StonesLib->StonesListMaxID() + 1;
  struct Case {
    std::string name;
    bool accepted;
  };
  // The size bit has the value 1, so flags 3 and 1 pass while 2 and 0 do not. Unreadable flags
  // pass too, because -1 has every bit set.
  for (const Case& c : {Case{StoneObjectName(id, 3), true}, Case{StoneObjectName(id, 1), true},
                        Case{StoneObjectName(id, 2), false}, Case{StoneObjectName(id, 0), false},
                        Case{StoneObjectName(id, 0).substr(0, 7) + "zz", true},  // unreadable flags: -1
                        Case{StoneObjectName(unknown, 3), false}, Case{"GX" + StoneObjectName(id, 3).substr(2), false},
                        Case{StoneObjectName(id, 3) + " ", false}}) {
    // A start value that is no ID, so an accepted name must have written the result.
    int32_t got = -7;
    EXPECT_EQ(IsSizedCatalogStone(c.name, got), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(got, id);
    }
  }
}

TEST_F(StoneObjectTest, TheSeriesTypeDecidesTheOutline) {
  const TestSeries star = AddTestSeries(kSeriesStar, {4}, {0x00332211});
  const TestSeries square = AddTestSeries(kSeriesRectangle, {4}, {0x00332211});
  const TestSeries user = AddTestSeries(kSeriesUser, {4}, {0x00332211});
  const int32_t unknown = StonesLib->StonesListMaxID() + 1;
  const double x = 50, y = 40, r = 2;
  // The corners of a square of side 2R lie this far from its centre.
  const double diag = r * std::numbers::sqrt2;
  struct Case {
    int32_t id;
    std::size_t points;
    // Equal values mean that all anchors lie on one circle. The star has ten anchors, with its
    // inner corners at 0.7 of the outer radius. User series, round stones and unknown IDs all get
    // a circle of four anchors.
    double far, near;  // the anchors' distances from the centre
  };
  for (const Case& c : {Case{star.stones[0][0], 10, r, 0.7 * r}, Case{square.stones[0][0], 4, diag, diag},
                        Case{user.stones[0][0], 4, r, r}, Case{StoneOf(SS6), 4, r, r}, Case{unknown, 4, r, r}}) {
    SCOPED_TRACE(c.id);
    const plat::Variant v = CreateStoneObject(0x00332211, c.id, true, x, y, r, false, 0);
    auto p = std::dynamic_pointer_cast<PathItem>(v.ToObject());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Parent(), layer().get());
    ASSERT_EQ(p->points.size(), c.points);
    const auto d = AnchorDistances(*p, x, y);
    EXPECT_NEAR(*std::max_element(d.begin(), d.end()), c.far, 1e-9);
    EXPECT_NEAR(*std::min_element(d.begin(), d.end()), c.near, 1e-9);
    // The flags are 2 because the argument after the radius is false; with true there the name
    // gets flags 3.
    EXPECT_EQ(p->name, StoneObjectName(c.id, 2));
    EXPECT_TRUE(p->style.filled);
    EXPECT_EQ(p->style.fill.kind, ColorKind::RGB);
    EXPECT_EQ(FillOf(*p), 0x00332211);
    EXPECT_EQ(p->style.fill.c[0], 0x11);  // red is the lowest byte
    EXPECT_TRUE(p->style.stroked);
    EXPECT_EQ(p->style.stroke.c[0] + p->style.stroke.c[1] + p->style.stroke.c[2], 0);
    EXPECT_EQ(p->style.strokeWidth, 1);
    EXPECT_EQ(p->CallCount("Rotate"), 0);  // angle 0: no rotation call
  }
  // The square is axis-parallel, of side 2R.
  const plat::Variant sq = CreateStoneObject(0, square.stones[0][0], true, x, y, r, true, 0);
  const Rect b = std::dynamic_pointer_cast<PathItem>(sq.ToObject())->Bounds();
  EXPECT_NEAR(b.left * kPt, x - r, 1e-9);
  // The document's y axis points up, so the top edge is at y + r.
  EXPECT_NEAR(b.top * kPt, y + r, 1e-9);
  EXPECT_NEAR(b.Width() * kPt, 2 * r, 1e-9);
}

TEST_F(StoneObjectTest, TurnAndCentreReadBackFromTheOutline) {
  const TestSeries star = AddTestSeries(kSeriesStar, {4}, {0});
  const TestSeries square = AddTestSeries(kSeriesRectangle, {4}, {0});
  struct Case {
    int32_t type, id;
    // An outline shows its turn only up to its own symmetry. A star looks the same every 72
    // degrees, so 100 reads back as 28; a square repeats every 90, so 100 gives 10. A circle shows
    // no turn and reads as 0.
    double angle, readBack;
  };
  for (const Case& c : {Case{kSeriesStar, star.stones[0][0], 20, 20}, Case{kSeriesStar, star.stones[0][0], 100, 28},
                        Case{kSeriesRectangle, square.stones[0][0], -30, -30},
                        Case{kSeriesRectangle, square.stones[0][0], 100, 10},
                        Case{kSeriesCircle, StoneOf(SS8), 45, 0}}) {
    const plat::Variant v = CreateStoneObject(0, c.id, true, 12, -7, 2, true, c.angle);
    // The circle is rotated as well: the call depends on the angle alone and not on the shape.
    EXPECT_EQ(std::dynamic_pointer_cast<PathItem>(v.ToObject())->CallCount("Rotate"), 1);
    TStonePlacement p;
    ASSERT_TRUE(ReadStonePlacement(v, c.type, p));
    // The host turns about the centre of the bounds, which for a star lies above its own centre:
    // the star is moved back, so every stone keeps the centre it was given.
    EXPECT_NEAR(p.X, 12, 1e-9) << c.angle;
    EXPECT_NEAR(p.Y, -7, 1e-9) << c.angle;
    EXPECT_NEAR(p.Angle, c.readBack, 1e-9) << c.angle;
  }
  // A group has no outline to read; the call returns false and leaves the placement as it was.
  TStonePlacement untouched{1, 2, 3};
  EXPECT_FALSE(ReadStonePlacement(plat::Variant(layer()->AddGroup()), kSeriesStar, untouched));
  EXPECT_EQ(untouched.X, 1);
}

TEST_F(StoneObjectTest, AnObjectThatCannotBeNamedIsTakenOutAgain) {
  // Naming or colouring before the name fails: the bare outline goes and the creation counts as failed.
  for (const plat::Member& member : {plat::Member("Name"), plat::Member("RED "_id)}) {
    app->GetHost()->Faults().FailNext(member);
    const plat::Variant v = CreateStoneObject(0xFF, StoneOf(SS6), true, 5, 5, 1, true, 0);
    // Failure is reported as the integer 0 in place of an object, so callers have to test the kind
    // of the result.
    EXPECT_EQ(v.GetKind(), plat::Variant::Kind::Int) << member.Text();
    EXPECT_EQ(v.ToInt(), 0);
    EXPECT_TRUE(doc->AllItems().empty()) << member.Text();
  }
  // A failure after the name leaves a stone that the tools still recognise.
  app->GetHost()->Faults().FailNext(plat::Member("StrokeColor"));
  const plat::Variant kept = CreateStoneObject(0xFF, StoneOf(SS6), true, 5, 5, 1, true, 0);
  ASSERT_TRUE(kept.IsObject());
  EXPECT_EQ(PathsNamed(StoneObjectName(StoneOf(SS6), 3)).size(), 1u);

  // The host creates nothing: no document.
  doc->Close();
  EXPECT_EQ(CreateStoneObject(0xFF, StoneOf(SS6), true, 5, 5, 1, true, 0).ToInt(), 0);
}

TEST_F(StoneObjectTest, ACatalogueStoneIsPlacedAtTheViewCentre) {
  // In points, as the host keeps it; the stone's centre is compared in millimetres below.
  doc->viewCentre = {100, 200};
  const int32_t id = StoneOf(SS16, 3);
  PlaceCatalogStone(id);
  const auto stones = PathsNamed(StoneObjectName(id, 3));
  ASSERT_EQ(stones.size(), 1u);
  EXPECT_NEAR(CentreMM(*stones[0]).x, 100 * kPt, 1e-9);
  EXPECT_NEAR(CentreMM(*stones[0]).y, 200 * kPt, 1e-9);
  EXPECT_NEAR(SizeMM(*stones[0]), StonesLib->GetSizeByStoneID(id).D, 1e-9);
  EXPECT_EQ(FillOf(*stones[0]), StonesLib->GetColorByStoneID(id).Color);

  // Without a document, or with a stone the catalogue does not know, nothing happens.
  PlaceCatalogStone(StonesLib->StonesListMaxID() + 1);
  EXPECT_EQ(Paths().size(), 1u);
  doc->Close();
  PlaceCatalogStone(id);
  // Neither of the two refused calls shows a dialog.
  EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST_F(StoneObjectTest, TheOutputStepCreatesEveryEnabledStoneOnTheTopLevel) {
  // With the preview off, AddPreview makes real objects in the document.
  PreviewOn = false;
  ClearListOfStonesToDraw();
  const int32_t a = StoneOf(SS6), b = StoneOf(SS10, 2);
  for (int g = 0; g < 2; ++g) {
    // Starts the next group from empty, since AddStoneToDraw appends to the shared
    // AllStonesToDraw.
    AllStonesToDraw.count = 0;
    AddStoneToDraw(a, 0x0000FF, true, 10 + g, 10, 0, 1, true, true);
    AddStoneToDraw(b, 0x00FF00, true, 20 + g, 10, 0, 1.4, true, g == 0);  // the second group's is dropped
    // Set after the stones are added and before the group is handed to the list, so the first
    // stone of each group is turned by 15 degrees.
    AllStonesToDraw.Stone[0].angle = 15;
    AddToListOfStonesToDraw(AllStonesToDraw);
  }
  const int redraws = app->redrawCount;
  AddPreview("Fill Grid");
  EXPECT_EQ(PreviewList.Count, 0);
  const auto created = Paths();
  // Two groups of two stones, less the one that was disabled.
  ASSERT_EQ(created.size(), 3u);
  for (const auto& p : created) EXPECT_EQ(p->Parent(), layer().get());
  EXPECT_EQ(created[0]->name, StoneObjectName(a, 3));
  EXPECT_EQ(created[0]->CallCount("Rotate"), 1);
  EXPECT_EQ(created[1]->name, StoneObjectName(b, 3));
  EXPECT_NEAR(CentreMM(*created[1]).x, 20, 1e-9);
  EXPECT_NEAR(SizeMM(*created[1]), 2.8, 1e-9);
  EXPECT_EQ(FillOf(*created[1]), 0x00FF00);
  // The third object is the first stone of the second group, at 10 + 1.
  EXPECT_NEAR(CentreMM(*created[2]).x, 11, 1e-9);
  EXPECT_EQ(DocumentStonesCreated, 3);
  // One redraw for the whole output and not one for each stone.
  EXPECT_EQ(app->redrawCount, redraws + 1);
  EXPECT_EQ(ListOfStonesToDraw.count, 2);  // the output step leaves the list to its caller

  // A stone the host fails on is counted, the rest are still made, and the user is told once.
  EXPECT_EQ(DocumentStonesFailed, 0);
  app->GetHost()->Faults().FailNext(plat::Member("StrokeColor"));  // the first: made, not finished
  app->GetHost()->Faults().FailNext(plat::Member("Name"));         // the second: taken out again
  AddPreview("Fill Grid");
  // Of the three stones one is taken out again, and the one that could not be finished stays.
  EXPECT_EQ(Paths().size(), 3u + 2);
  // Both kinds of failure count, also the stone that is still in the document.
  EXPECT_EQ(DocumentStonesFailed, 2);
  EXPECT_TRUE(dialogs.Messages().empty());
  // Called twice on purpose: the first call gives the message, the second finds nothing left to
  // report.
  ReportStonesNotCreated();
  ReportStonesNotCreated();
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Stones that could not be created or finished in the document: 2"});
}

}  // namespace
