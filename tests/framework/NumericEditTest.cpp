/*
 * Exercises the numeric field from the key press to the stored value. The field keeps a value in
 * base units and shows it multiplied by a factor; typing divides by that factor, applies the
 * limits and raises OnChange, and losing the focus rewrites the text in its canonical form. Tests
 * send keys and focus events directly to the widget, then compare text, value and the number of
 * changes. Failures inside the field go to log.txt, which the fixture empties first. The last
 * tests cover switching units over a whole form and the log writer itself.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <regex>

#include "DesignedControls.h"
#include "FormatSettings.h"
#include "MivoForm.h"
#include "MivoNumericEdit.h"
#include "TestSupport.h"

using testing_support::InstallRootTest;

namespace {

// Counts OnChange from its construction on. The connection keeps this object's address, so it must
// not be copied or moved, and the field must raise no change after the counter is gone.
struct Counter {
  explicit Counter(TMivoNumericEdit& e) { QObject::connect(&e, &TMivoNumericEdit::OnChange, [this] { ++n; }); }
  int n = 0;
};

// Delivers the event synchronously, so the field has finished its rewrite when this returns and no
// window needs to be active.
void LoseFocus(QWidget& w, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent out(QEvent::FocusOut, reason);
  QApplication::sendEvent(&w, &out);
}

// Types into the field as a user would, replacing its text first when asked.
void Type(TMivoNumericEdit& e, const char* keys) { QTest::keyClicks(&e, keys); }

// The member formats pins the decimal point and the date layout for the whole test, which keeps
// the expected texts independent of the machine's locale.
class NumericEditTest : public InstallRootTest {
 protected:
  void SetUp() override { root.WriteFile("log.txt", ""); }
  std::string CrashLog() { return root.ReadFile("log.txt"); }
  plat::ScopedFormats formats{{'.', "yyyy-MM-dd", "HH:mm:ss"}};
};

TEST_F(NumericEditTest, NewFieldHasTheDesignedDefaults) {
  TMivoNumericEdit e;
  EXPECT_EQ(e.text(), "0");
  EXPECT_EQ(e.size(), QSize(120, 20));
  EXPECT_EQ(e.Decimal(), 2);
  EXPECT_EQ(e.ValueType(), vtInteger);
  EXPECT_EQ(e.ConvertTo(), ctMM);
  EXPECT_EQ(e.Koef(), 1.0);
  EXPECT_EQ(e.MinKoef(), 0.001);
  EXPECT_EQ(e.MaxKoef(), 1000.0);
  EXPECT_FALSE(e.EnableConvert());
  EXPECT_EQ(ClassNameOf(&e), "TMivoNumericEdit");
}

// Typing: value, text and OnChange after every key, with the immediate rewrite where typing on cannot
// bring the text back into range.
TEST_F(NumericEditTest, TypingTable) {
  struct Case {
    TMivoValueType type;
    // Both limits at 0 mean no limit, which is why 123.5 and -12 pass in such rows.
    double min, max;
    const char* keys;
    const char* text;
    double value;  // value before typing is 7, limited
    // Refused keys raise nothing: 1a+e2 has five keys but two changes. An immediate rewrite adds
    // none either: 500 under a limit of 100 gives three changes for three keys.
    int changes;
  } cases[] = {
      {vtFloat, 0, 0, "123.5", "123.5", 123.5, 5},
      {vtFloat, 0, 0, "-12", "-12", -12, 3},
      {vtFloat, 1, 100, "500", "100.00", 100, 3},  // rewritten at once
      {vtFloat, 1, 100, "0", "0", 1, 1},           // left as typed, the value holds the limit
      {vtFloat, 10, 50, "5", "5", 10, 1},          // on the way to 50
      {vtFloat, 1, 100, "-5", "1.00", 1, 2},       // a negative under a positive lower limit
      {vtFloat, -100, -1, "-", "-", -1, 1},        // accepted key, no number yet: 7 was limited to -1
      {vtFloat, -100, -1, "-5", "-5", -5, 2},
      {vtFloat, -100, -1, "-500", "-100.00", -100, 4},
      {vtFloat, -100, -1, "5", "-1.00", -1, 1},    // a positive under a negative upper limit
      {vtInteger, 0, 0, "42", "42", 42, 2},
      {vtInteger, 0, 10, "99", "10", 10, 2},
      {vtInteger, 0, 0, "4.2", "42", 42, 2},        // the separator is refused in an integer field
      {vtFloat, 0, 0, "1a+e2", "12", 12, 2},        // other characters are refused
      {vtFloat, 0, 0, "1.2.3", "1.23", 1.23, 4},    // a second separator is refused
      {vtFloat, 0, 0, "-1-2", "-12", -12, 3},       // a second minus is refused
  };
  for (const Case& c : cases) {
    TMivoNumericEdit e;
    e.ApplyDesign({.ValueType = c.type, .MinValue = c.min, .MaxValue = c.max});
    e.SetValue(7);
    // Empty text is no number, so the limited start value stays. The counter is attached
    // afterwards to leave this clearing out of the count.
    e.clear();
    Counter changes(e);
    Type(e, c.keys);
    EXPECT_EQ(e.text().toStdString(), c.text) << c.keys;
    EXPECT_DOUBLE_EQ(e.Value(), c.value) << c.keys;
    EXPECT_EQ(changes.n, c.changes) << c.keys;
  }
  // Neither the cleared field nor a lone minus counts as a failure; both leave the value alone
  // without a log line.
  EXPECT_EQ(CrashLog(), "");
}

TEST_F(NumericEditTest, SecondSeparatorReplacesAWholeSelectionButMinusNever) {
  TMivoNumericEdit e;
  e.ApplyDesign({.ValueType = vtFloat});
  e.SetValue(-1.5);
  EXPECT_EQ(e.text(), "-1.50");
  // Selects the characters 1 and point. Replacing them would leave a single separator, yet the key
  // is refused because the selection does not cover the whole text.
  e.setSelection(1, 2);
  Type(e, ".");
  EXPECT_EQ(e.text(), "-1.50") << "a part selection keeps the separator out";
  e.selectAll();
  Type(e, "-");
  EXPECT_EQ(e.text(), "-1.50");
  e.selectAll();
  Type(e, ".");
  // A lone separator passes IsNumText in a float field but cannot be converted, so the value stays
  // and the failure is logged.
  EXPECT_EQ(e.text(), ".");
  EXPECT_EQ(e.Value(), -1.5) << "a lone separator is no number";
  EXPECT_NE(CrashLog().find("  Crash TMivoNumericEdit.Change  in  TMivoNumericEdit\r\n"), std::string::npos);
}

TEST_F(NumericEditTest, ReadOnlyFieldTakesNoCharacter) {
  TMivoNumericEdit e;
  e.setReadOnly(true);
  // Read-only refuses even backspace, code 8, which is otherwise let through.
  EXPECT_FALSE(e.IsValidChar(U'5'));
  EXPECT_FALSE(e.IsValidChar(8));
  e.setReadOnly(false);
  EXPECT_TRUE(e.IsValidChar(U'5'));
  EXPECT_TRUE(e.IsValidChar(8));
  EXPECT_TRUE(e.IsValidChar(3)) << "control characters pass";
  EXPECT_FALSE(e.IsValidChar(13)) << "carriage return";
}

TEST_F(NumericEditTest, IsNumTextTable) {
  TMivoNumericEdit f;
  f.SetValueType(vtFloat);
  // Left at the default type, vtInteger.
  TMivoNumericEdit i;
  // The check looks at the form of the text alone. A lone point counts as a float, and eleven
  // nines count as an integer although they do not fit into 32 bits.
  struct Case {
    const char* text;
    bool isFloat, isInteger;
  } cases[] = {{"", false, false},      {"-", false, false},    {"12", true, true},    {"-12", true, true},
               {"1.5", true, false},    {".", true, false},     {"-.", true, false},   {"1.2.3", false, false},
               {"1-2", false, false},   {"--1", false, false},  {" 1", false, false},  {"1e5", false, false},
               {"99999999999", true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.IsNumText(c.text), c.isFloat) << c.text;
    EXPECT_EQ(i.IsNumText(c.text), c.isInteger) << c.text;
  }
}

TEST_F(NumericEditTest, IntegerPastThirtyTwoBitsIsLoggedAndTheValueStays) {
  TMivoNumericEdit e;
  e.SetValue(5);
  Counter changes(e);
  e.selectAll();
  Type(e, "99999999999");
  // Nine nines, 999999999, still fit; the tenth passes 2147483647. From there on the text grows
  // while the value stands still.
  EXPECT_EQ(e.Value(), 99999999.0 * 10 + 9) << "the last digit that still fitted";
  EXPECT_GE(changes.n, 11) << "OnChange is raised after the failure too";
  EXPECT_NE(CrashLog().find("Crash TMivoNumericEdit.Change  in  TMivoNumericEdit"), std::string::npos);
}

TEST_F(NumericEditTest, FocusLossWritesTheCanonicalTextAndRounds) {
  struct Case {
    TMivoValueType type;
    double koef;
    const char* typed;
    const char* text;
    double value;
    // The rewrite of the text and the change of the value count separately. 0.125 becomes 0.13 and
    // then the value follows, two changes; 3 becomes 3.00 with the same value, one; 2.50 is
    // already canonical, none.
    int changes;  // raised by the focus loss
  } cases[] = {
      {vtFloat, 1, nullptr, "1.23", 1.23, 1},  // value 1.2345 set in code
      {vtFloat, 1, "0.125", "0.13", 0.13, 2},  // the text is rewritten, then the value follows it
      {vtFloat, 1, "3", "3.00", 3, 1},
      {vtFloat, 1, "2.50", "2.50", 2.5, 0},
      {vtFloat, 0.001, "1", "1.00", 1000, 1},
      {vtInteger, 1, "17", "17", 17, 0},
  };
  for (const Case& c : cases) {
    TMivoNumericEdit e;
    e.ApplyDesign({.ValueType = c.type, .Koef = c.koef});
    // Without typed keys the value comes from code and has more digits than the text shows. The
    // focus loss then cuts 1.2345 down to the visible 1.23.
    if (c.typed) {
      e.selectAll();
      Type(e, c.typed);
    } else {
      e.SetValue(1.2345);
    }
    Counter changes(e);
    LoseFocus(e);
    EXPECT_EQ(e.text().toStdString(), c.text) << (c.typed ? c.typed : "1.2345");
    EXPECT_DOUBLE_EQ(e.Value(), c.value);
    EXPECT_EQ(changes.n, c.changes);
  }
}

TEST_F(NumericEditTest, FocusLossLimitsTheShownValueOnlyWhenTyped) {
  TMivoNumericEdit e;
  e.ApplyDesign({.ValueType = vtFloat, .MinValue = 1, .MaxValue = 100});
  e.selectAll();
  Type(e, "0");
  EXPECT_EQ(e.text(), "0");
  LoseFocus(e);
  // While typing, 0 stayed visible although the value was already held at the lower limit 1.
  // Leaving the field brings the text in line.
  EXPECT_EQ(e.text(), "1.00");
  EXPECT_EQ(e.Value(), 1);
}

TEST_F(NumericEditTest, ContextMenuDoesNotEndTheTyping) {
  TMivoNumericEdit e;
  e.SetValueType(vtFloat);
  e.selectAll();
  Type(e, "2.5");
  // Opening a popup takes the focus for a moment; a rewrite here would change a text the user is
  // still editing.
  LoseFocus(e, Qt::PopupFocusReason);
  EXPECT_EQ(e.text(), "2.5");
  LoseFocus(e, Qt::ActiveWindowFocusReason);
  EXPECT_EQ(e.text(), "2.50");
}

TEST_F(NumericEditTest, IntegerFieldRoundsHalfToEven) {
  TMivoNumericEdit e;
  // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, unlike the float field above, which
  // shows 0.125 as 0.13. The rounding affects the text alone.
  struct Case {
    double value;
    const char* text;
  } cases[] = {{2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {2.4999, "2"}, {7, "7"}};
  for (const Case& c : cases) {
    e.SetValue(c.value);
    EXPECT_EQ(e.text().toStdString(), c.text) << c.value;
    EXPECT_EQ(e.Value(), c.value) << "the value keeps its fraction";
  }
}

TEST_F(NumericEditTest, UnitChangesNeedEnableConvert) {
  TMivoNumericEdit e;
  // A unit is ignored while conversion is off, and ApplyDesign sets the unit before it turns
  // conversion on. The designed ctInch therefore has no effect.
  e.ApplyDesign({.Decimal = 4, .ValueType = vtFloat, .ConvertTo = ctInch, .Value = 25.4, .EnableConvert = true});
  EXPECT_EQ(e.ConvertTo(), ctMM) << "the unit comes before EnableConvert";
  EXPECT_EQ(e.Koef(), 1.0);
  EXPECT_EQ(e.text(), "25.4000");
  // The value stays 25.4 mm throughout and the factor changes the display: 25.4 / 25.4 shows
  // 1.0000 inch. ctYard uses the inch factor, and the square units use the factors of their plain
  // ones.
  struct Case {
    TMivoConvertType unit;
    double koef;
    const char* text;
  } cases[] = {{ctInch, 0.03937007874015748, "1.0000"}, {ctYard, 0.03937007874015748, "1.0000"},
               {ctM, 0.001, "0.0254"},                 {ctM2, 0.001, "0.0254"},
               {ctMM2, 1.0, "25.4000"},                {ctMM, 1.0, "25.4000"}};
  for (const Case& c : cases) {
    e.SetConvertType(c.unit);
    EXPECT_EQ(e.ConvertTo(), c.unit);
    EXPECT_EQ(e.Koef(), c.koef);
    EXPECT_EQ(e.text().toStdString(), c.text);
    EXPECT_EQ(e.Value(), 25.4);
  }
  e.SetEnableConvert(false);
  e.SetConvertType(ctInch);
  EXPECT_EQ(e.ConvertTo(), ctMM);
  EXPECT_EQ(e.Koef(), 1.0);
}

TEST_F(NumericEditTest, FactorIsLimitedAndTypingDividesByIt) {
  TMivoNumericEdit e;
  e.ApplyDesign({.ValueType = vtFloat, .Value = 2});
  // Above MaxKoef, so the factor becomes 1000 and the value 2 shows as 2000.00.
  e.SetKoef(5000);
  EXPECT_EQ(e.Koef(), 1000.0);
  EXPECT_EQ(e.text(), "2000.00");
  e.SetKoef(10);
  e.selectAll();
  Type(e, "35");
  EXPECT_DOUBLE_EQ(e.Value(), 3.5);
  TMivoNumericEdit i;
  i.SetKoef(4);
  i.selectAll();
  Type(i, "10");
  // A typed number is rounded when stored in an integer field, 2.5 to 2, whereas SetValue keeps
  // the fraction.
  EXPECT_EQ(i.Value(), 2) << "10 / 4 rounded to the even neighbour";
}

TEST_F(NumericEditTest, CommaLocale) {
  // Overrides the fixture's formats until the test ends. Under a comma the point is an ordinary
  // refused character, so 3.7,25 arrives as 37,25.
  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  TMivoNumericEdit e;
  e.ApplyDesign({.ValueType = vtFloat, .Value = 2.5});
  EXPECT_EQ(e.text(), "2,50");
  e.selectAll();
  Type(e, "3.7,25");
  EXPECT_EQ(e.text(), "37,25");
  EXPECT_DOUBLE_EQ(e.Value(), 37.25);
}

TEST_F(NumericEditTest, SetNumericEditUnitsEntersOnlyTheDesignedContainers) {
  TMivoForm form;
  DeclareForm(&form, "TTestFm");
  // Nests panel, group box, pages and sheet, so that Length is reached through all four container
  // classes. Count sits directly on the form but has conversion off.
  auto* panel = Designed<QFrame>(&form, "TPanel", "Panel1", {0, 0, 300, 300});
  auto* group = Designed<QGroupBox>(panel, "TGroupBox", "Group1", {0, 0, 300, 300});
  auto* pages = Designed<QTabWidget>(group, "TPageControl", "Pages", {0, 0, 300, 300});
  QWidget* sheet = AddTabSheet(pages, "Sheet1", "One");
  auto* length = Designed<TMivoNumericEdit>(sheet, "TMivoNumericEdit", "Length", {8, 8, 80, 20});
  auto* count = Designed<TMivoNumericEdit>(&form, "TMivoNumericEdit", "Count", {8, 8, 80, 20});
  auto* scroll = Designed<QScrollArea>(&form, "TScrollBox", "Scroll", {0, 0, 100, 100});
  auto* hidden = Designed<TMivoNumericEdit>(scroll, "TMivoNumericEdit", "Hidden", {8, 8, 80, 20});
  for (TMivoNumericEdit* e : {length, hidden})
    e->ApplyDesign({.ValueType = vtFloat, .Value = 12.5, .EnableConvert = true});
  count->ApplyDesign({.ValueType = vtFloat, .Value = 12.5});

  struct Case {
    TMivoConvertType unit;
    const char* text;
    int decimals;
  } cases[] = {{ctM, "0.01250", 5}, {ctInch, "0.4921", 4}, {ctMM, "12.50", 2}, {ctInch, "0.4921", 4}};
  // The decimals are derived from the passed 2 and not from the field's current ones: metres add
  // 3, inches add 2. The second ctInch therefore gives 4 again and does not pile up.
  for (const Case& c : cases) {
    SetNumericEditUnits(&form, c.unit, 2);
    EXPECT_EQ(length->text().toStdString(), c.text);
    EXPECT_EQ(length->Decimal(), c.decimals);
    EXPECT_EQ(count->text(), "12.50");
    EXPECT_EQ(count->Decimal(), 2);
    EXPECT_EQ(hidden->text(), "12.50") << "a scroll box is not entered";
  }
  length->selectAll();
  Type(*length, "1");
  // The last unit set was inches, so a typed 1 is stored as 25.4 mm.
  EXPECT_DOUBLE_EQ(length->Value(), 25.4);
}

TEST_F(NumericEditTest, CrashLogLineFormatAndCodePage) {
  WriteCrashLog("Größe failed");
  WriteCrashLog("second");
  std::string log = CrashLog();
  // The pattern must match the whole log, so the second line has to be appended to the first. The
  // umlaut and the sharp s are expected as the single bytes F6 and DF, not as UTF-8 pairs.
  std::regex line(R"(\d{4}-\d\d-\d\d   \d\d:\d\d:\d\d  Gr\xF6\xDFe failed\r\n)"
                  R"(\d{4}-\d\d-\d\d   \d\d:\d\d:\d\d  second\r\n)");
  EXPECT_TRUE(std::regex_match(log, line)) << log;
}

TEST_F(NumericEditTest, CrashLogIsCreatedWhenMissingAndFailuresAreSwallowed) {
  std::remove(root.Path("log.txt").c_str());
  WriteCrashLog("x");
  EXPECT_NE(CrashLog().find("  x\r\n"), std::string::npos);
  // The newer root takes the place of the fixture's while it lives. With its folder deleted the
  // log cannot be written, and the writer neither throws nor creates the folder again.
  testing_support::TempInstallRoot other;
  std::filesystem::remove_all(other.Root());
  WriteCrashLog("no install folder");  // nothing happens
  EXPECT_FALSE(std::filesystem::exists(other.Root()));
}

}  // namespace
