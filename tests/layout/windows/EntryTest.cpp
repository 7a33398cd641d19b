// The module as the host loads it: the shared library, its one export, its start-up at load and its
// clean-up at unload. The library has its own copy of everything, so this test only looks at what the
// host can see: the export, the windows and the files.
#include <dlfcn.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include "Application.h"
#include "Document.h"

#include "FileUtil.h"
#include "WindowsFixture.h"

namespace {

using EntryTest = testing_support::InstallRootTest;

std::vector<QWidget*> MainWindows() {
  std::vector<QWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "GM2MainFm" && w->isVisible()) found.push_back(w);
  return found;
}

TEST_F(EntryTest, TheLibraryExportsOnlyItsEntryAndOpensTheMainWindow) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(MIVO_SAMPLE_GM_DLL, bytes));
  root.WriteFile("lib/GM.dll", bytes);

  void* lib = dlopen(MIVO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Entry = void (*)(int32_t, int32_t);
  auto entry = reinterpret_cast<Entry>(dlsym(lib, "Mivo_Glimra"));
  ASSERT_NE(entry, nullptr);
  for (const char* hidden : {"_Z13GlimraCommandii", "_Z14ShowMainWindowv", "_Z17InitMessageTablesv", "StonesLib"})
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;

  entry(0, 0);
  EXPECT_TRUE(MainWindows().empty());
  // The host this program registers is the one the loaded module reaches.
  auto app = hostsim::Application::Create();
  auto registration = hostsim::Application::Register(app);
  auto doc = app->AddDocument(595, 842);
  entry(19, 0);
  ASSERT_EQ(MainWindows().size(), 1u);
  QWidget* window = MainWindows()[0];
  EXPECT_EQ(window->windowTitle(), "Glimra for Adobe Illustrator");
  auto* stones = window->findChild<QTreeView*>("FList");
  ASSERT_NE(stones, nullptr);
  emit stones->doubleClicked(stones->model()->index(0, 0));  // places the stone of the first row
  ASSERT_EQ(doc->AllItems().size(), 1u);
  EXPECT_EQ(doc->AllItems()[0]->name.substr(0, 3), "GM-");
  entry(19, 0);
  ASSERT_EQ(MainWindows().size(), 1u);
  EXPECT_EQ(window->pos(), QPoint(0, 0));

  // Closing saves the settings; the next command opens a new window.
  window->close();
  windows_test::FlushDeletes();
  EXPECT_TRUE(MainWindows().empty());
  EXPECT_FALSE(root.ReadFile("ini/Glimra/Conf.ini").empty());
  entry(19, 0);
  ASSERT_EQ(MainWindows().size(), 1u);

  // Unloading cleans up: the window goes with the library.
  EXPECT_EQ(dlclose(lib), 0);
  EXPECT_TRUE(MainWindows().empty());
}

// The library loaded with a damaged resource library: its start-up says so and finishes, command 19
// says "Catalog Error!" and opens nothing, the about box still opens. The library's message boxes are
// its own copy's, so they are read and closed here as a person would.
TEST_F(EntryTest, ADamagedLibraryLoadsTheModuleWithoutAWindow) {
  root.WriteFile("lib/GM.dll", "MZ damaged");
  std::vector<std::string> shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    std::string text;
    for (QLabel* label : modal->findChildren<QLabel*>()) text += label->text().toStdString();
    shown.push_back(modal->objectName().toStdString() + ":" + text);
    modal->close();
  });
  closer.start(5);

  void* lib = dlopen(MIVO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto entry = reinterpret_cast<void (*)(int32_t, int32_t)>(dlsym(lib, "Mivo_Glimra"));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(shown.size(), 1u);  // the start-up ran as the library was loaded
  entry(19, 0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("ERROR loading catalog"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("Catalog Error!"), std::string::npos) << shown[1];
  EXPECT_TRUE(MainWindows().empty());
  entry(19, 0);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_TRUE(MainWindows().empty());
  entry(50, 0);
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(dlclose(lib), 0);
}

// A host that ends without unloading the module: the clean-up runs before the module's globals go.
TEST_F(EntryTest, AProcessEndingWithTheLibraryLoadedEndsCleanly) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile(MIVO_SAMPLE_GM_DLL, bytes));
  root.WriteFile("lib/GM.dll", bytes);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        void* lib = dlopen(MIVO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) std::_Exit(3);
        reinterpret_cast<void (*)(int32_t, int32_t)>(dlsym(lib, "Mivo_Glimra"))(19, 0);
        std::exit(MainWindows().size() == 1 ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
