#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Activation.h"
#include "DocumentFixture.h"

using namespace engine_test;
using namespace hostsim;

namespace {

constexpr int32_t kSiam = 3;

class EditFormTest : public DocumentTest {
 protected:
  // One preview entry of one group: a stone of `id` at each x on y = 10, all enabled.
  static void AddEntry(const std::string& caption, int32_t id, std::initializer_list<double> xs, bool checked) {
    ClearListOfStonesToDraw();
    AllStonesToDraw.count = 0;
    for (double x : xs)
      AddStoneToDraw(id, StonesLib->GetColorByStoneID(id).Color, true, x, 10, 0, StonesLib->GetSizeByStoneID(id).D / 2,
                     true, true);
    AddToListOfStonesToDraw(AllStonesToDraw);
    AppendPreviewEntry(ListOfStonesToDraw, caption);
    PreviewList.List.back().Enabled = checked;
    ClearListOfStonesToDraw();
  }

  std::vector<double> StoneXs(int32_t id) const {
    std::vector<double> xs;
    for (const auto& p : PathsNamed(StoneObjectName(id, 3))) xs.push_back(std::round(CentreMM(*p).x * 1e6) / 1e6);
    std::sort(xs.begin(), xs.end());
    return xs;
  }

  EditWindowWatch watch;
};

TEST_F(EditFormTest, AFailedHostCheckShowsItsMessageAndOpensNoWindow) {
  const int32_t id = StoneOf(SS16, kSiam);
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  const std::vector<Case> nothingSelected = {
      {"set stones", [] { RunSetStones(); }, "Select objects!"},
      {"set circles", [] { RunSetCircles(); }, "Select objects!"},
      {"replace", [id] { RunReplaceStones(id); }, "Select objects!"},
      {"colour", [id] { RunReplaceColor(id); }, "Select objects!"},
      {"size", [id] { RunReplaceSize(id); }, "Select objects!"},
  };
  for (const Case& c : nothingSelected) c.run();
  // The arguments are stored before the host is asked.
  EXPECT_EQ(ReplaceStoneID, id);
  EXPECT_EQ(ReplaceColorID, kSiam);
  EXPECT_EQ(ReplaceSizeID, SS16);

  SelectedRectMM(0, 0, 5, 5);
  RunSetStones();  // a selection, but no stone chosen

  AddEntry("Fill Grid", StoneOf(SS6), {1, 2}, true);
  PreviewOn = true;
  doc->Close();
  RunConnectStones(1.5);
  EXPECT_EQ(EditGap, 1.5);
  EXPECT_EQ(RunCreateCheckedPreviewStones(), 0);
  EXPECT_EQ(PreviewList.Count, 1);  // nothing of the layout is lost
  EXPECT_TRUE(PreviewOn);

  std::vector<std::string> want(nothingSelected.size(), "Select objects!");
  want.insert(want.end(), {"Select stone!", "Create document!", "Create document!"});
  EXPECT_EQ(dialogs.Messages(), want);
  EXPECT_EQ(watch.windows, 0);
}

TEST_F(EditFormTest, CheckedPreviewEntriesBecomeStonesAndTheListStays) {
  const int32_t a = StoneOf(SS6), b = StoneOf(SS10), c = StoneOf(SS20);
  AddEntry("AlongCurve", a, {10, 20}, true);
  AddEntry("Fill Grid", b, {30}, false);
  AddEntry("Fill Island", c, {40, 50, 60}, true);
  PreviewList.List[2].Stones.StonesItem[0].Stone[1].Enable = false;  // dropped by its tool
  PreviewOn = true;

  EXPECT_EQ(RunCreateCheckedPreviewStones(), 4);
  EXPECT_EQ(watch.windows, 1);
  EXPECT_EQ(watch.caption, "Glimra");
  EXPECT_EQ(watch.progress, (std::vector<int>{66}));  // entry 0 leaves the bar at 0, entry 2 moves it
  EXPECT_EQ(StoneXs(a), (std::vector<double>{10, 20}));
  EXPECT_TRUE(StoneXs(b).empty());
  EXPECT_EQ(StoneXs(c), (std::vector<double>{40, 60}));
  EXPECT_EQ(Paths().size(), 4u);
  for (const auto& p : Paths()) EXPECT_EQ(p->Parent(), layer().get());

  EXPECT_EQ(PreviewList.Count, 3);
  EXPECT_TRUE(PreviewList.List[0].Enabled && !PreviewList.List[1].Enabled);
  EXPECT_EQ(ListOfStonesToDraw.count, 0);
  EXPECT_FALSE(PreviewOn);
  // Preview stays off: the next run's stones go to the document, not to the list.
  AllStonesToDraw.count = 0;
  AddStoneToDraw(a, 0, true, 70, 10, 0, 1, true, true);
  AddToListOfStonesToDraw(AllStonesToDraw);
  AddPreview("AlongCurve");
  EXPECT_EQ(PreviewList.Count, 3);
  EXPECT_EQ(StoneXs(a).size(), 3u);

  // Nothing checked: the window opens and closes, the bar stays at 0.
  for (auto& e : PreviewList.List) e.Enabled = false;
  watch.progress.clear();
  EXPECT_EQ(RunCreateCheckedPreviewStones(), 0);
  EXPECT_TRUE(watch.progress.empty());
}

// A stone the host fails on costs only itself; the user is told once how many are missing.
TEST_F(EditFormTest, AFailingStoneDoesNotStopTheOthers) {
  const int32_t a = StoneOf(SS6), b = StoneOf(SS8);
  AddEntry("Fill Grid", a, {10, 20}, true);
  AddEntry("Fill Random", b, {30, 40}, true);
  {
    // The very first host colour cannot be made: the first stone is lost, the rest are made.
    int calls = 0;
    plat::ScopedClassRegistration colours(plat::kClassRGBColor, [&](std::string_view) -> plat::ObjectRef {
      if (++calls == 1) throw plat::AutomationError("CoRGBColor", "out of colours");
      return std::make_shared<ColorObject>(app->GetHost(), ColorValue::RGB(0, 0, 0));
    });
    EXPECT_EQ(RunCreateCheckedPreviewStones(), 3);
  }
  EXPECT_EQ(StoneXs(a), (std::vector<double>{20}));
  EXPECT_EQ(StoneXs(b), (std::vector<double>{30, 40}));
  EXPECT_EQ(dialogs.Messages(),
            std::vector<std::string>{"Stones that could not be created or finished in the document: 1"});

  // Every creation fails: nothing is made, the entries stay, and it is said once for all of them.
  app->GetHost()->Faults().FailAlways(plat::Member("Ellipse"));
  EXPECT_EQ(RunCreateCheckedPreviewStones(), 0);
  EXPECT_EQ(Paths().size(), 3u);
  EXPECT_EQ(PreviewList.Count, 2);
  ASSERT_EQ(dialogs.Messages().size(), 2u);
  EXPECT_EQ(dialogs.Messages()[1], "Stones that could not be created or finished in the document: 4");
}

// --- connect ---------------------------------------------------------------------------------------

class ConnectTest : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    ends = AddTestSeries(kSeriesCircle, {4, 6}, {0x00C0C0C0});
    Choose({SS6});  // diameter 2 mm
    PreviewOn = false;
  }
  int32_t End4() const { return ends.stones[0][0]; }
  int32_t End6() const { return ends.stones[1][0]; }
  // The new stones, in the order they were created.
  std::vector<Pt> Row() const {
    std::vector<Pt> row;
    for (const auto& p : PathsNamed(StoneObjectName(StoneOf(SS6), 3))) row.push_back(CentreMM(*p));
    return row;
  }
  TestSeries ends;
};

