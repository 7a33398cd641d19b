/*
 * Holds the program's message texts and translates the visible texts of a form from INI files.
 * FillDefaults sets the English texts, and LoadMessageTables lays the language file's entries over
 * them. TranslateFormTexts runs two passes over a form's components, captions from the language
 * file and then hints from the hint file. Both passes use the section named after the form's class
 * and the keys that ComponentNameKey computes from component names. The message tables are shared
 * globals, empty until they are loaded and again after ReleaseMessageTables.
 */
#include "TranslateForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>

#include "DesignedControls.h"
#include "IniFile.h"
#include "Paths.h"

// The sizes are one more than the last index that LoadMessageTables passes: 101 entries here, 100
// there.
std::array<std::string, 101> Errors;
std::array<std::string, 11> ButtonCapAItions;
std::array<std::string, 11> Units;
std::array<std::string, 51> Functions;
std::vector<std::vector<std::string>> ProgressCaptions;

namespace {

// Row lengths of ProgressCaptions. Only this module's row is known here; the rows of the suite's
// other tools stay empty, so their sections are not read.
constexpr int GlimraCaptionsLength = 87;

// Resets every table before filling it, so loading a second language file leaves no text of the
// first behind. Entries without a default stay empty, but their keys are still read, because the
// loader covers the whole row.
void FillDefaults() {
  Errors.fill({});
  Errors[0] = "Create document!";
  Errors[1] = "Select objects!";

  ButtonCapAItions = {"Yes", "No", "OK", "Cancel", "Close", "Stopping", "Stop", "Continue", "", "", ""};
  Units = {"itms", "mm", "sm", "M", "M2", "inch", "", "", "h", "m", "s"};
  Functions.fill({});

  ProgressCaptions.assign(ProgressCaptionRows, {});
  std::vector<std::string>& row = ProgressCaptions[GlimraCaptionsRow];
  row.assign(GlimraCaptionsLength, {});
  row[0] = "Your shape can not be converted to curve! Convert selected shapes to curves manually.";
  row[1] = "Groups can not be processed! Ungroup shapes first (CTRL+U). Then choose a single curve or bitmap.";
  row[2] = "Select ONE stone in filter";
  row[3] = "Select more than one stone";
  row[4] = "Stones should be with different diameters";
  row[5] = "Select stone!";
  row[9] = "Count";
  row[10] = "Price";
  row[11] = "Stones cost";
  row[12] = "Select ONE shape!";
  row[13] = "Make stones bigger or smaller:";
  row[14] =
      "Selected shape is not a Curve! Glimra will try to convert them to curves. Note: this makes text "
      "non-editable";
  row[15] = "Select one series!";
  row[16] = "You can not add/delete/edit main series!";
  row[17] = "Select one size!";
  row[18] = "Select one color!";
  row[19] = "Select series, size and color!";
  row[20] = "Import series:";
  row[21] = "Error series import/export!";
  row[22] = "This image is used! Continue?";
  row[23] = "Set master-shape!";
  row[24] = "Remove folder?";
  row[25] = "Enter distance";
  row[26] = "Center should be near curve!";
  row[27] = "Select simple closed curve with one path!";
  row[28] = "Pick center of Master-Shape object";
  row[35] = "The grid is too fine: make the stones or the gaps bigger!";
  row[36] = "Stones not changed (no such stone in the catalog): ";
  row[37] = "Stones that could not be created or finished in the document: ";
  row[38] = "The settings file could not be read, so it was not overwritten:";
  row[39] = "The favourite stones could not be saved to:";
  row[40] = "The file is read-only and was not changed:";
  row[41] = "The settings could not be saved to ";
  row[42] = "The main window could not be opened.";
  row[45] = "No stones placed: there is no closed outline among the selected shapes (open paths are not filled).";
  row[46] = "No stones placed: the selected shapes are too small for the stone.";
  row[47] = "No stones placed: nothing of the selected shapes is left at that distance from the outline.";
  row[48] = "No stones placed: the master-shape's stones all lie outside the selected shapes.";
  row[49] = "No stones placed.";
  row[56] = "The file is not a readable JPEG picture:";
  row[57] = "Too many stones: make the gaps or the stones larger, or the image true size smaller.";
  row[58] = "The image true size gives no stone positions.";
  row[59] = "The screen colour cannot be read here; the transparent colour is unchanged.";
  row[60] = "The image fill settings could not be saved:";
  row[62] = "Enter one folder name: no \\, / or :, and not . or ..";
  row[63] = "The screen cannot be read here. Type the colour as six hexadecimal digits (BBGGRR).";
  row[64] = "Could NOT copy the picture to ";
  row[65] = "Could NOT create the folder ";
  row[68] = "This model is missing from the resource library.";
  row[69] = "This texture is missing from the resource library.";
  row[70] = "Can not write the file ";
  row[71] = "The file could not be opened as a new document: ";
  row[72] = "The picture could not be placed in the document: ";
  row[73] = "The file is not a series package or it is damaged. Nothing was imported.";
  row[74] =
      "Some pictures of the package were not imported: their names lead outside the picture folder or they "
      "could not be written.";
  row[75] = "Some sizes or stones of the package hold values the catalogue cannot store. They were left out.";
  row[79] = "Stones: %1";
  row[80] = "Holes: %1";
  row[81] = "Pairs of holes closer than the minimum bridge: %1";
  row[82] = "Select the stones of those pairs?";
  row[83] = "The document has a layer \"Stencil\" already. Replace its content?";
  row[84] = "The layer \"Stencil\" holds stones. Move them to another layer first.";
  row[85] = "The stencil could not be made; its layer was removed again.";
  row[86] = "Shapes converted: %1, left alone: %2";
}

}  // namespace

