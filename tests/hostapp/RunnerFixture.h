#pragma once
// The runner's window on a simulated host in a sandboxed install root, its messages recorded and its
// save questions answered with Discard.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "Application.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

namespace hostapp_test {

inline const QString kSamples = QStringLiteral(MIVO_SAMPLES_DIR);

class RunnerFixture : public testing_support::InstallRootTest {
 protected:
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::unique_ptr<hostsim::Application::Registration> reg = hostsim::Application::Register(app);
  std::unique_ptr<hostapp::RunnerWindow> window = std::make_unique<hostapp::RunnerWindow>(app);
  std::vector<QString> told;

  void SetUp() override {
    window->tell = [this](const QString&, const QString& text) { told.push_back(text); };
    window->askSave = [](const QString&) { return QMessageBox::Discard; };
  }
  void TearDown() override {
    window->Module().Unload(window.get());
    window.reset();
  }

  void Open(const QString& path) {
    QString error;
    ASSERT_TRUE(window->OpenFile(path, &error)) << error.toStdString();
  }
};

}  // namespace hostapp_test