TEST_F(ConnectTest, TheRowRunsBetweenTheEndStonesKeepingTheSpacing) {
  // 4 mm and 6 mm stones 30 mm apart, spacing 1 mm, 2 mm stones: the row runs from 4 mm past the
  // first centre to 5 mm before the second, 21 mm, with a stone at each end and even gaps of at
  // least the spacing: 8 stones 3 mm apart, also on the slant, where the length comes out a hair
  // under 21 mm and a stone once went lost to the rounding.
  struct Case {
    double dx, dy;
    std::size_t count;
  };
  for (const Case& c : {Case{30, 0, 8}, Case{-18, -24, 8}, Case{24, 18, 8}, Case{0, -30, 8}}) {
    SCOPED_TRACE(c.dx);
    for (const auto& p : Paths()) p->DeleteItem();
    const double x1 = 100, y1 = 100;
    PutStone(End4(), x1, y1);
    PutStone(End6(), x1 + c.dx, y1 + c.dy);
    RunConnectStones(1);
    const std::vector<Pt> row = Row();
    ASSERT_EQ(row.size(), c.count);
    const double ux = c.dx / 30, uy = c.dy / 30;
    const double pitch = 21.0 / static_cast<double>(c.count - 1);
    EXPECT_NEAR(pitch, 3.0, 1e-9);
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_NEAR(row[i].x, x1 + (4 + pitch * static_cast<double>(i)) * ux, 1e-6) << i;
      EXPECT_NEAR(row[i].y, y1 + (4 + pitch * static_cast<double>(i)) * uy, 1e-6) << i;
    }
  }
  EXPECT_EQ(PreviewList.Count, 0);  // straight into the document
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(ConnectTest, NoRowWithoutTwoSizedStonesFarEnoughApart) {
  struct Case {
    const char* what;
    std::function<void()> build;
  };
  const std::vector<Case> cases = {
      {"an end stone without the size flag",
       [this] {
         PutStone(End4(), 0, 0);
         PutStone(End6(), 30, 0, kStoneFlagUseColor);
       }},
      {"an end that is no stone",
       [this] {
         SelectedRectMM(-2, -2, 2, 2);
         PutStone(End6(), 30, 0);
       }},
      {"closer than the row needs",
       [this] {
         PutStone(End4(), 0, 0);
         PutStone(End6(), 8.5, 0);
       }},
      {"exactly as close as the row needs",
       [this] {
         PutStone(End4(), 0, 0);
         PutStone(End6(), 9, 0);  // 4 + 5: the row would have no length
       }},
      {"on the same centre",
       [this] {
         PutStone(End4(), 0, 0);
         PutStone(End6(), 0, 0);
       }},
  };
  for (const Case& c : cases) {
    for (const auto& p : Paths()) p->DeleteItem();
    c.build();
    RunConnectStones(1);
    EXPECT_TRUE(Row().empty()) << c.what;
    EXPECT_EQ(Paths().size(), 2u) << c.what;
  }
  EXPECT_TRUE(dialogs.Messages().empty());
  EXPECT_EQ(watch.windows, static_cast<int>(cases.size()));
}