void InitMessageTables() {
  // An unreadable language file reads as empty: the English defaults stand.
  LoadMessageTables(plat::IniFile(LangIniPath));
}

void LoadMessageTables(const plat::IniFile& Lang) {
  // The defaults must come first: the loader falls back to the text already in each entry, and the
  // caption rows get their lengths here.
  FillDefaults();
  LoadIniStringArray(Errors, 100, Lang, "Errors");
  LoadIniStringArray(ButtonCapAItions, 10, Lang, "ButtonCapAItions");
  LoadIniStringArray(Units, 10, Lang, "Units");
  LoadIniStringArray(Functions, 50, Lang, "Functions");
  // Row r is read from section "ProgressCaptions" plus r. An empty row passes -1 as its last
  // index, so nothing is read for it; the row of 87 entries passes 86.
  for (int r = 0; r < ProgressCaptionRows; ++r) {
    std::vector<std::string>& row = ProgressCaptions[r];
    LoadIniStringArray(row, static_cast<int>(row.size()) - 1, Lang, "ProgressCaptions" + std::to_string(r));
  }
}

void ReleaseMessageTables() {
  Errors.fill({});
  ButtonCapAItions.fill({});
  Units.fill({});
  Functions.fill({});
  // From here until the next load, ProgressCaption finds no row and returns its empty text.
  ProgressCaptions.clear();
  ProgressCaptions.shrink_to_fit();
}

void LoadIniStringArray(std::span<std::string> Table, int MaxIndex, const std::string& IniPath,
                        const std::string& Section) {
  // Returns before the INI file is opened, as there is no entry to fill.
  if (MaxIndex < 0) return;
  LoadIniStringArray(Table, MaxIndex, plat::IniFile(IniPath), Section);
}

void LoadIniStringArray(std::span<std::string> Table, int MaxIndex, const plat::IniFile& Ini,
                        const std::string& Section) {
  // A MaxIndex past the table would write beyond it; the table's own end is the limit.
  int last = std::min(MaxIndex, static_cast<int>(Table.size()) - 1);
  // Keys have at least three digits: entry 7 is read from "007" and entry 100 from "100".
  for (int i = 0; i <= last; ++i) Table[i] = Ini.ReadString(Section, PadIntToStr(i, 3), Table[i]);
}

// Adds one zero for each power of ten from 10 up to Width - 1 digits' worth that exceeds Value. At
// width 3, 7 is below 10 and 100 and gives "007", 42 is below 100 only and gives "042", and 1234
// stays as it is. A negative Value is below every power, so -5 gives "00-5".
std::string PadIntToStr(int Value, int Width) {
  std::string text = std::to_string(Value);
  long long power = 1;
  for (int k = 1; k < Width; ++k) {
    // The power stops growing at 10^10, so a large Width cannot overflow it.
    if (power <= INT32_MAX) power *= 10;  // past the int range every Value is below the power
    if (Value < power) text.insert(0, 1, '0');
  }
  return text;
}

// The reference points into the table, so it must not be kept across LoadMessageTables or
// ReleaseMessageTables. An index out of range gives a static empty string, which stays valid.
const std::string& ProgressCaption(int Row, int Item) {
  static const std::string empty;
  if (Row < 0 || Row >= static_cast<int>(ProgressCaptions.size())) return empty;
  const std::vector<std::string>& row = ProgressCaptions[Row];
  if (Item < 0 || Item >= static_cast<int>(row.size())) return empty;
  return row[Item];
}

// ---- Form translation ----

bool HintFileExists = false;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The fallback is the text now shown, not the designed one: when a form is translated a second
// time from another language, a text missing there keeps its earlier translation.
QString Read(plat::IniFile& ini, const std::string& section, const std::string& key, const QString& current) {
  return Q(ini.ReadString(section, key, current.toStdString()));
}

