#pragma once
// Engine tests that run a command end to end: the sample catalogue (EngineTest) and a simulated host
// registered for the module with one empty document.

#include <memory>
#include <vector>

#include "Application.h"
#include "EngineFixture.h"
#include "IllustratorTLB.h"
#include "Random.h"
#include "TranslateForm.h"

namespace engine_test {

class EngineHostTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitMessageTables();
    InitHostConnection();
    plat::Rng().SetSeed(12345);
  }
  void TearDown() override {
    DoneHostConnection();
    EngineTest::TearDown();
  }

  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::unique_ptr<hostsim::Application::Registration> reg = hostsim::Application::Register(app);
  std::shared_ptr<hostsim::Document> doc = app->AddDocument(595, 842);
  std::shared_ptr<hostsim::Layer> layer() const { return doc->CurrentLayer(); }

  // A selected closed or open path of corner points, in points.
  std::shared_ptr<hostsim::PathItem> SelectedPath(const std::vector<hostsim::PathPointData>& points, bool closed) {
    auto p = layer()->AddPath(points, closed);
    p->selected = true;
    return p;
  }
  // A selected rectangle, in millimetres.
  std::shared_ptr<hostsim::PathItem> SelectedRectMM(double left, double bottom, double right, double top) {
    auto pt = [](double v) { return v / MMPerPoint; };
    return SelectedPath({hostsim::CornerPoint(pt(left), pt(bottom)), hostsim::CornerPoint(pt(right), pt(bottom)),
                         hostsim::CornerPoint(pt(right), pt(top)), hostsim::CornerPoint(pt(left), pt(top))},
                        true);
  }
};

}  // namespace engine_test
