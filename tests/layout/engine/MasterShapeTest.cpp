#include <gtest/gtest.h>

#include <QProgressBar>

#include "DocumentFixture.h"
#include "GM2ReplaceForm.h"

using namespace engine_test;
using namespace hostsim;
using namespace plat::literals;

namespace {

class MasterShapeTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InitGM2ReplaceForm();
  }
  void TearDown() override {
    DoneGM2ReplaceForm();
    DocumentTest::TearDown();
  }

  // A triangle of 6 x 4 mm with its lower left corner at (x, y), selected.
  std::shared_ptr<PathItem> Triangle(double x, double y) {
    auto pt = [](double v) { return v / kPt; };
    return SelectedPath({CornerPoint(pt(x), pt(y)), CornerPoint(pt(x + 6), pt(y)), CornerPoint(pt(x + 1), pt(y + 4))},
                        true);
  }
  // A circle of diameter d mm centred at (x, y), selected.
  std::shared_ptr<PathItem> Circle(double x, double y, double d) {
    const Variant item = Variant(layer()).Get("caPA"_id).Invoke("scOV"_id, (y + d / 2) / kPt, (x - d / 2) / kPt,
                                                                d / kPt, d / kPt, false, true);
    auto p = std::dynamic_pointer_cast<PathItem>(item.ToObject());
    p->selected = true;
    return p;
  }
  // Sets `master` as the master shape with only it selected, then selects `then`.
  void SetMaster(const std::shared_ptr<PathItem>& master, const std::vector<std::shared_ptr<PathItem>>& then) {
    doc->DeselectAll();
    master->selected = true;
    SetMasterShape();
    doc->DeselectAll();
    for (const auto& p : then) p->selected = true;
  }
  // The paths of the document that have the master's points moved by some offset.
  std::vector<std::shared_ptr<PathItem>> CopiesOf(const PathItem& master) const {
    std::vector<std::shared_ptr<PathItem>> out;
    for (const auto& p : Paths())
      if (p.get() != &master && p->points.size() == master.points.size() && p->name == master.name) out.push_back(p);
    return out;
  }

  int replaceWindows = 0;
  ScopedModalHook hook{[this](QWidget& w) {
    if (auto* fm = qobject_cast<TGM2ReplaceFm*>(&w)) {
      ++replaceWindows;
      EXPECT_EQ(fm->windowTitle(), "Mivo");
      EXPECT_EQ(fm->width(), 300);
      EXPECT_EQ(fm->height(), 36);
      if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm->grab().save(QString(dir) + "/TGM2ReplaceFm.png");
    } else if (hook.Previous()) {
      hook.Previous()(w);
    }
  }};
};

TEST_F(MasterShapeTest, EachOtherSelectedShapeBecomesACopyCentredOnIt) {
  auto master = Triangle(100, 100);
  master->name = "master";
  master->style.fill = ColorValue::RGB(10, 20, 30);
  auto circle = Circle(50, 50, 10);
  auto box = SelectedRectMM(20, 70, 30, 74);
  SetMaster(master, {circle, master, box});
  const Rect masterBounds = master->Bounds();
  const int redraws = app->redrawCount;

  RunReplaceWithMasterShape();

  EXPECT_EQ(replaceWindows, 1);
  EXPECT_TRUE(circle->Dead());
  EXPECT_TRUE(box->Dead());
  EXPECT_FALSE(master->Dead());
  EXPECT_EQ(master->Bounds().left, masterBounds.left);  // the master itself stays in place
  const auto copies = CopiesOf(*master);
  ASSERT_EQ(copies.size(), 2u);
  const hostsim::Pt centres[2] = {{50, 50}, {25, 72}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(CentreMM(*copies[i]).x, centres[i].x, 1e-9);
    EXPECT_NEAR(CentreMM(*copies[i]).y, centres[i].y, 1e-9);
    EXPECT_NEAR(copies[i]->Bounds().Width(), masterBounds.Width(), 1e-9);
    EXPECT_NEAR(copies[i]->Bounds().Height(), masterBounds.Height(), 1e-9);
    EXPECT_EQ(copies[i]->style.fill.c[2], 30);  // every other property is the master's
    EXPECT_EQ(copies[i]->Parent(), layer().get());
  }
  EXPECT_EQ(app->redrawCount, redraws + 1);
  EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(MasterShapeTest, TheMasterIsToldByItsIdentityNotByItsStackingPlace) {
  // Both are the lowest item of their layer: the same ZOrderPosition, but different objects.
  auto other = Circle(40, 40, 10);
  auto second = doc->AddLayer("Second");
  auto master = Triangle(100, 100);
  ASSERT_EQ(master->Parent(), second.get());
  ASSERT_EQ(Variant(master).Get("ZOrderPosition").ToInt(), Variant(other).Get("ZOrderPosition").ToInt());
  SetMaster(master, {master, other});

  RunReplaceWithMasterShape();

  EXPECT_TRUE(other->Dead());
  EXPECT_FALSE(master->Dead());
  const auto copies = CopiesOf(*master);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NEAR(CentreMM(*copies[0]).x, 40, 1e-9);
  EXPECT_EQ(copies[0]->Parent(), second.get());  // the current layer
}

TEST_F(MasterShapeTest, OnlyTheMasterSelectedChangesNothingButRedraws) {
  auto master = Triangle(100, 100);
  SetMaster(master, {master});
  const int redraws = app->redrawCount;
  RunReplaceWithMasterShape();
  EXPECT_EQ(Paths().size(), 1u);
  EXPECT_EQ(app->redrawCount, redraws + 1);
}

TEST_F(MasterShapeTest, AShapeThatCannotBeDeletedKeepsNoCopyAndEndsTheRun) {
  auto master = Triangle(100, 100);
  auto first = Circle(20, 20, 10);
  auto stuck = Circle(40, 20, 10);
  auto last = Circle(60, 20, 10);
  SetMaster(master, {first, stuck, last});
  stuck->FailNext("Delete");

  RunReplaceWithMasterShape();

  EXPECT_TRUE(first->Dead());  // handled before the failure: replaced
  EXPECT_FALSE(stuck->Dead());
  EXPECT_FALSE(last->Dead());  // the run ended at the failure
  const auto copies = CopiesOf(*master);
  ASSERT_EQ(copies.size(), 1u);  // no stray copy on the shape that stayed
  EXPECT_NEAR(CentreMM(*copies[0]).x, 20, 1e-9);
}

TEST_F(MasterShapeTest, WhatIsMissingIsToldAndNothingRuns) {
  auto a = Circle(20, 20, 10);
  auto b = Circle(40, 20, 10);
  SetMasterShape();  // two selected
  doc->DeselectAll();
  SetMasterShape();  // none selected
  EXPECT_TRUE(MasterShape.IsEmpty());

  RunReplaceWithMasterShape();  // nothing selected
  a->selected = true;
  RunReplaceWithMasterShape();  // no master set

  SetMaster(b, {a});
  SetMasterShape();  // a second setting with one selected replaces the master...
  EXPECT_TRUE(plat::SameObject(MasterShape, Variant(a)));
  SetMaster(b, {a});
  b->DeleteItem();  // ...and a deleted master cannot serve
  RunReplaceWithMasterShape();

  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Select ONE shape!", "Select ONE shape!", "Select objects!",
                                                          "Set master-shape!", "Set master-shape!"}));
  EXPECT_EQ(replaceWindows, 0);
  EXPECT_FALSE(a->Dead());
}

}  // namespace
