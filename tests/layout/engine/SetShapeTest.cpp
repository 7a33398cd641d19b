#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include "ByteOrder.h"
#include "DocumentFixture.h"
#include "GM2FSetShapeForm.h"
#include "GM2ShapeOutline.h"

using namespace engine_test;
using namespace hostsim;
using testing_support::HexBytes;

namespace {

class SetShapeTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ForgetUserOutlines();
    user = AddTestSeries(kSeriesUser, {4}, {0x00336699});
  }
  void TearDown() override {
    ForgetUserOutlines();
    DocumentTest::TearDown();
  }

  std::string UserName() const { return StonesLib->GetSeries(StonesLib->SeriesCount() - 1).Name; }
  std::string ShapeFile(const std::string& name) const {
    return root.Path("ini/Glimra/shape/" + name + ".shp");
  }
  std::vector<std::string> ShapeFolderFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root.Path("ini/Glimra/shape"), ec))
      out.push_back(e.path().filename().string());
    return out;
  }
  // Runs the command; `act` gets the window once it is shown.
  void Run(const std::function<void(TGM2FSetShapeFm&)>& act) {
    windows += RunWithWindow<TGM2FSetShapeFm>(ShowSetShapeWindow, act);
  }
  // Selects the row of the series at this catalogue position (-1: none) and presses "Set".
  static void SetTo(TGM2FSetShapeFm& fm, int row) {
    fm.FSeries->clearSelection();
    if (row >= 0) fm.FSeries->topLevelItem(row)->setSelected(true);
    fm.Button2->click();
  }
  static void SetToLast(TGM2FSetShapeFm& fm) { SetTo(fm, fm.FSeries->topLevelItemCount() - 1); }

  TestSeries user;
  int windows = 0;
};

// The outline file as its fields: path count, point count, then X and Y of every point.
std::string OutlineFile(const std::vector<std::array<int32_t, 2>>& points) {
  std::string out;
  plat::AppendInt32LE(out, 1);
  plat::AppendInt32LE(out, static_cast<int32_t>(points.size()));
  for (auto [x, y] : points) {
    plat::AppendInt32LE(out, x);
    plat::AppendInt32LE(out, y);
  }
  return out;
}

TEST_F(SetShapeTest, TheOutlineFileHoldsTheBoxCentredControlPointsWithTheLongerSide10000) {
  // The square (0, 0) to (20, 20), byte for byte: 13 ordered points of four corners whose handles
  // lie on their anchors, the first corner repeated at the end.
  const std::string square = HexBytes(
      "01000000 0D000000"
      "78ECFFFF 78ECFFFF  78ECFFFF 78ECFFFF  88130000 78ECFFFF  88130000 78ECFFFF"
      "88130000 78ECFFFF  88130000 88130000  88130000 88130000  88130000 88130000"
      "78ECFFFF 88130000  78ECFFFF 88130000  78ECFFFF 88130000  78ECFFFF 78ECFFFF"
      "78ECFFFF 78ECFFFF");
  // The rectangle (0, 0) to (40, 10): k = 4, so y runs from -1250 to 1250.
  const int32_t a = -5000, b = 5000, c = -1250, d = 1250;
  const std::string rectangle = OutlineFile(
      {{a, c}, {a, c}, {b, c}, {b, c}, {b, c}, {b, d}, {b, d}, {b, d}, {a, d}, {a, d}, {a, d}, {a, c}, {a, c}});
  struct Case {
    double right, top;
    const std::string& bytes;
  };
  for (const Case& t : {Case{20, 20, square}, Case{40, 10, rectangle}}) {
    SCOPED_TRACE(t.right);
    doc->DeselectAll();
    SelectedRectMM(0, 0, t.right, t.top);
    Run([](TGM2FSetShapeFm& fm) {
      EXPECT_TRUE(fm.GroupBox2->isVisible());
      EXPECT_FALSE(fm.GroupBox1->isVisible());
      EXPECT_TRUE(fm.Button2->isVisible());
      SetToLast(fm);
      EXPECT_FALSE(fm.isVisible()) << "a written outline closes the window";
    });
    EXPECT_TRUE(ShapeAssigned);
    // The second case writes the same series again: the file is replaced.
    EXPECT_EQ(root.ReadFile("ini/Glimra/shape/" + UserName() + ".shp"), t.bytes);
  }
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{kShapeAssignedText, kShapeAssignedText}));
  EXPECT_EQ(ShapeFolderFiles().size(), 1u);  // no temporary left behind
}