// Applied twice for sub-items: item 2 of key "0006698" is "0006698_2", and its first sub-item is
// "0006698_2_0".
std::string ItemKey(const std::string& k, int i) { return k + "_" + std::to_string(i); }

// The items of a menu bar or popup menu, and their direct sub-items; deeper levels stay.
void TranslateMenu(QWidget& menu, plat::IniFile& ini, const std::string& section, const std::string& k) {
  // The position in the action list is the key, and separators count too, so inserting one shifts
  // the keys of the items after it.
  QList<QAction*> items = menu.actions();
  for (int i = 0; i < items.size(); ++i) {
    QAction* item = items[i];
    std::string ki = ItemKey(k, i);
    item->setText(Read(ini, section, ki, item->text()));
    if (QMenu* sub = item->menu()) {
      QList<QAction*> subItems = sub->actions();
      for (int j = 0; j < subItems.size(); ++j)
        subItems[j]->setText(Read(ini, section, ItemKey(ki, j), subItems[j]->text()));
    }
  }
}

// The tool buttons of a tool bar: its actions, or the button a tool bar holds for an action.
void TranslateToolBar(QToolBar& bar, plat::IniFile& ini, const std::string& section, const std::string& k) {
  QList<QAction*> items = bar.actions();
  for (int i = 0; i < items.size(); ++i) {
    QAction* item = items[i];
    auto* button = qobject_cast<QAbstractButton*>(bar.widgetForAction(item));
    auto* tool = qobject_cast<QToolButton*>(button);
    // A button the bar made itself has the item as its default action and takes its text from it,
    // so the text is set on the action. A button added as a widget has its own text. Where the bar
    // holds some other widget, or none, the action is written.
    bool placed = button && !(tool && tool->defaultAction() == item);  // a button added as a widget
    if (placed) button->setText(Read(ini, section, ItemKey(k, i), button->text()));
    else item->setText(Read(ini, section, ItemKey(k, i), item->text()));
  }
}

// The list's change signals stay quiet and its selection stays while the items are replaced.
void TranslateCombo(QComboBox& combo, plat::IniFile& ini, const std::string& section, const std::string& k) {
  QSignalBlocker quiet(combo);
  int index = combo.currentIndex();
  for (int i = 0; i < combo.count(); ++i) combo.setItemText(i, Read(ini, section, ItemKey(k, i), combo.itemText(i)));
  combo.setCurrentIndex(index);
}

void TranslateColumns(QAbstractItemView& view, plat::IniFile& ini, const std::string& section, const std::string& k) {
  QAbstractItemModel* model = view.model();
  if (!model) return;
  // Columns are keyed by their position in the model, so reordering them in code changes which
  // text each one gets.
  for (int i = 0; i < model->columnCount(); ++i) {
    QString current = model->headerData(i, Qt::Horizontal).toString();
    model->setHeaderData(i, Qt::Horizontal, Read(ini, section, ItemKey(k, i), current));
  }
}

void TranslateTabSheet(QWidget& page, plat::IniFile& ini, const std::string& section, const std::string& k) {
  // A QTabWidget keeps its pages in an inner stacked widget, so the page's direct parent is not
  // the tab widget and the loop has to climb. It ends at the nearest QTabWidget even if the page
  // is not one of its tabs, which keeps an outer tab widget from being renamed.
  for (QWidget* p = page.parentWidget(); p; p = p->parentWidget())
    if (auto* pages = qobject_cast<QTabWidget*>(p)) {
      int index = pages->indexOf(&page);
      if (index >= 0) pages->setTabText(index, Read(ini, section, k, pages->tabText(index)));
      return;
    }
}

// A '#' in a hint stands for a line break: "Width#in mm" shows as two lines.
void SetHint(QWidget& w, const QString& text) {
  QString hint = text;
  hint.replace(QLatin1Char('#'), QLatin1Char('\n'));
  w.setProperty("ShowHint", true);
  w.setToolTip(hint);
}

}  // namespace

