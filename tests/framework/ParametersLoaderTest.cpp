/*
 * Saves the controls of an options window into an ini section and loads them back.
 * LoadSaveParameters walks down from the given panel or form, picks controls by their designed
 * class name and uses the control's name as the key. The tests fill a window, save or write the
 * file by hand, then load and look at the controls or the raw text. Numbers are written and read
 * with the current decimal separator, so the fixture pins it to a point.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>

#include <filesystem>

#include "DesignedControls.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "MivoForm.h"
#include "MivoNumericEdit.h"
#include "ParametersLoader.h"
#include "TestSupport.h"

using testing_support::InstallRootTest;

namespace {

// Maps into the temporary install root, to the same file that Conf() reads.
constexpr char ConfIni[] = "c:\\Mivo\\ini\\Glimra\\Conf.ini";

// A window with every saved class, nested the way the option panels are, and controls that are not
// saved.
struct OptionsWindow {
  OptionsWindow() {
    DeclareForm(&form, "TOptionsFm");
    panel = Designed<QFrame>(&form, "TPanel", "Panel3", {0, 0, 290, 200});
    // The pages lie inside the panel and the group box inside a sheet, so the walk has to descend
    // several levels to find ACF_dx.
    pages = Designed<QTabWidget>(panel, "TPageControl", "PageControl2", {0, 0, 290, 200});
    QWidget* sheet = AddTabSheet(pages, "ACF_Tab", "Along");
    drawStones = Designed<QCheckBox>(sheet, "TCheckBox", "F_DrawStones", {8, 8, 100, 17});
    group = Designed<QGroupBox>(sheet, "TGroupBox", "GroupBox1", {8, 30, 200, 100});
    distance = Designed<TMivoNumericEdit>(group, "TMivoNumericEdit", "ACF_dx", {8, 16, 80, 20});
    distance->ApplyDesign({.ValueType = vtFloat, .Value = 1});
    name = Designed<QLineEdit>(group, "TEdit", "ACF_Name", {8, 40, 80, 20});
    radio = Designed<QRadioButton>(group, "TRadioButton", "ACF_Radio", {8, 64, 80, 17});
    order = Designed<QComboBox>(panel, "TComboBox", "F_Order", {8, 150, 100, 21});
    order->addItems({"small-BIG", "BIG-small", "Random"});
    // A colour box is stored as its list index, like an ordinary combo box.
    colors = Designed<QComboBox>(panel, "TColorBox", "F_Color", {120, 150, 100, 21});
    colors->addItems({"red", "green"});
    memo = Designed<QPlainTextEdit>(panel, "TMemo", "Memo1", {0, 0, 50, 50});
    track = Designed<QSlider>(panel, "TTrackBar", "TrackBar1", {0, 0, 50, 20});
    auto* scroll = Designed<QScrollArea>(&form, "TScrollBox", "ScrollBox1", {0, 200, 100, 50});
    inScroll = Designed<QCheckBox>(scroll, "TCheckBox", "InScroll", {0, 0, 50, 17});
    // A line edit like ACF_Name, but designed as TMyEdit. The class name decides, so it is not
    // saved.
    derived = Designed<QLineEdit>(panel, "TMyEdit", "Derived", {0, 0, 50, 20});
  }
  // Also fills the controls that are not saved; if one of them were written by mistake, the exact
  // comparison of the file would fail.
  void Set(bool on, double value, const char* text, int orderIndex) {
    drawStones->setChecked(on);
    distance->SetValue(value);
    name->setText(text);
    radio->setChecked(on);
    order->setCurrentIndex(orderIndex);
    colors->setCurrentIndex(1);
    memo->setPlainText("memo");
    track->setValue(7);
    inScroll->setChecked(on);
    derived->setText(text);
  }

  TMivoForm form;
  QFrame* panel;
  QTabWidget* pages;
  QCheckBox* drawStones;
  QGroupBox* group;
  TMivoNumericEdit* distance;
  QLineEdit* name;
  QRadioButton* radio;
  QComboBox* order;
  QComboBox* colors;
  QPlainTextEdit* memo;
  QSlider* track;
  QCheckBox* inScroll;
  QLineEdit* derived;
};

class ParametersLoaderTest : public InstallRootTest {
 protected:
  plat::ScopedFormats formats{{'.', "dd.MM.yyyy", "HH:mm:ss"}};
  std::string Conf() { return root.ReadFile("ini/Glimra/Conf.ini"); }
};

TEST_F(ParametersLoaderTest, SavesEveryValueControlOfThePanelUnderItsName) {
  OptionsWindow w;
  w.Set(true, 2.5, "Row", 2);
  LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsSave);
  // The whole file is compared, which fixes the order as well: the sheet's controls come before
  // those placed on the panel after it. The number is written as 2.5, not as the 2.50 the field
  // displays.
  EXPECT_EQ(Conf(),
            "[Line]\r\n"
            "F_DrawStones=1\r\n"
            "ACF_dx=2.5\r\n"
            "ACF_Name=Row\r\n"
            "ACF_Radio=1\r\n"
            "F_Order=2\r\n"
            "F_Color=1\r\n");
}

TEST_F(ParametersLoaderTest, RoundTripRestoresOnlyTheSavedControls) {
  OptionsWindow saved;
  saved.Set(true, 12.75, "Row", 1);
  LoadSaveParameters(&saved.form, ConfIni, "Form", true, ParamsSave);

  OptionsWindow w;
  // Differs from the saved window in each saved control except the colour list, so the load has to
  // change them. The signals are connected afterwards to leave these settings out of the counts.
  w.Set(false, 3, "x", 0);
  int numberChanges = 0, toggles = 0;
  QObject::connect(w.distance, &TMivoNumericEdit::OnChange, [&] { ++numberChanges; });
  QObject::connect(w.drawStones, &QCheckBox::toggled, [&] { ++toggles; });
  w.memo->setPlainText("other");
  // Saved under Form and loaded under form: section names compare without regard to case.
  LoadSaveParameters(&w.form, ConfIni, "form", true, ParamsLoad);
  EXPECT_TRUE(w.drawStones->isChecked());
  EXPECT_EQ(w.distance->Value(), 12.75);
  EXPECT_EQ(w.distance->text(), "12.75");
  EXPECT_EQ(w.name->text(), "Row");
  EXPECT_TRUE(w.radio->isChecked());
  EXPECT_EQ(w.order->currentIndex(), 1);
  EXPECT_EQ(w.colors->currentIndex(), 1);
  EXPECT_EQ(numberChanges, 1) << "loading goes through the setters";
  EXPECT_EQ(toggles, 1);
  // Not saved: a memo, a track bar, a control inside a scroll box, a class derived from TEdit.
  EXPECT_EQ(w.memo->toPlainText(), "other");
  EXPECT_FALSE(w.inScroll->isChecked());
  EXPECT_EQ(w.derived->text(), "x");
  plat::IniFile ini(ConfIni);
  EXPECT_EQ(ini.ReadSection("Form").size(), 6u);
}

TEST_F(ParametersLoaderTest, MissingFileSectionOrKeyLeavesControlsAlone) {
  OptionsWindow w;
  w.Set(true, 4.5, "keep", 2);
  // Nothing has been saved yet, so this load meets a missing file. The next one meets a file whose
  // F_Order stands in another section.
  LoadSaveParameters(&w.form, ConfIni, "Line", true, ParamsLoad);
  root.WriteFile("ini/Glimra/Conf.ini", "[Other]\nF_Order=0\n[Line]\nACF_Name=\n");
  LoadSaveParameters(&w.form, ConfIni, "Line", true, ParamsLoad);
  EXPECT_TRUE(w.drawStones->isChecked());
  EXPECT_EQ(w.distance->Value(), 4.5);
  EXPECT_EQ(w.order->currentIndex(), 2);
  EXPECT_EQ(w.name->text(), "") << "a present empty value is a value";
}

TEST_F(ParametersLoaderTest, ValuesThatDoNotReadKeepTheControl) {
  // The window starts at 4.5, index 2 and checked, so a row expecting these cannot tell a kept
  // control from one set to the same value. Text that does not read as a number keeps the control.
  // An index of -1 clears the selection, while 3 or -2 fall outside the three items and select the
  // first.
  struct Case {
    const char* conf;
    double value;
    int order;
    bool checked;
  } cases[] = {
      {"ACF_dx=2,5\nF_Order=two\nF_DrawStones=yes\n", 4.5, 2, true},  // words and a foreign separator
      {"ACF_dx=\nF_Order=-1\nF_DrawStones=0\n", 4.5, -1, false},      // -1 clears the selection
      {"ACF_dx=1e2\nF_Order=3\nF_DrawStones=$10\n", 100, 0, true},    // an index past the list selects 0
      {"ACF_dx=-7.25\nF_Order=-2\nF_DrawStones=-1\n", -7.25, 0, true},
  };
  for (const Case& c : cases) {
    OptionsWindow w;
    w.Set(true, 4.5, "keep", 2);
    root.WriteFile("ini/Glimra/Conf.ini", std::string("[Line]\n") + c.conf);
    LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsLoad);
    EXPECT_EQ(w.distance->Value(), c.value) << c.conf;
    EXPECT_EQ(w.order->currentIndex(), c.order) << c.conf;
    EXPECT_EQ(w.drawStones->isChecked(), c.checked) << c.conf;
  }
}

TEST_F(ParametersLoaderTest, NumbersFollowTheLocaleSeparator) {
  OptionsWindow w;
  {
    // Applies to both the save and the load in this block; the point returns at its closing brace.
    plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
    w.Set(true, 2.5, "", 0);
    LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsSave);
    EXPECT_NE(Conf().find("ACF_dx=2,5\r\n"), std::string::npos);
    // Moves the field away from 2.5, or a load that did nothing would pass the check below.
    w.distance->SetValue(1);
    LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsLoad);
    EXPECT_EQ(w.distance->Value(), 2.5);
  }
  w.distance->SetValue(1);
  LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsLoad);
  EXPECT_EQ(w.distance->Value(), 1) << "2,5 is no number under a point";
}

TEST_F(ParametersLoaderTest, ListsOnlyWithTheListFlag) {
  OptionsWindow w;
  w.Set(true, 1, "", 2);
  // The fourth argument switches combo boxes on or off for saving and loading alike; the other
  // controls do not depend on it.
  LoadSaveParameters(w.panel, ConfIni, "Line", false, ParamsSave);
  EXPECT_EQ(Conf().find("F_Order"), std::string::npos);
  root.WriteFile("ini/Glimra/Conf.ini", "[Line]\nF_Order=0\n");
  LoadSaveParameters(w.panel, ConfIni, "Line", false, ParamsLoad);
  EXPECT_EQ(w.order->currentIndex(), 2);
}

TEST_F(ParametersLoaderTest, SavingRecreatesTheSettingsFolder) {
  OptionsWindow w;
  // Removes the whole settings tree, so the save has to create ini and Glimra before it can write.
  std::filesystem::remove_all(root.Path("ini"));
  LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsSave);
  EXPECT_TRUE(std::filesystem::is_directory(root.Path("ini/Glimra")));
  EXPECT_NE(Conf().find("[Line]"), std::string::npos);
}

TEST_F(ParametersLoaderTest, RefusedWriteReachesTheCaller) {
  OptionsWindow w;
  // A folder under the file's own name makes the write fail. Unlike a failing crash log, this
  // failure leaves the function as an exception, and callers have to expect it.
  std::filesystem::create_directories(root.Path("ini/Glimra/Conf.ini"));  // no file can be written there
  EXPECT_THROW(LoadSaveParameters(w.panel, ConfIni, "Line", true, ParamsSave), std::runtime_error);
}

TEST_F(ParametersLoaderTest, ForceFolderPathKeepsTheCurrentDirectory) {
  std::filesystem::path before = std::filesystem::current_path();
  // Creates each missing folder of the chain; the trailing backslash adds no further level.
  ForceFolderPath("c:\\Mivo\\ini\\Glimra\\shape\\");
  EXPECT_TRUE(std::filesystem::is_directory(root.Path("ini/Glimra/shape")));
  EXPECT_EQ(std::filesystem::current_path(), before);
  root.WriteFile("blocker", "a file where a folder should be");
  // A plain file blocks the way, so the chain cannot be made. The call returns without throwing
  // and leaves nothing below the file, which means a caller cannot tell from it whether the folder
  // exists.
  ForceFolderPath("c:\\Mivo\\blocker\\below\\deeper");
  EXPECT_FALSE(std::filesystem::exists(root.Path("blocker/below")));
}

}  // namespace