TEST_F(SetShapeTest, TheSeriesListShowsNameTypeAndID) {
  SelectedRectMM(0, 0, 20, 20);
  Run([this](TGM2FSetShapeFm& fm) {
    ASSERT_EQ(fm.FSeries->topLevelItemCount(), StonesLib->SeriesCount());
    EXPECT_EQ(fm.FSeries->columnCount(), 2);
    EXPECT_EQ(fm.FSeries->columnWidth(0), 100);
    const QTreeWidgetItem* first = fm.FSeries->topLevelItem(0);
    EXPECT_EQ(first->text(0).toStdString(), StonesLib->GetSeries(0).Name);
    EXPECT_EQ(first->text(1), "circle");
    EXPECT_EQ(first->text(2), "1");
    const QTreeWidgetItem* last = fm.FSeries->topLevelItem(fm.FSeries->topLevelItemCount() - 1);
    EXPECT_EQ(last->text(1), "user");
    EXPECT_EQ(last->text(2).toInt(), user.series);
    EXPECT_EQ(fm.windowTitle(), "Glimra: Set shape to series");
    EXPECT_EQ(fm.size(), QSize(293, 301));
    EXPECT_EQ(fm.GroupBox2->geometry(), QRect(5, 5, 283, 251));
    if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm.grab().save(QString(dir) + "/TGM2FSetShapeFm-series.png");
  });
  EXPECT_EQ(windows, 1);
  EXPECT_FALSE(ShapeAssigned);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(SetShapeTest, AnythingButOneShapeOfOnePathGetsTheExplanatoryPageOnly) {
  struct Case {
    const char* what;
    std::function<void()> select;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}},
      {"two objects",
       [this] {
         SelectedRectMM(0, 0, 10, 10);
         SelectedRectMM(20, 0, 30, 10);
       }},
      {"a compound shape",
       [this] {
         auto ring = layer()->AddCompoundPath();
         for (double s : {20.0, 10.0}) {
           auto p = std::make_shared<PathItem>(layer()->GetHost());
           p->points = {CornerPoint(0, 0), CornerPoint(s, 0), CornerPoint(s, s), CornerPoint(0, s)};
           p->closed = true;
           ring->Add(p);
         }
         ring->selected = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->DeselectAll();
    c.select();
    Run([&](TGM2FSetShapeFm& fm) {
      EXPECT_TRUE(fm.GroupBox1->isVisible());
      EXPECT_FALSE(fm.GroupBox2->isVisible());
      EXPECT_FALSE(fm.Button2->isVisible());
      EXPECT_FALSE(fm.Image1->pixmap().isNull());
      if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm.grab().save(QString(dir) + "/TGM2FSetShapeFm-explain.png");
    });
  }
  EXPECT_EQ(windows, 3);
  EXPECT_TRUE(dialogs.Messages().empty()) << "the collector is quiet here";
  EXPECT_TRUE(ShapeFolderFiles().empty());
}

TEST_F(SetShapeTest, NoSeriesOrTheMainSeriesIsToldAndTheWindowStaysOpen) {
  SelectedRectMM(0, 0, 20, 20);
  Run([](TGM2FSetShapeFm& fm) {
    SetTo(fm, -1);
    EXPECT_TRUE(fm.isVisible());
    SetTo(fm, 0);  // the first series of the catalogue, whatever its type
    EXPECT_TRUE(fm.isVisible());
  });
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{"Select one series!", "You can not add/delete/edit main series!"}));
  EXPECT_FALSE(ShapeAssigned);
  EXPECT_TRUE(ShapeFolderFiles().empty());
}

TEST_F(SetShapeTest, ASeriesNameThatIsNoSafeFileNameGetsTheRenameMessage) {
  SelectedRectMM(0, 0, 20, 20);
  const int32_t last = StonesLib->SeriesCount() - 1;
  for (const char* name : {"../../Conf", "a\\b", "..", "C:evil", "CON", "nul.txt", "Lpt3", "what?", "tab\tname",
                           "dot.", "blank ", ""}) {
    SCOPED_TRACE(name);
    TOneSeries s = StonesLib->GetSeries(last);
    s.Name = name;
    StonesLib->SetSeries(last, s);
    Run([](TGM2FSetShapeFm& fm) {
      SetToLast(fm);
      EXPECT_FALSE(fm.isVisible());
    });
    EXPECT_FALSE(ShapeAssigned);
  }
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>(12, kCannotAssignShapeText));
  EXPECT_TRUE(ShapeFolderFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(root.Path("ini/Conf.shp")));
}

