#pragma once
// The fill methods run directly on CollectedShapes (built with the shape fixtures) and the sample
// catalogue, with preview on, so that each run leaves one preview entry to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GM2FFillForm.h"
#include "ShapeFixtures.h"
#include "TranslateForm.h"

namespace engine_test {

class FillTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitMessageTables();
    InitGM2FFillForm();
    ClearListOfStonesToDraw();
    PreviewOn = true;
  }
  void TearDown() override {
    DoneGM2FFillForm();
    EngineTest::TearDown();
  }

  // The groups of the one entry the run left; fails when there is none.
  static const TListOfStonesToDraw& Entry(const std::string& caption) {
    static const TListOfStonesToDraw none;
    EXPECT_EQ(PreviewList.Count, 1);
    if (PreviewList.Count != 1) return none;
    EXPECT_EQ(PreviewList.List[0].Caption, caption);
    return PreviewList.List[0].Stones;
  }

  static std::vector<TOneStoneToDraw> Enabled(const TListOfStonesToDraw& list) {
    std::vector<TOneStoneToDraw> out;
    for (const auto& g : list.StonesItem)
      for (int32_t i = 0; i < g.count; ++i)
        if (g.Stone[i].Enable) out.push_back(g.Stone[i]);
    return out;
  }

  // Distance of a point from the nearest outline of a shape (node lists only).
  static double DistanceToOutline(const TOneShapeData& shape, double x, double y) {
    double best = 1e300;
    for (int32_t j = 0; j < shape.SbpCount; ++j) {
      TNearestPointData r;
      NearestPointOnSbp(shape.Sbp[j], r, x, y);
      best = std::min(best, r.Dist);
    }
    return best;
  }

  // Whether v is a whole multiple of step (plus offset), to rounding.
  static bool OnRaster(double v, double step, double offset = 0) {
    const double q = (v - offset) / step;
    return std::fabs(q - std::round(q)) < 1e-9;
  }

  static bool SameNodes(const TOneShapeData& a, const TOneShapeData& b) {
    if (a.SbpCount != b.SbpCount) return false;
    for (int32_t j = 0; j < a.SbpCount; ++j) {
      if (a.Sbp[j].NodeCount != b.Sbp[j].NodeCount) return false;
      for (int32_t k = 0; k < a.Sbp[j].NodeCount; ++k)
        if (a.Sbp[j].Node[k].X != b.Sbp[j].Node[k].X || a.Sbp[j].Node[k].Y != b.Sbp[j].Node[k].Y) return false;
    }
    return true;
  }
};

}  // namespace engine_test
