/*
 * Edits a number held in base units (millimetres for lengths) and shown multiplied by the factor
 * FKoef. Setters go from value to text through WriteFromValue; typing goes from text to value
 * through Change, which divides by the factor and applies the limits. StopCheck and FromEdit keep
 * these two directions from feeding each other. Work that can fail runs inside Guarded, which logs
 * the exception and clears both flags. Losing the focus brings text and value into agreement.
 */
#include "MivoNumericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "CodePage.h"
#include "DesignedControls.h"
#include "FormatSettings.h"
#include "Paths.h"
#include "TextUtil.h"

namespace {

constexpr double InchFactor = 1.0 / 25.4;

// A text the field accepted as a number that does not convert (a lone separator, an integer past
// 32 bits): the change handling logs it like any other failure.
struct ConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string IntegerText(double X) {
  double r = std::nearbyint(X);  // ties go to the even neighbour
  // Written as a negated comparison so that NaN is refused as well; converting it or a larger
  // number to long long would be undefined.
  if (!(std::fabs(r) < 9.2e18)) throw ConvertError("integer out of range");
  return std::to_string(static_cast<long long>(r));
}

// Equal limits mean no limit.
double Limited(double v, double low, double high) {
  double result = v;
  if (high != low) {
    if (v < low) result = low;
    if (v > high) result = high;
  }
  return result;
}

}  // namespace

template <class Body>
void TMivoNumericEdit::Guarded(const char* prefix, Body&& body) {
  try {
    body();
  } catch (...) {
    // A failure between setting and clearing a flag would otherwise leave the field ignoring
    // everything typed later. Changes made to the value before the exception stay.
    StopCheck = false;
    FromEdit = false;
    WriteCrashLog(prefix + OwnClassName());
  }
}

TMivoNumericEdit::TMivoNumericEdit(QWidget* Owner) : QLineEdit(Owner) {
  setProperty(VclClassProperty, QStringLiteral("TMivoNumericEdit"));
  connect(this, &QLineEdit::textChanged, this, &TMivoNumericEdit::Change);
  try {
    StopCheck = true;
    FromEdit = false;
    setText(QStringLiteral("0"));
    StopCheck = false;
    resize(120, 20);
  } catch (...) {
    StopCheck = false;
    std::string owner = Owner ? ClassNameOf(Owner) : "(no owner)";
    if (owner.empty()) owner = Owner->metaObject()->className();
    WriteCrashLog("Crash TMivoNumericEdit.Create in " + owner);
  }
}

std::string TMivoNumericEdit::OwnClassName() const {
  std::string name = ClassNameOf(this);
  return name.empty() ? "TMivoNumericEdit" : name;
}

void TMivoNumericEdit::ApplyDesign(const TMivoNumericEditDesign& d) {
  // The order matters: decimals and type shape the text that later setters write, and the limits
  // precede the value and factor they restrict. ConvertTo is subject to the EnableConvert setting
  // in force before this call, as the design's own one is applied later.
  if (d.Decimal) SetDecmail(*d.Decimal);
  if (d.ValueType) SetValueType(*d.ValueType);
  if (d.ConvertTo) SetConvertType(*d.ConvertTo);
  if (d.MinValue) SetMinValue(*d.MinValue);
  if (d.MaxValue) SetMaxValue(*d.MaxValue);
  if (d.Value) SetValue(*d.Value);
  if (d.EnableConvert) SetEnableConvert(*d.EnableConvert);
  if (d.MinKoef) SetMinKoef(*d.MinKoef);
  if (d.MaxKoef) SetMaxKoef(*d.MaxKoef);
  if (d.Koef) SetKoef(*d.Koef);
}

void TMivoNumericEdit::SetDecmail(uint8_t D) {
  // The text is not rewritten here; the new number of decimals shows at the next write.
  if (D != FDecimal) FDecimal = D;
}

void TMivoNumericEdit::SetValueType(TMivoValueType T) {
  if (T != FValueType) FValueType = T;
}

std::string TMivoNumericEdit::FormatText(double X) const {
  return FValueType == vtFloat ? plat::FormatFixed(X, FDecimal) : IntegerText(X);
}

