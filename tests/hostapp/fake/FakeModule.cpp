// A stand-in of the module library for the runner's tests: the same export, the platform layer linked
// in as the module links it, a window of its own class, and a failure on request.
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <stdexcept>

#include "Activation.h"
#include "Automation.h"
#include "FileUtil.h"
#include "Paths.h"

namespace {

using namespace plat::literals;

// Its close handler stands for the module's windows saving their settings.
class FakeMainFm : public QWidget {
 public:
  FakeMainFm() { setObjectName("FakeMainFm"); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    plat::WriteFileAtomic(plat::MapPath("c:\\Mivo\\fake-closed.txt"), "closed");
    event->accept();
  }
};

QPointer<FakeMainFm> window;

// A stone at the view centre, made through CoApplication as the module makes its stones.
void PlaceStone() {
  plat::Variant app(plat::CreateObject(plat::kClassApplication, plat::kInterfaceApplication));
  const plat::Variant doc = app.Get("aiAD"_id);
  const auto centre = doc.Get("caDV"_id).Item(1).Get("aiCT"_id).ToPoint();
  const plat::Variant stone =
      doc.Get("aiCL"_id).Get("caPA"_id).Invoke("scOV"_id, centre[1] + 5, centre[0] - 5, 10.0, 10.0, false, true);
  stone.Put("Name", "GM-012C03");
}

}  // namespace

// The second stand-in has the same code under another name: a library without the export.
#ifdef FAKE_MODULE_WITHOUT_EXPORT
#define FAKE_EXPORT_NAME Other_Export
#else
#define FAKE_EXPORT_NAME Mivo_Glimra
#endif

extern "C" __attribute__((visibility("default"))) void FAKE_EXPORT_NAME(int32_t command, int32_t) {
  if (command == 99) throw std::runtime_error("fake failure");
  if (command != 19) return;
  PlaceStone();
  if (!window) window = new FakeMainFm;
  window->show();
}
