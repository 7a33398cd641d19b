/*
 * Checks the about box and the version text of files, with real Qt widgets in a temporary install
 * root. The box runs inside ShowConfigBox, so tests of the shown box install a hook first, and the
 * hook inspects the box and closes it. ConfFm points to the box during that call and is null
 * afterwards. Captions, the version line and the help address can be replaced by ini files.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>

#include "FileUtil.h"
#include "FrameworkTestSupport.h"
#include "MivoConfig.h"
#include "MivoDialogs.h"
#include "ModuleVersion.h"
#include "Paths.h"
#include "TranslateForm.h"

using framework_test::SaveGrab;
using framework_test::TablesTest;

namespace {

std::string VersionText(const plat::PeVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.release) + "." +
         std::to_string(v.build);
}

using AboutBoxTest = TablesTest;

TEST_F(AboutBoxTest, VersionTextOfFiles) {
  std::string fixture;
  // MIVO_TEST_DATA must be set, because a std::string cannot be made from the null pointer getenv
  // otherwise returns.
  ASSERT_TRUE(plat::ReadWholeFile(std::string(std::getenv("MIVO_TEST_DATA")) + "/version-fixture.dll", fixture));
  root.WriteFile("MivoAICS51_Glimra.dll", fixture);
  root.WriteFile("empty.dll", "");
  struct Case {
    std::string path;
    int major, minor, release, build;
    std::string text;
  } cases[] = {
      {ModuleLibraryFile, 2, 1, 0, 15, "2.1.0.15"},
      {"c:\\Mivo\\missing.dll", -1, -1, -1, -1, "-1.-1.-1.-1"},
      {"c:\\Mivo\\empty.dll", -1, -1, -1, -1, "-1.-1.-1.-1"},
  };
  for (const Case& c : cases) {
    // The variables start at 0, so a -1 afterwards must have been written by the call.
    int major = 0, minor = 0, release = 0, build = 0;
    std::string text;
    GetFileVersionText(c.path, major, minor, release, build, text);
    EXPECT_EQ(text, c.text) << c.path;
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(release, c.release);
    EXPECT_EQ(build, c.build);
  }
}

TEST_F(AboutBoxTest, LayoutAndTheOwnModulesVersion) {
  TConfFm box;
  EXPECT_EQ(box.windowTitle(), "Mivo");
  EXPECT_EQ(box.size(), QSize(411, 473));
  EXPECT_EQ(box.Image5->geometry(), QRect(6, 7, 400, 150));
  EXPECT_FALSE(box.Image5->pixmap().isNull());
  EXPECT_EQ(box.Label1->geometry(), QRect(6, 161, 399, 73));
  EXPECT_TRUE(box.Label1->wordWrap());
  EXPECT_TRUE(box.Label1->alignment() & Qt::AlignHCenter);
  // The button ends 6 pixels above the lower edge (442 + 25 = 467 of 473) and 6 from the right one
  // (330 + 75 = 405 of 411).
  EXPECT_EQ(box.Button1->geometry(), QRect(330, 442, 75, 25)) << "anchored to the bottom";
  EXPECT_EQ(box.HelpButton->geometry(), QRect(10, 442, 75, 25));
  EXPECT_EQ(box.UpdatesButton->geometry(), QRect(92, 442, 150, 25));
  EXPECT_EQ(box.Button1->text(), "OK");
  EXPECT_EQ(box.HelpButton->text(), "Help");
  EXPECT_EQ(box.UpdatesButton->text(), "Check updates");
  EXPECT_EQ(box.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box.font().pixelSize(), 11);
  EXPECT_EQ(box.Label1->text().toStdString(), "version: " + VersionText(plat::BuildVersion()));
  EXPECT_EQ(ModuleLibraryPath(), plat::OwnModulePath());
  SaveGrab(box, "TConfFm");
}

TEST_F(AboutBoxTest, EscTheCloseBoxAndOkCloseTheBox) {
  std::function<void(TConfFm&)> closes[] = {
      [](TConfFm& box) { QTest::keyClick(&box, Qt::Key_Escape); },
      [](TConfFm& box) { box.close(); },
      [](TConfFm& box) { box.Button1->click(); },
  };
  for (auto& close : closes) {
    int shown = 0;
    ScopedModalHook hook([&](QWidget& w) {
      auto* box = qobject_cast<TConfFm*>(&w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(ConfFm, box);
      ++shown;
      box->UpdatesButton->click();  // does nothing
      EXPECT_TRUE(box->isVisible());
      close(*box);
      EXPECT_FALSE(box->isVisible());
    });
    ShowConfigBox();
    // Without this count a hook that never ran would let the test pass with none of its checks
    // made.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ConfFm, nullptr);
  }
  EXPECT_FALSE(plat::PathExists("c:\\Mivo\\ini")) << "nothing is saved";
}

TEST_F(AboutBoxTest, HelpShowsTheHelpSitesAddress) {
  ScopedModalHook hook([&](QWidget& w) {
    auto& box = static_cast<TConfFm&>(w);
    box.HelpButton->click();
    box.Button1->click();
  });
  // Must come after the hook, since it passes on to it the dialogs it does not answer itself.
  DialogResponder responder;  // answers the message box and hands the about box on
  ShowConfigBox();
  EXPECT_EQ(responder.Messages(), std::vector<std::string>{DefaultHelpSite});
  // Written after the box was closed, so the address has to be read from the file at the time of
  // the call.
  root.WriteFile("ini/Glimra/Conf.ini", "[Help]\nSite=https://help.example.org/glimra/\n");
  EXPECT_EQ(HelpSiteAddress(), "https://help.example.org/glimra/");
}

TEST_F(AboutBoxTest, TranslationReplacesCaptionsAndTheVersionLine) {
  // The key -1 is the window title and 0023222 the version line, while the button's key is
  // computed from its name. The OK button has no entry and keeps its text.
  root.WriteFile("ini/LangAI.ini", "[TConfFm]\n-1=Über\n0023222=Versionszeile\n" + ComponentNameKey("HelpButton") +
                                       "=Hilfe\n");
  ScopedModalHook hook([](QWidget& w) {
    auto& box = static_cast<TConfFm&>(w);
    EXPECT_EQ(box.windowTitle(), "Über");
    EXPECT_EQ(box.Label1->text(), "Versionszeile");
    EXPECT_EQ(box.HelpButton->text(), "Hilfe");
    EXPECT_EQ(box.Button1->text(), "OK");
    box.Button1->click();
  });
  ShowConfigBox();
}

}  // namespace
