#pragma once
// Window tests run the module as the host would: a sandboxed install root with the sample resource
// library, the module's start-up and clean-up around each test, the module's dialogs answered and
// recorded, other modal windows (the about box) recorded and closed, and the shell's open recorded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "FileUtil.h"
#include "FormatSettings.h"
#include "GM2LibVars.h"
#include "GM2MainForm.h"
#include "GM2ModuleEntry.h"
#include "GM2PreviewForm.h"
#include "GM2Vars.h"
#include "MivoDialogs.h"
#include "Random.h"
#include "TestSupport.h"

namespace windows_test {

// Saves a grab to $MIVO_GRAB_DIR/<name>.png when that variable is set, for looking at.
inline void SaveGrab(QWidget& window, const std::string& name) {
  const char* dir = std::getenv("MIVO_GRAB_DIR");
  if (dir && *dir) window.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// Runs the deletions that closing windows queued.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class WindowsTest : public testing_support::InstallRootTest {
 protected:
  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(plat::ReadWholeFile(MIVO_SAMPLE_GM_DLL, bytes));
    root.WriteFile("lib/GM.dll", bytes);
    GlimraStartup();
    plat::Rng().SetSeed(7);
    SetShellOpen([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
  }
  void TearDown() override {
    GlimraCleanup();
    FlushDeletes();
    SetShellOpen([](const std::string&) { return false; });
  }

  TGM2MainFm& Open() {
    GlimraCommand(19, 0);
    EXPECT_TRUE(MainFm);
    return *MainFm;
  }
  void CloseMain() {
    if (MainFm) MainFm->Close();
    FlushDeletes();
  }
  // The stone of the sample catalogue's only series with this size and colour (IDs from 1).
  static int32_t StoneOf(int32_t sizeID, int32_t colorID) {
    for (int32_t i = 0; i < StonesLib->StonesCount(); ++i) {
      const TOneStone s = StonesLib->GetStone(i);
      if (s.SizesID == sizeID && s.ColorsID == colorID) return s.ID;
    }
    ADD_FAILURE() << "no stone of size " << sizeID << " and colour " << colorID;
    return 0;
  }

  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};
  std::vector<std::string> opened;
  std::vector<std::string> modalWindows;
  ScopedModalHook otherWindows{[this](QWidget& w) {
    modalWindows.push_back(w.property("vclClass").toString().toStdString());
    w.close();
  }};
  DialogResponder dialogs;
};

// The same with a simulated host application registered for the module and one open document.
class HostWindowsTest : public WindowsTest {
 protected:
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::unique_ptr<hostsim::Application::Registration> reg = hostsim::Application::Register(app);
  std::shared_ptr<hostsim::Document> doc = app->AddDocument(595, 842);
};

}  // namespace windows_test