TEST_F(SetShapeTest, SafeFileNames) {
  for (const char* name : {"Hotfix Round", "Stern-Serie 2", "CONSOLE", "COM0", "con2", "a.b", ".hidden", "Ä"})
    EXPECT_TRUE(IsSafeFileNameComponent(name)) << name;
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "a:b", "a<b", "a>b", "a\"b", "a|b", "a*b", "a?b", "a\x7f",
                           "AUX", "prn.shp", "com1", "LPT9.x", "CON .txt", "end.", "end "})
    EXPECT_FALSE(IsSafeFileNameComponent(name)) << name;
}

TEST_F(SetShapeTest, TheStonesOfTheUserSeriesTakeTheOutline) {
  // A triangle: its anchors are not spread evenly about the centre of its box.
  auto pt = [](double v) { return v / kPt; };
  SelectedPath({CornerPoint(pt(0), pt(0)), CornerPoint(pt(40), pt(0)), CornerPoint(pt(10), pt(20))}, true);
  Run([](TGM2FSetShapeFm& fm) { SetToLast(fm); });
  ASSERT_TRUE(ShapeAssigned);

  const int32_t id = user.stones[0][0];
  for (double angle : {0.0, 30.0}) {
    SCOPED_TRACE(angle);
    const Variant v = CreateStoneObject(0x00336699, id, true, 30, 40, 2, true, angle);
    auto p = std::dynamic_pointer_cast<PathItem>(v.ToObject());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->points.size(), 3u);
    EXPECT_TRUE(p->closed);
    EXPECT_EQ(p->name, StoneObjectName(id, 3));
    EXPECT_EQ(FillOf(*p), 0x00336699);
    // The box is centred where the stone was laid, also when it is turned.
    EXPECT_NEAR(CentreMM(*p).x, 30, 1e-9);
    EXPECT_NEAR(CentreMM(*p).y, 40, 1e-9);
    TStonePlacement at;
    ASSERT_TRUE(ReadStonePlacement(v, kSeriesUser, at));
    EXPECT_NEAR(at.X, 30, 1e-9);
    EXPECT_NEAR(at.Y, 40, 1e-9);
    if (angle == 0) {
      EXPECT_NEAR(p->Bounds().Width() * kPt, 4, 1e-9);  // the longer side is the diameter
      EXPECT_NEAR(p->Bounds().Height() * kPt, 2, 1e-9);
    }
  }
  // The output of a layout: every stone of the series takes the outline.
  TAllStonesToDraw group;
  for (double x : {10.0, 20.0}) {
    TOneStoneToDraw s;
    s.ID = id;
    s.x = x;
    s.R = 1;
    s.Enable = s.UseColor = s.UseSize = true;
    group.Stone.push_back(s);
  }
  group.count = 2;
  TListOfStonesToDraw layout;
  layout.StonesItem.push_back(group);
  layout.count = 1;
  auto lastPointCounts = [this, id](std::size_t n) {
    std::vector<std::size_t> counts;
    for (const auto& p : PathsNamed(StoneObjectName(id, 3))) counts.push_back(p->points.size());
    return std::vector<std::size_t>(counts.end() - static_cast<std::ptrdiff_t>(n), counts.end());
  };
  ASSERT_EQ(CreateStonesInDocument(layout), 2);
  EXPECT_EQ(lastPointCounts(2), (std::vector<std::size_t>{3, 3}));

  // A damaged file: the stones are circles again.
  root.WriteFile("ini/Glimra/shape/" + UserName() + ".shp", "damaged");
  const Variant circle = CreateStoneObject(0, id, true, 30, 40, 2, true, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<PathItem>(circle.ToObject())->points.size(), 4u);
  EXPECT_NEAR(std::dynamic_pointer_cast<PathItem>(circle.ToObject())->Bounds().Height() * kPt, 4, 1e-9);
  ASSERT_EQ(CreateStonesInDocument(layout), 2);
  EXPECT_EQ(lastPointCounts(2), (std::vector<std::size_t>{4, 4})) << "no outline is kept beyond its output";
}

TEST_F(SetShapeTest, ReadingAnOutlineFileChecksEveryCount) {
  const std::string good = OutlineFile({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  ASSERT_TRUE(ReadShapeOutline(good));
  EXPECT_EQ(ReadShapeOutline(good)->Points.size(), 4u);
  std::string twoPaths = good;
  twoPaths[0] = 2;
  for (const std::string& bad :
       {std::string(), good.substr(0, 7), good.substr(0, good.size() - 1), good + "x", twoPaths,
        OutlineFile({{0, 0}, {1, 1}, {2, 2}}), OutlineFile({{0, 0}}),
        HexBytes("01000000 FFFFFF7F") + std::string(64, '\0'), HexBytes("01000000 F9FFFFFF")})
    EXPECT_FALSE(ReadShapeOutline(bad)) << testing_support::ToHex(bad);
}

}  // namespace