void TMivoNumericEdit::WriteFromValue(double X) {
  std::string text = FormatText(X);
  // Keeps the rounded text from being read back as the value: 10 mm shown in inches with two
  // decimals is 0.39, which would return as 9.906. OnChange is still emitted when the text
  // differs.
  StopCheck = true;
  setText(QString::fromStdString(text));
  StopCheck = false;
}

void TMivoNumericEdit::SetValue(double V) {
  Guarded("Crash TMivoNumericEdit.SetValue  in  ", [&] {
    FValue = CheckValue(V);
    WriteFromValue(FValue * FKoef);
  });
}

void TMivoNumericEdit::SetKoef(double K) {
  Guarded("Crash TMivoNumericEdit.SetKoef  in  ", [&] {
    FKoef = CheckKValue(K);
    // The limits apply to the base value, not to the shown number. Changing the factor leaves
    // FValue alone, so 1500 mm simply shows as 1.5 in metres.
    WriteFromValue(CheckValue(FValue) * FKoef);
  });
}

void TMivoNumericEdit::SetConvertType(TMivoConvertType U) {
  if (!FEnableConvert) return;
  Guarded("Crash TMivoNumericEdit.SetConvertType in  ", [&] {
    FConvertTo = U;
    double k = FKoef;  // the units without a factor of their own apply the current one again
    switch (U) {
      case ctMM:
      case ctMM2:
        k = 1.0;
        break;
      case ctM:
        k = 0.001;
        break;
      case ctInch:
        k = InchFactor;
        break;
      default:
        break;
    }
    SetKoef(k);
  });
}

double TMivoNumericEdit::CheckValue(double V) const { return Limited(V, FMinValue, FMaxValue); }

double TMivoNumericEdit::CheckKValue(double K) const { return Limited(K, FMinKoef, FMaxKoef); }

bool TMivoNumericEdit::IsNumText(const std::string& S) {
  bool result = false;
  Guarded("Crash TMivoNumericEdit.IsNumText  in  ", [&] {
    char sep = plat::Formats().DecimalSeparator;
    std::string allowed = "01234567890-";
    if (FValueType == vtFloat) allowed += sep;
    // These are normal stages of typing, not errors, so the value stays as it was.
    if (S.empty() || S == "-") return;
    if (S.find_first_not_of(allowed) != std::string::npos) return;
    size_t minus = S.find('-');
    if (minus != std::string::npos && (minus != 0 || S.find('-', 1) != std::string::npos)) return;
    if (FValueType == vtFloat && S.find(sep) != S.rfind(sep)) return;
    result = true;
  });
  return result;
}

bool TMivoNumericEdit::IsValidChar(char32_t Key) {
  bool result = false;
  Guarded("Crash TMivoNumericEdit.IsValidChar  in  ", [&] {
    char32_t sep = static_cast<unsigned char>(plat::Formats().DecimalSeparator);
    bool digit = Key >= U'0' && Key <= U'9';
    result = Key == U'-' || digit || (FValueType == vtFloat && Key == sep);
    if (Key < 32 && Key != 13) result = true;
    QString t = text();
    if (Key == sep && t.contains(QChar(sep))) {
      // A second separator is accepted when the whole text is selected, because typing then
      // replaces the first one.
      result = selectionStart() == 0 && selectedText().size() == t.size();
    } else if (Key == U'-' && t.contains(QLatin1Char('-'))) {
      result = false;
    }
    if (isReadOnly() && (Key >= 32 || Key == 8)) result = false;
  });
  return result;
}

