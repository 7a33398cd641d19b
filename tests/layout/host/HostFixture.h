/*
 * Lets a test drive the module without a real host. The members create the application, its
 * registration and one open document, then SetUp prepares messages, connection and random seed
 * before the test body runs.
 */
#pragma once
// A simulated host registered for the module, a sandboxed install root and answered dialogs.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "IllustratorTLB.h"
#include "MivoDialogs.h"
#include "Random.h"
#include "TestSupport.h"
#include "TranslateForm.h"

namespace host_test {

using hostsim::CornerPoint;
using hostsim::PathPointData;

// Runs anticlockwise from the bottom left, so index 2 is the top right corner.
inline std::vector<PathPointData> Rectangle(double left, double bottom, double right, double top) {
  return {CornerPoint(left, bottom), CornerPoint(right, bottom), CornerPoint(right, top), CornerPoint(left, top)};
}

class HostTest : public testing_support::InstallRootTest {
 protected:
  void SetUp() override {
    InitMessageTables();
    InitHostConnection();
    plat::Rng().SetSeed(12345);
  }
  void TearDown() override { DoneHostConnection(); }

  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  // Members are initialised in the order written, so app has to stand above this and doc.
  // Resetting it leaves the module with no host to create.
  std::unique_ptr<hostsim::Application::Registration> reg = hostsim::Application::Register(app);
  std::shared_ptr<hostsim::Document> doc = app->AddDocument(595, 842);
  std::shared_ptr<hostsim::Layer> layer() const { return doc->CurrentLayer(); }

  // Plain message boxes are recorded and closed; the module's dialogs are answered by `dialogs`.
  std::vector<std::string> plainMessages;
  // The hook writes to plainMessages, which is declared first and so outlives it.
  ScopedModalHook plainHook{[this](QWidget& w) {
    if (auto* box = qobject_cast<QMessageBox*>(&w)) {
      plainMessages.push_back(box->text().toStdString());
      box->done(QMessageBox::Ok);
    }
  }};
  DialogResponder dialogs;

  std::shared_ptr<hostsim::PathItem> Selected(std::shared_ptr<hostsim::PathItem> p) {
    p->selected = true;
    return p;
  }
};

}  // namespace host_test