TEST_F(ConnectTest, ExactlyTwoObjectsMustBeSelected) {
  PutStone(End4(), 0, 0);
  RunConnectStones(1);
  PutStone(End6(), 30, 0);
  PutStone(End6(), 60, 0);
  RunConnectStones(1);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Select more than one stone", "Select more than one stone"}));
  EXPECT_TRUE(Row().empty());
}

// --- conversion and replacement ----------------------------------------------------------------------

// A small document: two stones of the main series (one with its own colour), a turned star stone of
// a series of its own, two plain rectangles, all selected, and one stone that is not selected.
class EditModesTest : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    star = AddTestSeries(kSeriesStar, {3, 5}, {0x00102030, 0x00405060});
    a = PutStone(StoneOf(SS6), 10, 10);
    b = PutStone(StoneOf(SS12), 20, 10, kStoneFlagUseSize);
    b->style.fill = ColorValue::RGB(255, 0, 0);
    s = PutStone(star.stones[0][0], 30, 10, kCatalogStoneFlags, true, 20);
    ASSERT_TRUE(ReadStonePlacement(plat::Variant(s), kSeriesStar, starAt));
    small = SelectedRectMM(40, 8, 43, 11);
    large = SelectedRectMM(50, 5, 56, 12);
    loose = PutStone(StoneOf(SS6), 70, 10, kCatalogStoneFlags, false);
  }

  // The one selected path named `name`; fails when there is not exactly one.
  std::shared_ptr<PathItem> One(const std::string& name) const {
    const auto found = PathsNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? nullptr : found[0];
  }
  static void ExpectAt(const std::shared_ptr<PathItem>& p, double x, double y, double size) {
    ASSERT_TRUE(p);
    EXPECT_NEAR(CentreMM(*p).x, x, 1e-9);
    EXPECT_NEAR(CentreMM(*p).y, y, 1e-9);
    EXPECT_NEAR(SizeMM(*p), size, 1e-9);
    EXPECT_TRUE(p->selected);
  }
  // Objects that must come through untouched.
  void ExpectKept(std::initializer_list<std::shared_ptr<PathItem>> items) const {
    for (const auto& p : items) {
      EXPECT_FALSE(p->Dead());
      EXPECT_EQ(p->Parent(), layer().get());
    }
  }

  TestSeries star;
  std::shared_ptr<PathItem> a, b, s, small, large, loose;
  TStonePlacement starAt;
};

