// The catalogue editor as a person reaches it in the runner: the module's main window opens the
// editor from its toolbar, a stone's price is changed there, Close saves the catalogue files and the
// main window is there again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "Application.h"
#include "FileUtil.h"
#include "InstallRootSetup.h"
#include "RunnerWindow.h"
#include "TestSupport.h"

using namespace hostsim;
using namespace hostapp;

namespace {

class CatalogueEditorRoadTest : public testing_support::InstallRootTest {};

#ifndef MIVO_MODULE_LIBRARY
// Keeps the test visible as skipped when MIVO_MODULE_LIBRARY is not defined.
TEST_F(CatalogueEditorRoadTest, TheToolbarOpensTheEditorAndCloseSaves) { GTEST_SKIP() << "the build has no module library"; }
#else
// Finds a visible top-level window by its exact Qt class name, or gives nullptr. Hidden windows do
// not count, so it also serves to check that the editor has closed.
QWidget* ShownWindow(const char* className) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && std::string_view(w->metaObject()->className()) == className) return w;
  return nullptr;
}

TEST_F(CatalogueEditorRoadTest, TheToolbarOpensTheEditorAndCloseSaves) {
  // rfind with position 0 tests whether the message starts with "Installed".
  ASSERT_EQ(PrepareInstallRoot(SampleLibraryPath()).rfind("Installed", 0), 0u);
  auto app = Application::Create();
  auto registration = Application::Register(app);
  RunnerWindow window(app);
  // Both callbacks are replaced so that no message or save question waits for a person.
  window.tell = [](const QString&, const QString&) {};
  window.askSave = [](const QString&) { return QMessageBox::Discard; };
  ASSERT_TRUE(window.LoadModule(MIVO_MODULE_LIBRARY)) << window.Module().Error();
  window.CallModule(kCommandMainWindow);
  QWidget* mainFm = ShownWindow("TGM2MainFm");
  ASSERT_NE(mainFm, nullptr);
  auto* open = mainFm->findChild<QAbstractButton*>("ToolButton_Catalog");
  ASSERT_TRUE(open && open->isEnabled());

  bool edited = false;
  // Has to be queued before the click below: the editor is modal and click() returns only after it
  // closes, so these steps run from the editor's own event loop.
  QTimer::singleShot(0, [&] {
    QWidget* editor = ShownWindow("TGM2UserCatFm");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isModal());
    auto* series = editor->findChild<QTreeWidget*>("FSeries");
    auto* stones = editor->findChild<QAbstractItemView*>("FList");
    auto* price = editor->findChild<QLineEdit*>("IPrice");
    auto* close = editor->findChild<QAbstractButton*>("Button1");
    ASSERT_TRUE(series && stones && price && close);
    // The stone list depends on the chosen series, so the series is selected before any row is
    // expected.
    series->topLevelItem(0)->setSelected(true);
    ASSERT_GT(stones->model()->rowCount(), 0);
    stones->selectionModel()->select(stones->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    price->setText("2");
    edited = true;
    close->click();
  });
  open->click();
  // Shows that the queued steps ran to the Close click.
  EXPECT_TRUE(edited);
  EXPECT_EQ(ShownWindow("TGM2UserCatFm"), nullptr);
  EXPECT_TRUE(mainFm->isVisible());
  std::string stonesFile;
  // The price 2 is stored as 200 hundredths, 0xC8 with the low byte first, in four bytes at offset
  // 5 + 4 + 1 + 12 = 22.
  ASSERT_TRUE(plat::ReadWholeFile(root.Path("ini/Glimra/Stones.cat"), stonesFile));
  // The first stone's price, in hundredths, after its ID and flags.
  EXPECT_EQ(testing_support::ToHex(stonesFile.substr(5 + 4 + 1 + 12, 4)), testing_support::ToHex(std::string("\xc8\0\0\0", 4)));
  window.Module().Unload(&window);
}
#endif

}  // namespace