void TMivoNumericEdit::Change() {
  if (FromEdit) return;
  Guarded("Crash TMivoNumericEdit.Change  in  ", [&] {
    std::string t = text().toStdString();
    if (StopCheck || !IsNumText(t)) return;
    double V;
    if (FValueType == vtFloat) {
      std::optional<double> f = plat::TextToFloat(t);
      if (!f) throw ConvertError("not a float");
      V = *f / FKoef;
    } else {
      std::optional<int32_t> i = plat::ParseInt32(t);
      if (!i) throw ConvertError("not an integer");
      // An integer field also holds a whole base value: 3 inches are 76.2 mm and are stored as 76.
      V = std::nearbyint(*i / FKoef);
    }
    double C = CheckValue(V);
    if (C != FValue) FValue = C;
    // Rewrite at once when typing on cannot bring the text back into range.
    bool rewrite = (V < 0 && C < 0) ? C > V : C < V;
    // With limits 10 to 100, typing 5 stores 10 but leaves the text, since 50 may follow; 150
    // becomes 100 at once. A minus sign can never lead into a positive range, so -5 is rewritten
    // too, though the comparison above would let it stand.
    if ((FMinValue > 0 && V < 0) || (FMaxValue < 0 && V > 0)) rewrite = true;
    if (rewrite) {
      std::string fixed = FormatText(C * FKoef);
      // setText calls this slot again; the flag ends that inner call at the top, so one keystroke
      // emits OnChange once.
      FromEdit = true;
      setText(QString::fromStdString(fixed));
      FromEdit = false;
    }
  });
  emit OnChange();
}

void TMivoNumericEdit::keyPressEvent(QKeyEvent* event) {
  QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() >= 32) {
    bool valid = IsValidChar(typed[0].unicode());
    if (!valid) {
      // The refused character is typed as nothing.
      event->accept();
      return;
    }
  }
  // Control keys and pasted text reach this without the character check; Change examines the
  // resulting text instead.
  QLineEdit::keyPressEvent(event);
  Guarded("Crash TMivoNumericEdit.KeyDown  in  ", [&] {
    if (!FSupportUpDownKeys) return;
    if (event->key() == Qt::Key_Up) SetValue(FValue + FIncrement);
    else if (event->key() == Qt::Key_Down) SetValue(FValue - FIncrement);
  });
}

void TMivoNumericEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu opening over the field leaves the focus where it is.
  if (event->reason() == Qt::PopupFocusReason) return;
  Guarded("Crash TMivoNumericEdit.WMKILLFOCUS in  ", [&] {
    // FValue is already limited, so a text left below the minimum, such as 5 with a minimum of 10,
    // is replaced by 10 here.
    double shown = FValue * FKoef;
    WriteFromValue(shown);
    if (FValueType != vtFloat) return;
    std::optional<double> back = plat::TextToFloat(text().toStdString());
    if (!back) throw ConvertError("not a float");
    if (*back != shown) {
      // The value becomes what the rounded text says, so a field showing 0.39 inches holds 9.906
      // mm from here on.
      FValue = *back / FKoef;
      emit OnChange();
    }
  });
}

void SetNumericEditUnits(QWidget* Container, TMivoConvertType Unit, uint8_t BaseDecimals) {
  if (IsValueContainer(Container))
    for (QWidget* child : ChildControls(Container)) SetNumericEditUnits(child, Unit, BaseDecimals);
  if (ClassNameOf(Container) != "TMivoNumericEdit") return;
  auto* edit = qobject_cast<TMivoNumericEdit*>(Container);
  if (!edit || !edit->EnableConvert()) return;
  // With BaseDecimals = 2, millimetres get 2 decimals, metres 5 and the other units 4. Metres thus
  // keep the same step, 0.01 mm being 0.00001 m.
  uint8_t decimals = BaseDecimals + 2;
  if (Unit == ctMM || Unit == ctMM2) decimals = BaseDecimals;
  else if (Unit == ctM) decimals = BaseDecimals + 3;
  // The decimals go first because SetConvertType rewrites the text and would otherwise use the old
  // number of digits.
  edit->SetDecmail(decimals);
  edit->SetConvertType(Unit);
  edit->update();
}

void WriteCrashLog(const std::string& Text) {
  // This runs inside catch blocks, so nothing may escape from it; a log that cannot be opened
  // loses the entry. Binary mode writes the CR LF unchanged.
  try {
    std::string path = plat::MapPath(CrashLogPath);
    std::string line = plat::NowDateText() + "   " + plat::NowTimeText() + "  " + Text + "\r\n";
    std::string bytes = plat::Utf8ToAnsi(line);
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  } catch (...) {
  }
}
