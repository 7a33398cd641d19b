#pragma once
// Engine tests that work on stone objects: the simulated host of EngineHostTest with the stone
// output and the edit unit started. Lengths in the helpers are millimetres, as in the module.

#include <QProgressBar>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineHostFixture.h"
#include "GM2FEditForm.h"
#include "GM2StoneObject.h"
#include "MivoForm.h"

namespace engine_test {

inline constexpr double kPt = MMPerPoint;

class DocumentTest : public EngineHostTest {
 protected:
  void SetUp() override {
    EngineHostTest::SetUp();
    InitStoneObjects();
    InitGM2FEditForm();
  }
  void TearDown() override {
    DoneGM2FEditForm();
    DoneStoneObjects();
    EngineHostTest::TearDown();
  }

  // A series of the given type in the catalogue, with its sizes (diameters) and colours (0x00BBGGRR)
  // and a stone for every combination: stones[size index][colour index].
  struct TestSeries {
    int32_t series = 0;
    std::vector<int32_t> sizes, colors;
    std::vector<std::vector<int32_t>> stones;
  };
  static TestSeries AddTestSeries(int32_t type, std::vector<double> diameters, std::vector<int32_t> colors) {
    TestSeries t;
    t.series = StonesLib->SeriesListMaxID() + 1;
    StonesLib->AddSeries({t.series, "Test " + std::to_string(t.series), type});
    for (double d : diameters) {
      t.sizes.push_back(StonesLib->SizesListMaxID() + 1);
      StonesLib->AddSize({t.sizes.back(), t.series, std::to_string(d) + " mm", d, 0, 0});
    }
    for (int32_t c : colors) {
      t.colors.push_back(StonesLib->ColorsListMaxID() + 1);
      StonesLib->AddColor({t.colors.back(), t.series, "Colour " + std::to_string(c), c, "", false, 0, 0});
    }
    for (int32_t size : t.sizes) {
      t.stones.emplace_back();
      for (int32_t color : t.colors) {
        TOneStone s;
        s.ID = StonesLib->StonesListMaxID() + 1;
        s.ShowInCatalog = true;
        s.SeriesID = t.series;
        s.SizesID = size;
        s.ColorsID = color;
        StonesLib->AddStone(s);
        t.stones.back().push_back(s.ID);
      }
    }
    StonesLib->SortCatalog();
    return t;
  }

  // A catalogue stone object made by the module, renamed to carry `flags`; selected when asked.
  std::shared_ptr<hostsim::PathItem> PutStone(int32_t id, double x, double y, int32_t flags = kCatalogStoneFlags,
                                              bool selected = true, double angle = 0) {
    THostState state;
    ConnectToHost(state);
    const double r = StonesLib->GetSizeByStoneID(id).D / 2;
    const plat::Variant item =
        CreateStoneObject(StonesLib->GetColorByStoneID(id).Color, id, true, x, y, r, true, angle);
    auto path = std::dynamic_pointer_cast<hostsim::PathItem>(item.ToObject());
    path->name = StoneObjectName(id, flags);
    path->selected = selected;
    return path;
  }

  std::vector<std::shared_ptr<hostsim::PathItem>> Paths() const {
    std::vector<std::shared_ptr<hostsim::PathItem>> out;
    for (const auto& i : doc->AllItems())
      if (auto p = std::dynamic_pointer_cast<hostsim::PathItem>(i)) out.push_back(p);
    return out;
  }
  std::vector<std::shared_ptr<hostsim::PathItem>> PathsNamed(const std::string& name) const {
    std::vector<std::shared_ptr<hostsim::PathItem>> out;
    for (const auto& p : Paths())
      if (p->name == name) out.push_back(p);
    return out;
  }

  // Centre of an item's bounds and its larger side, millimetres.
  static hostsim::Pt CentreMM(const hostsim::PageItem& item) {
    const hostsim::Pt c = item.Bounds().Centre();
    return {c.x * kPt, c.y * kPt};
  }
  static double SizeMM(const hostsim::PageItem& item) {
    const hostsim::Rect b = item.Bounds();
    return std::max(b.Width(), b.Height()) * kPt;
  }
  static int32_t FillOf(const hostsim::PageItem& item) {
    const auto& c = item.style.fill.c;
    return static_cast<int32_t>(c[0]) + 256 * static_cast<int32_t>(c[1]) + 65536 * static_cast<int32_t>(c[2]);
  }
};

// Runs a command that shows a Form modally: `act` gets each such window once it is shown, and the
// window is closed afterwards unless `act` closed it; other windows go on to the hook installed
// before (the dialog responder). Returns how many Form windows were shown.
template <class Form>
int RunWithWindow(const std::function<void()>& command, const std::function<void(Form&)>& act) {
  int shown = 0;
  ModalHook previous;
  ScopedModalHook hook([&](QWidget& w) {
    if (auto* fm = qobject_cast<Form*>(&w)) {
      ++shown;
      act(*fm);
      if (fm->isVisible()) fm->Close();
    } else if (previous) {
      previous(w);
    }
  });
  previous = hook.Previous();
  command();
  return shown;
}

// Counts the edit windows shown while it lives and records every move of their progress bars; other
// windows go on to the hook installed before (the dialog responder).
class EditWindowWatch {
 public:
  int windows = 0;
  std::vector<int> progress;
  std::string caption;

 private:
  ScopedModalHook hook_{[this](QWidget& w) {
    if (auto* fm = qobject_cast<TGM2FEditFm*>(&w)) {
      ++windows;
      caption = fm->windowTitle().toStdString();
      QObject::connect(fm->ProgressBar1, &QProgressBar::valueChanged, [this](int v) { progress.push_back(v); });
      if (const char* dir = std::getenv("MIVO_GRAB_DIR")) fm->grab().save(QString(dir) + "/TGM2FEditFm.png");
    } else if (hook_.Previous()) {
      hook_.Previous()(w);
    }
  }};
};

}  // namespace engine_test
