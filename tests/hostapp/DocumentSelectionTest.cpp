// Selecting in the document and drawing it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Application.h"
#include "DocumentPainter.h"
#include "DocumentSelection.h"

using namespace hostsim;
using namespace hostapp;

namespace {

std::vector<PathPointData> Square(double x, double y, double s) {
  return {CornerPoint(x, y), CornerPoint(x + s, y), CornerPoint(x + s, y + s), CornerPoint(x, y + s)};
}

// Bottom to top: a big square A, a square B over part of it, a ring (compound path with a hole) over
// empty paper, a group of two squares, an open unfilled curve, and a square on a hidden layer.
class SelectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<Application> app = Application::Create();
  std::shared_ptr<Document> doc = app->AddDocument(400, 400);
  std::shared_ptr<Layer> layer = doc->CurrentLayer();
  std::shared_ptr<PathItem> a = Named(layer->AddPath(Square(0, 0, 100), true), "A");
  std::shared_ptr<PathItem> b = Named(layer->AddPath(Square(50, 50, 100), true), "B");
  std::shared_ptr<CompoundPathItem> ring = MakeRing();
  std::shared_ptr<GroupItem> group = MakeGroup();
  std::shared_ptr<PathItem> curve = MakeCurve();
  std::shared_ptr<PathItem> hidden = MakeHidden();