// Computes the INI key of a component from its name: the length, the products of the leading
// character pairs, the sum of all characters, and the first and last character once more. For "Ab"
// (65, 98) that is 2 + 65*98 + 163 + 163 = 6698, padded to "0006698". An empty name gives
// "0000000". Existing language files depend on this result, so any change to the arithmetic would
// lose their texts.
std::string ComponentNameKey(const std::string& Name) {
  // The sums run over UTF-16 units, not UTF-8 bytes, so an accented letter such as é counts as one
  // character.
  QString name = Q(Name);
  const ushort* c = name.utf16();
  uint32_t n = static_cast<uint32_t>(name.size());
  // 32-bit sums that wrap, as the keys were first computed.
  uint32_t s = n;
  // Only the first 12 characters enter the products, and an incomplete pair is left out: a name of
  // 5 characters gives two products, and its fifth character counts only in the sums below.
  for (uint32_t k = 1; k <= 6; ++k)
    if (n >= 2 * k) s += uint32_t(c[2 * k - 2]) * uint32_t(c[2 * k - 1]);
  for (uint32_t i = 0; i < n; ++i) s += c[i];
  if (n > 0) s += uint32_t(c[0]) + uint32_t(c[n - 1]);
  int32_t value = static_cast<int32_t>(s);
  std::string key = std::to_string(value);
  // Pads to seven digits. A sum past the int range has become negative; it lies below all six
  // thresholds and gets six zeros in front of its minus sign.
  for (int32_t threshold : {10, 100, 1000, 10000, 100000, 1000000})
    if (value < threshold) key.insert(0, 1, '0');
  return key;
}

// Writes the caption of one component, choosing the way by its exact designed class. A class not
// listed, a component that is not a widget, or a widget whose Qt type does not fit its class is
// left as it is.
void TranslateCaptions(QObject* Component, plat::IniFile& Ini, const std::string& Section) {
  std::string cls = ClassNameOf(Component);
  std::string k = ComponentNameKey(ComponentName(Component));
  auto* w = qobject_cast<QWidget*>(Component);
  if (!w) return;
  if (cls == "TGroupBox") {
    if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(Read(Ini, Section, k, box->title()));
  } else if (cls == "TCheckBox" || cls == "TButton" || cls == "TSpeedButton" || cls == "TRadioButton") {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(Read(Ini, Section, k, button->text()));
  } else if (cls == "TLabel") {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(Read(Ini, Section, k, label->text()));
  } else if (cls == "TComboBox") {
    if (auto* combo = qobject_cast<QComboBox*>(w)) TranslateCombo(*combo, Ini, Section, k);
  } else if (cls == "TTreeView") {
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      int i = 0;
      // Items are numbered through the whole tree, each parent before its children: a root with
      // two children takes 0, 1 and 2, and the next root 3. Only the first column is translated.
      for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i)
        (*it)->setText(0, Read(Ini, Section, ItemKey(k, i), (*it)->text(0)));
    }
  } else if (cls == "TListView") {
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) TranslateColumns(*view, Ini, Section, k);
  } else if (cls == "TCheckListBox") {
    if (auto* list = qobject_cast<QListWidget*>(w))
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(Read(Ini, Section, ItemKey(k, i), list->item(i)->text()));
  } else if (cls == "TTabSheet") {
    // The caption of a page belongs to the tab widget around it, not to the page.
    TranslateTabSheet(*w, Ini, Section, k);
  } else if (cls == "TMainMenu" || cls == "TPopupMenu") {
    TranslateMenu(*w, Ini, Section, k);
  } else if (cls == "TToolBar") {
    if (auto* bar = qobject_cast<QToolBar*>(w)) TranslateToolBar(*bar, Ini, Section, k);
  }
}

void TranslateHints(QObject* Component, plat::IniFile& Ini, const std::string& Section) {
  auto* w = qobject_cast<QWidget*>(Component);
  if (!w) return;
  std::string cls = ClassNameOf(Component);
  std::string k = ComponentNameKey(ComponentName(Component));
  if (cls == "TEdit") {
    // An edit falls back to its present tool tip, so a missing key keeps that hint, and an empty
    // result changes nothing.
    QString hint = Read(Ini, Section, k, w->toolTip());
    if (!hint.isEmpty()) SetHint(*w, hint);
  } else if (cls == "TCheckBox" || cls == "TLabel" || cls == "TComboBox" || cls == "TButton") {
    // These classes fall back to an empty text instead. If the hint file exists, a missing key
    // therefore clears the tool tip; without the file the present one stays.
    QString hint = Read(Ini, Section, k, QString());
    if (!hint.isEmpty() || HintFileExists) SetHint(*w, hint);
  }
}

void TranslateFormTexts(QWidget* Form) {
  // Must be set before the hint pass, because TranslateHints uses it to decide whether an empty
  // hint clears a tool tip.
  HintFileExists = plat::FileExists(HintIniPath);
  plat::IniFile lang(LangIniPath);
  plat::IniFile hints(HintIniPath);
  if (!IsDirectForm(Form)) return;
  std::string section = ClassNameOf(Form);
  // The title's key "-1" cannot clash with a component's, since ComponentNameKey gives at least
  // seven characters.
  Form->setWindowTitle(Read(lang, section, "-1", Form->windowTitle()));
  std::vector<QObject*> owned = OwnedComponents(Form);
  for (QObject* c : owned) TranslateCaptions(c, lang, section);
  for (QObject* c : owned) TranslateHints(c, hints, section);
}