TEST_F(EditModesTest, ReplaceStonesKeepsCentreTurnAndFlags) {
  const int32_t id = StoneOf(SS16, kSiam);
  const int32_t siam = StonesLib->GetColorByStoneID(id).Color;
  RunReplaceStones(id);
  EXPECT_TRUE(a->Dead() && b->Dead() && s->Dead());
  ExpectKept({small, large, loose});
  const auto both = PathsNamed(StoneObjectName(id, 3));
  ASSERT_EQ(both.size(), 2u);
  ExpectAt(both[0], 10, 10, 3.9);
  EXPECT_EQ(FillOf(*both[0]), siam);
  ExpectAt(both[1], starAt.X, starAt.Y, 3.9);
  // The size flag alone: the catalogue size, but the object's own colour.
  const auto own = One(StoneObjectName(id, kStoneFlagUseSize));
  ExpectAt(own, 20, 10, 3.9);
  EXPECT_EQ(FillOf(*own), 0x0000FF);
  EXPECT_EQ(Paths().size(), 6u);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(EditModesTest, ChangeColourKeepsSeriesAndSizeAndCountsWhatItCannotChange) {
  RunReplaceColor(StoneOf(SS8, kSiam));
  ExpectAt(One(StoneObjectName(StoneOf(SS6, kSiam), 3)), 10, 10, 2.0);
  const auto b2 = One(StoneObjectName(StoneOf(SS12, kSiam), 3));  // its colour is the catalogue's now
  ExpectAt(b2, 20, 10, 3.1);
  EXPECT_EQ(FillOf(*b2), StonesLib->GetColorByStoneID(StoneOf(SS12, kSiam)).Color);
  ExpectKept({s, small, large, loose});  // the star series has no such colour
  EXPECT_EQ(EditUnchangedCount, 1);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{ProgressCaption(GlimraCaptionsRow, kStonesNotChangedItem) + "1"}));
}

TEST_F(EditModesTest, ChangeSizeLeavesAStarWhereItWasAndTurnedAsItWas) {
  RunReplaceSize(star.stones[1][0]);
  const auto bigger = One(StoneObjectName(star.stones[1][0], 3));
  ASSERT_TRUE(bigger);
  EXPECT_TRUE(s->Dead());
  TStonePlacement now;
  ASSERT_TRUE(ReadStonePlacement(plat::Variant(bigger), kSeriesStar, now));
  EXPECT_NEAR(now.X, starAt.X, 1e-9);
  EXPECT_NEAR(now.Y, starAt.Y, 1e-9);
  EXPECT_NEAR(now.Angle, 20, 1e-9);
  EXPECT_EQ(FillOf(*bigger), 0x00102030);
  ExpectKept({a, b, small, large, loose});  // the main series has no such size
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{ProgressCaption(GlimraCaptionsRow, kStonesNotChangedItem) + "2"}));
}

TEST_F(EditModesTest, ConvertToStonesTakesTheNearestChosenSize) {
  Choose({SS6, SS30});  // 2.0 and 6.4 mm
  RunSetStones();
  EXPECT_TRUE(small->Dead() && large->Dead());
  ExpectKept({a, b, s, loose});
  const auto made = PathsNamed(StoneObjectName(StoneOf(SS6), 3));
  ASSERT_EQ(made.size(), 3u);  // a, the loose stone and the small rectangle's
  ExpectAt(made[2], 41.5, 9.5, 2.0);
  ExpectAt(One(StoneObjectName(StoneOf(SS30), 3)), 53, 8.5, 6.4);
}

TEST_F(EditModesTest, ConvertToPrimitivesLeavesPlainCircles) {
  RunSetCircles();
  EXPECT_TRUE(a->Dead() && b->Dead() && s->Dead());
  ExpectKept({small, large, loose});
  const auto circles = PathsNamed("");
  ASSERT_EQ(circles.size(), 5u);  // the two rectangles and three circles, in that order
  const double want[3][3] = {{10, 10, 2.0}, {20, 10, 3.1}, {starAt.X, starAt.Y, 3}};
  for (int i = 0; i < 3; ++i) {
    const auto& c = circles[static_cast<std::size_t>(i) + 2];
    ExpectAt(c, want[i][0], want[i][1], want[i][2]);
    EXPECT_EQ(c->points.size(), 4u);
    EXPECT_FALSE(c->style.filled);
    EXPECT_TRUE(c->style.stroked);
    EXPECT_EQ(c->style.stroke.c[0] + c->style.stroke.c[1] + c->style.stroke.c[2], 0);
    EXPECT_EQ(c->style.strokeWidth, 1);
  }
}

TEST_F(EditModesTest, AStoneThatCannotBeReplacedStaysAsItWas) {
  // The first replacement cannot be made; the second is made but its stone cannot be deleted, so it
  // goes again rather than leave two stones on one place.
  app->GetHost()->Faults().FailNext(plat::Member("Ellipse"));
  app->GetHost()->Faults().FailNext(plat::Member("Delete"));
  RunReplaceStones(StoneOf(SS16));
  EXPECT_FALSE(a->Dead() || b->Dead());
  EXPECT_TRUE(s->Dead());
  EXPECT_EQ(Paths().size(), 6u);
  EXPECT_EQ(PathsNamed(StoneObjectName(StoneOf(SS16), 3)).size(), 1u);
}

}  // namespace