  template <class T>
  static std::shared_ptr<T> Named(std::shared_ptr<T> item, const char* name) {
    item->name = name;
    return item;
  }
  std::shared_ptr<CompoundPathItem> MakeRing() {
    auto c = Named(layer->AddCompoundPath(), "ring");
    for (auto [x, s] : {std::pair{200.0, 100.0}, {230.0, 40.0}}) {
      auto p = std::make_shared<PathItem>(app->GetHost());
      p->points = Square(x, x, s);
      p->closed = true;
      p->evenodd = true;
      c->Add(p);
    }
    return c;
  }
  std::shared_ptr<GroupItem> MakeGroup() {
    auto g = Named(layer->AddGroup(), "group");
    for (double x : {0.0, 30.0}) {
      auto p = std::make_shared<PathItem>(app->GetHost());
      p->points = Square(x, 300, 20);
      p->closed = true;
      g->Add(p);
    }
    return g;
  }
  std::shared_ptr<PathItem> MakeCurve() {
    auto p = Named(layer->AddPath({CornerPoint(200, 350), CornerPoint(300, 350), CornerPoint(350, 300)}, false), "curve");
    p->style.filled = false;
    return p;
  }
  std::shared_ptr<PathItem> MakeHidden() {
    auto l = doc->AddLayer("hidden");
    l->visible = false;
    return Named(l->AddPath(Square(0, 0, 400), true), "hidden");
  }

  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> out;
    for (const auto& i : doc->Selection()) out.push_back(i->name.empty() ? "(" + std::to_string(i->Kind()) + ")" : i->name);
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(SelectionTest, ClicksTakeTheTopmostTopLevelItemAndShiftAddsOrRemoves) {
  struct Step {
    Pt at;
    bool shift;
    Names selected;
  };
  const Step steps[] = {
      {{75, 75}, false, {"B"}},                 // B lies over A
      {{25, 25}, false, {"A"}},                 // a new click replaces the selection
      {{75, 75}, true, {"A", "B"}},             // Shift adds
      {{25, 25}, true, {"B"}},                  // and removes
      {{250, 250}, false, {}},                  // the ring's hole is no hit: a click on paper clears...
      {{210, 210}, false, {"ring"}},            // ...its body is
      {{35, 310}, false, {"group"}},            // a member of a group selects the group
      {{250, 351}, false, {"curve"}},           // within reach of an unfilled curve's line
      {{250, 340}, false, {}},                  // inside its bend there is nothing
      {{390, 10}, false, {}},                   // the hidden layer takes no part
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("click at " + std::to_string(s.at.x) + ", " + std::to_string(s.at.y));
    ClickSelect(*doc, SelectTool::Items, s.at, 2, s.shift);
    EXPECT_EQ(SelectedNames(), s.selected);
  }
  // A click on an item of the selection keeps the whole selection (the start of a drag).
  ClickSelect(*doc, SelectTool::Items, {75, 75}, 2, true);
  ClickSelect(*doc, SelectTool::Items, {25, 25}, 2, true);
  ClickSelect(*doc, SelectTool::Items, {75, 75}, 2, false);
  EXPECT_EQ(SelectedNames(), (Names{"A", "B"}));
}

TEST_F(SelectionTest, ARubberBandTakesEveryItemItTouches) {
  BandSelect(*doc, SelectTool::Items, {90, 90}, {210, 205}, false);
  EXPECT_EQ(SelectedNames(), (Names{"A", "B", "ring"}));
  BandSelect(*doc, SelectTool::Items, {240, 240}, {260, 260}, false);  // inside the ring's hole only
  EXPECT_EQ(SelectedNames(), Names{});
  BandSelect(*doc, SelectTool::Items, {260, 345}, {270, 355}, true);  // across the curve's line
  EXPECT_EQ(SelectedNames(), Names{"curve"});
}

TEST_F(SelectionTest, TheDirectToolSelectsSingleAnchorsAndTheirPath) {
  ClickSelect(*doc, SelectTool::Items, {25, 25}, 2, false);  // A as a whole
  ClickSelect(*doc, SelectTool::Anchors, {149, 51}, 2, false);
  EXPECT_EQ(SelectedNames(), Names{"B"});
  EXPECT_EQ(b->points[1].selected, 2);
  EXPECT_EQ(SelectedAnchorCount(*doc), 1u);
  EXPECT_FALSE(a->selected);

  ClickSelect(*doc, SelectTool::Anchors, {150, 150}, 2, true);  // Shift adds a second anchor
  EXPECT_EQ(b->points[2].selected, 2);
  EXPECT_EQ(SelectedAnchorCount(*doc), 2u);
  ClickSelect(*doc, SelectTool::Anchors, {150, 150}, 2, true);  // and takes it away again
  EXPECT_EQ(SelectedAnchorCount(*doc), 1u);
  ClickSelect(*doc, SelectTool::Anchors, {150, 50}, 2, true);  // the last one: the path goes too
  EXPECT_EQ(SelectedNames(), Names{});

  // A member of a group or compound path is selected on its own.
  ClickSelect(*doc, SelectTool::Anchors, {40, 301}, 2, false);
  ASSERT_EQ(doc->Selection().size(), 1u);
  EXPECT_EQ(doc->Selection()[0], group->Items()[1]);
  EXPECT_EQ(SelectedAnchorCount(*doc), 0u);

  BandSelect(*doc, SelectTool::Anchors, {190, 190}, {275, 275}, false);
  EXPECT_EQ(SelectedAnchorCount(*doc), 5u);  // the ring's outer corner and its four inner ones
  EXPECT_EQ(SelectedNames(), (Names{"(5)", "(5)"}));
  ClearSelection(*doc);
  EXPECT_EQ(SelectedAnchorCount(*doc), 0u);
  EXPECT_TRUE(doc->Selection().empty());
}

TEST_F(SelectionTest, PaintsFillsStrokesHolesAndTheSelection) {
  ring->Items()[0]->style.fill = ColorValue::RGB(255, 0, 0);
  ring->Items()[0]->style.stroked = false;
  b->style.fill = ColorValue::CMYK(100, 0, 0, 0);
  curve->style.stroke = ColorValue::RGB(0, 0, 255);
  curve->style.strokeWidth = 6;
  ClickSelect(*doc, SelectTool::Anchors, {150, 50}, 2, false);

  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QTransform toPixels(1, 0, 0, -1, 0, 400);  // points to pixels, y flipped
  {
    QPainter painter(&image);
    PaintDocument(painter, *doc, toPixels);
    PaintSelection(painter, *doc, toPixels);
  }
  auto at = [&](double x, double y) { return image.pixelColor(toPixels.map(QPointF(x, y)).toPoint()); };
  EXPECT_EQ(at(210, 210), QColor(255, 0, 0));
  EXPECT_EQ(at(250, 250), QColor(Qt::white));  // the hole
  EXPECT_EQ(at(120, 120), QColor(0, 255, 255));
  EXPECT_EQ(at(25, 25), QColor(Qt::white));  // A's default fill
  EXPECT_EQ(at(250, 350), QColor(0, 0, 255));
  EXPECT_EQ(at(380, 20), QColor(Qt::white));  // hidden
  EXPECT_EQ(at(150, 50), QColor(0, 120, 255));  // the selected anchor is a filled square
  EXPECT_EQ(at(150, 150), QColor(Qt::white));   // the others are hollow
  // The selected path's outline is drawn over its stroke.
  bool outline = false;
  for (int dx = -1; dx <= 1; ++dx) outline = outline || image.pixelColor(150 + dx, 300) == QColor(0, 120, 255);
  EXPECT_TRUE(outline);
}

}  // namespace
