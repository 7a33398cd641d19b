/*
 * Checks how keyed lines in two ini files become the captions and hints of a window's components.
 * The first two tests pin the number that ComponentNameKey computes from a name. The later ones
 * build a TestWindow, and most of them put LangAI.ini (texts) or HintAI.ini (hints) under the
 * install root, run TranslateFormTexts on the form and read the widgets back. Line writes its keys
 * with ComponentNameKey too, so a wrong formula shows only in the first two tests. The last test
 * covers the order in which components are walked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "DesignedControls.h"
#include "MivoForm.h"
#include "MivoNumericEdit.h"
#include "TestSupport.h"
#include "TranslateForm.h"

using testing_support::InstallRootTest;

namespace {

// The expected keys fit one sum: length, all character codes, the first and last code again, and
// the product of each successive pair of characters. "ab" gives 2 + 195 + 195 + 97*98 = 9898; "A"
// has no pair and gives 1 + 65 + 65 + 65 = 196. "é" counts as one character of code 233, not as
// two UTF-8 bytes: 1 + 3*233 = 700.
TEST(ComponentNameKey, KeysAreTheLanguageFilesFormat) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {{"A", "0000196"},        {"Button1", "0034195"},       {"Label1", "0023222"},
               {"Button13", "0036748"}, {"Button22", "0036748"},      {"", "0000000"},
               {"ab", "0009898"},       {"ToolButton_Catalog", "0063114"}, {"é", "0000700"}};
  for (const Case& c : cases) EXPECT_EQ(ComponentNameKey(c.name), c.key) << c.name;
}

// Pair products stop after the twelfth character. Here N adds 1 + 78 + 78 - 77 = 80; if M and N
// still formed a pair, 77*78 = 6006 would come on top.
TEST(ComponentNameKey, CharactersFromTheThirteenthOnAddOnlyTheirCode) {
  std::string twelve = "ABCDEFGHIJKL";
  long base = std::stol(ComponentNameKey(twelve + "M"));
  // One more character: +1 for the length, +its code to the sum, and it replaces M as the last end.
  EXPECT_EQ(std::stol(ComponentNameKey(twelve + "MN")), base + 1 + 'N' + 'N' - 'M');
}

// A window with one component of every translated class, and some that are not translated.
struct TestWindow {
  // Creation order matters: OwnedComponentsComeParentsFirstInCreationOrder expects the names in
  // this sequence, so a component added or moved here changes that test's list too.
  TestWindow() {
    DeclareForm(&form, "TTestFm");
    form.setWindowTitle("Designed");
    label = Designed<QLabel>(&form, "TLabel", "Label1", {0, 0, 50, 13}, "Label");
    button = Designed<QPushButton>(&form, "TButton", "Button1", {0, 0, 75, 25}, "Button");
    button->setToolTip("button hint");
    check = Designed<QCheckBox>(&form, "TCheckBox", "CheckBox1", {0, 0, 75, 17}, "Check");
    radio = Designed<QRadioButton>(&form, "TRadioButton", "RadioButton1", {0, 0, 75, 17}, "Radio");
    speed = Designed<QToolButton>(&form, "TSpeedButton", "SpeedButton1", {0, 0, 25, 25});
    speed->setText("Speed");
    group = Designed<QGroupBox>(&form, "TGroupBox", "GroupBox1", {0, 0, 100, 100}, "Group");
    edit = Designed<QLineEdit>(group, "TEdit", "Edit1", {0, 0, 50, 20});
    edit->setToolTip("edit hint");
    combo = Designed<QComboBox>(group, "TComboBox", "ComboBox1", {0, 0, 50, 20});
    combo->addItems({"mm", "M", "inch"});
    // The last item is made current so that a test can rename it and see that the selection stays.
    combo->setCurrentIndex(2);
    tree = Designed<QTreeWidget>(&form, "TTreeView", "TreeView1", {0, 0, 100, 100});
    // Nodes are numbered depth first, not level by level: Root0 is 0, Child0a 1, Child0b 2 and
    // Root1 3.
    auto* root0 = new QTreeWidgetItem(tree, QStringList{"Root0"});
    new QTreeWidgetItem(root0, QStringList{"Child0a"});
    new QTreeWidgetItem(root0, QStringList{"Child0b"});
    new QTreeWidgetItem(tree, QStringList{"Root1"});
    columns = Designed<QTreeWidget>(&form, "TListView", "ListView1", {0, 0, 100, 100});
    columns->setHeaderLabels({"Name", "Price"});
    // A TListView can be a QTreeWidget or a QTableView. In this second form the column titles live
    // in the model, so a translation has to reach the model's header data.
    table = Designed<QTableView>(&form, "TListView", "ListView2", {0, 0, 100, 100});
    model.setHorizontalHeaderLabels({"Count"});
    table->setModel(&model);
    checks = Designed<QListWidget>(&form, "TCheckListBox", "CheckListBox1", {0, 0, 100, 100});
    checks->addItems({"one", "two"});
    pages = Designed<QTabWidget>(&form, "TPageControl", "PageControl1", {0, 0, 100, 100});
    sheet = AddTabSheet(pages, "TabSheet1", "Sheet");
    popup = new QMenu(&form);
    SetDesigned(popup, "PopupMenu1", "TPopupMenu");
    AddMenuItem(popup, "Item0", "Item zero");
    // The separator takes up index 1, so the next item is found under _2.
    AddMenuItem(popup, "N1", "-");
    QMenu* sub = AddSubMenu(popup, "Item2", "Item two");
    AddMenuItem(sub, "Sub0", "Sub zero");
    QMenu* deeper = AddSubMenu(sub, "Sub1", "Sub one");
    // Three levels down, one deeper than translation goes; the pointer is kept to show that this
    // text stays.
    deep = AddMenuItem(deeper, "Deep0", "Deep zero");
    bar = Designed<QMenuBar>(&form, "TMainMenu", "MainMenu1", {0, 0, 100, 20});
    AddMenuItem(bar, "File1", "File");
    tools = Designed<QToolBar>(&form, "TToolBar", "ToolBar1", {0, 0, 100, 32});
    tools->addAction("Tool zero");
    // Created without a parent because addWidget hands it to the toolbar. There it is entry 1,
    // after the plain action.
    placed = Designed<QToolButton>(nullptr, "TToolButton", "ToolButton1", {0, 0, 32, 32});
    placed->setText("Tool one");
    tools->addWidget(placed);
    number = Designed<TMivoNumericEdit>(&form, "TMivoNumericEdit", "Number1", {0, 0, 50, 20});
    // A QPushButton like Button1, but declared under another class name, which shows that the
    // declared name decides and not the Qt type.
    derived = Designed<QPushButton>(&form, "TMyButton", "MyButton1", {0, 0, 75, 25});
    derived->setText("Derived");
  }

  // Owns the widgets below through Qt's parent tree, so the raw pointers are valid only as long as
  // the form lives.
  TMivoForm form;
  QLabel* label;
  QPushButton* button;
  QCheckBox* check;
  QRadioButton* radio;
  QToolButton* speed;
  QGroupBox* group;
  QLineEdit* edit;
  QComboBox* combo;
  QTreeWidget* tree;
  QTreeWidget* columns;
  QTableView* table;
  // Held here because setModel does not take ownership.
  QStandardItemModel model;
  QListWidget* checks;
  QTabWidget* pages;
  QWidget* sheet;
  QMenu* popup;
  QAction* deep;
  QMenuBar* bar;
  QToolBar* tools;
  QToolButton* placed;
  TMivoNumericEdit* number;
  QPushButton* derived;
};

// Builds one line of a language file. The suffix picks a part of the component: Line("Button1",
// "_2", "x") gives "0034195_2=x".
std::string Line(const std::string& name, const std::string& suffix, const std::string& text) {
  return ComponentNameKey(name) + suffix + "=" + text + "\n";
}

class TranslateFormTest : public InstallRootTest {};

// Language files that cannot be read (here folders in their place) read as missing ones.
TEST_F(TranslateFormTest, WithoutLanguageFilesEverythingStaysAsDesigned) {
  TestWindow w;
  TranslateFormTexts(&w.form);
  // Writing a file below LangAI.ini turns that name into a folder, so the second call meets a path
  // that exists but cannot be read as a file.
  root.WriteFile("ini/LangAI.ini/x", "");
  root.WriteFile("ini/HintAI.ini/x", "");
  EXPECT_NO_THROW(TranslateFormTexts(&w.form));
  EXPECT_FALSE(HintFileExists);
  EXPECT_EQ(w.form.windowTitle(), "Designed");
  EXPECT_EQ(w.label->text(), "Label");
  EXPECT_EQ(w.combo->itemText(2), "inch");
  EXPECT_EQ(w.button->toolTip(), "button hint");
  EXPECT_EQ(w.edit->toolTip(), "edit hint");
  EXPECT_TRUE(w.edit->property("ShowHint").toBool()) << "an edit with a designed hint gets ShowHint";
  // An invalid property means it was never set, which is different from false.
  EXPECT_FALSE(w.button->property("ShowHint").isValid());
}

TEST_F(TranslateFormTest, EveryTranslatedClassTakesItsTexts) {
  // The key -1 stands for the window's own title; it is no name key.
  std::string file = "[ttestfm]\n-1=Titel\n";  // section names compare without regard to case
  for (const char* name : {"Label1", "Button1", "CheckBox1", "RadioButton1", "SpeedButton1", "GroupBox1",
                           "TabSheet1", "Number1", "MyButton1"})
    file += Line(name, "", std::string("T-") + name);
  // Index 0 gets no line, so "mm" has to survive: a missing key leaves that text alone.
  file += Line("ComboBox1", "_1", "Meter") + Line("ComboBox1", "_2", "Zoll");
  for (int i = 0; i < 4; ++i) file += Line("TreeView1", "_" + std::to_string(i), "Node" + std::to_string(i));
  file += Line("ListView1", "_1", "Preis") + Line("ListView2", "_0", "Anzahl");
  file += Line("CheckListBox1", "_1", "zwei");
  // Suffixes follow the path through the menu: _2_1 is entry 1 in the submenu of entry 2. The
  // _2_1_0 line is there to be ignored.
  file += Line("PopupMenu1", "_0", "Eins") + Line("PopupMenu1", "_2", "Drei") +
          Line("PopupMenu1", "_2_0", "Unter") + Line("PopupMenu1", "_2_1", "Unter eins") +
          Line("PopupMenu1", "_2_1_0", "Tief");
  file += Line("MainMenu1", "_0", "Datei");
  file += Line("ToolBar1", "_0", "Werkzeug") + Line("ToolBar1", "_1", "Knopf");
  root.WriteFile("ini/LangAI.ini", file);

  TestWindow w;
  // Renaming the current item normally makes a combo box emit currentTextChanged. A count of zero
  // means that handlers on the window do not mistake a translation for a user's choice.
  int comboSignals = 0;
  QObject::connect(w.combo, &QComboBox::currentIndexChanged, [&] { ++comboSignals; });
  QObject::connect(w.combo, &QComboBox::currentTextChanged, [&] { ++comboSignals; });
  TranslateFormTexts(&w.form);

  EXPECT_EQ(w.form.windowTitle(), "Titel");
  EXPECT_EQ(w.label->text(), "T-Label1");
  EXPECT_EQ(w.button->text(), "T-Button1");
  EXPECT_EQ(w.check->text(), "T-CheckBox1");
  EXPECT_EQ(w.radio->text(), "T-RadioButton1");
  EXPECT_EQ(w.speed->text(), "T-SpeedButton1");
  EXPECT_EQ(w.group->title(), "T-GroupBox1");
  EXPECT_EQ(w.pages->tabText(0), "T-TabSheet1");
  EXPECT_EQ(w.combo->itemText(0), "mm");
  EXPECT_EQ(w.combo->itemText(1), "Meter");
  EXPECT_EQ(w.combo->itemText(2), "Zoll");
  EXPECT_EQ(w.combo->currentIndex(), 2);
  EXPECT_EQ(comboSignals, 0);
  QStringList nodes;
  for (QTreeWidgetItemIterator it(w.tree); *it; ++it) nodes << (*it)->text(0);
  EXPECT_EQ(nodes, QStringList({"Node0", "Node1", "Node2", "Node3"}));
  EXPECT_EQ(w.columns->headerItem()->text(0), "Name");
  EXPECT_EQ(w.columns->headerItem()->text(1), "Preis");
  EXPECT_EQ(w.model.headerData(0, Qt::Horizontal).toString(), "Anzahl");
  EXPECT_EQ(w.checks->item(1)->text(), "zwei");
  QList<QAction*> items = w.popup->actions();
  EXPECT_EQ(items[0]->text(), "Eins");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "Drei");
  EXPECT_EQ(items[2]->menu()->actions()[0]->text(), "Unter");
  EXPECT_EQ(items[2]->menu()->actions()[1]->text(), "Unter eins");
  EXPECT_EQ(w.deep->text(), "Deep zero") << "the third menu level stays";
  EXPECT_EQ(w.bar->actions()[0]->text(), "Datei");
  EXPECT_EQ(w.tools->actions()[0]->text(), "Werkzeug");
  EXPECT_EQ(w.placed->text(), "Knopf");
  EXPECT_EQ(w.derived->text(), "Derived") << "a class derived from TButton is not translated";
}

// A key with nothing after the equals sign counts as a text, unlike a missing key, which keeps the
// designed one.
TEST_F(TranslateFormTest, EmptyValueEmptiesTheText) {
  root.WriteFile("ini/LangAI.ini", "[TTestFm]\n-1=\n" + Line("Label1", "", "") + Line("ComboBox1", "_0", ""));
  TestWindow w;
  TranslateFormTexts(&w.form);
  EXPECT_EQ(w.form.windowTitle(), "");
  EXPECT_EQ(w.label->text(), "");
  EXPECT_EQ(w.combo->itemText(0), "");
}

// Both names sum to 36748: the last pair gives 49*51 = 2499 plus end code 51 for "13", and 50*50 =
// 2500 plus 50 for "22". One line in the file therefore sets both buttons.
TEST_F(TranslateFormTest, CollidingNamesShareOneText) {
  root.WriteFile("ini/LangAI.ini", "[TTestFm]\n" + Line("Button13", "", "Shared"));
  TestWindow w;
  auto* b13 = Designed<QPushButton>(&w.form, "TButton", "Button13", {0, 0, 75, 25});
  auto* b22 = Designed<QPushButton>(&w.form, "TButton", "Button22", {0, 0, 75, 25});
  TranslateFormTexts(&w.form);
  EXPECT_EQ(b13->text(), "Shared");
  EXPECT_EQ(b22->text(), "Shared");
}

TEST_F(TranslateFormTest, WindowDerivedFromAnotherWindowIsNotTranslated) {
  root.WriteFile("ini/LangAI.ini", "[TTestFm]\n-1=Titel\n" + Line("Label1", "", "X"));
  TestWindow w;
  // Declares the form again, now with a base window. The section name still matches, so only the
  // base can be what stops the translation.
  DeclareForm(&w.form, "TTestFm", "TBaseFm");
  TranslateFormTexts(&w.form);
  EXPECT_EQ(w.form.windowTitle(), "Designed");
  EXPECT_EQ(w.label->text(), "Label");
}

// Once a hint file exists it rules labels, buttons, check boxes and combo boxes, even those it has
// no line for. A # in a hint becomes a line break.
TEST_F(TranslateFormTest, HintFileReplacesOrClearsHints) {
  root.WriteFile("ini/HintAI.ini", "[TTestFm]\n" + Line("Label1", "", "first#second") + Line("Edit1", "", ""));
  TestWindow w;
  w.check->setToolTip("designed");
  TranslateFormTexts(&w.form);
  EXPECT_TRUE(HintFileExists);
  EXPECT_EQ(w.label->toolTip(), "first\nsecond");
  EXPECT_EQ(w.button->toolTip(), "") << "a missing key clears a button's hint";
  EXPECT_EQ(w.check->toolTip(), "");
  // ShowHint is switched on even though the hint itself has just been emptied.
  EXPECT_TRUE(w.button->property("ShowHint").toBool());
  EXPECT_TRUE(w.combo->property("ShowHint").toBool());
  EXPECT_EQ(w.edit->toolTip(), "edit hint") << "an edit keeps its hint when the text is empty";
  EXPECT_EQ(w.radio->toolTip(), "") << "radio buttons take no hint";
  EXPECT_FALSE(w.radio->property("ShowHint").isValid());
}

// The file's existence decides, not its section: Button1's line under another window is not used,
// yet the designed hint goes.
TEST_F(TranslateFormTest, HintFileWithoutTheWindowsSectionClearsTheHints) {
  root.WriteFile("ini/HintAI.ini", "[TOtherFm]\n" + Line("Button1", "", "other"));
  TestWindow w;
  TranslateFormTexts(&w.form);
  EXPECT_EQ(w.button->toolTip(), "");
  EXPECT_TRUE(w.button->property("ShowHint").toBool());
  EXPECT_TRUE(w.label->property("ShowHint").toBool());
  EXPECT_EQ(w.edit->toolTip(), "edit hint");
}

TEST_F(TranslateFormTest, OwnedComponentsComeParentsFirstInCreationOrder) {
  TestWindow w;
  std::vector<std::string> names;
  // The toolbar action "Tool zero" was given no component name and does not appear in the list.
  for (QObject* c : OwnedComponents(&w.form)) names.push_back(ComponentName(c));
  std::vector<std::string> expected = {"Label1",    "Button1",       "CheckBox1",  "RadioButton1", "SpeedButton1",
                                       "GroupBox1", "Edit1",         "ComboBox1",  "TreeView1",    "ListView1",
                                       "ListView2", "CheckListBox1", "PageControl1", "TabSheet1",  "PopupMenu1",
                                       "Item0",     "N1",            "Item2",      "Sub0",         "Sub1",
                                       "Deep0",     "MainMenu1",     "File1",      "ToolBar1",     "ToolButton1",
                                       "Number1",   "MyButton1"};
  EXPECT_EQ(names, expected);
  std::vector<std::string> controls;
  for (QWidget* c : ChildControls(&w.form)) controls.push_back(ComponentName(c));
  EXPECT_EQ(controls.size(), 15u) << "menus and the controls inside containers are not direct controls";
  EXPECT_EQ(controls.front(), "Label1");
  // QTabWidget keeps its pages inside an internal stack widget, so ChildControls has to look
  // through that to return the sheet.
  EXPECT_EQ(ChildControls(w.pages).at(0), w.sheet);
}

}  // namespace
