#pragma once
// TMivoNumericEdit: the one-line field in which every number of the module's windows is typed.
//
// It keeps the number in internal units (millimetres for lengths) and shows it multiplied by a
// display factor, filters typed keys, keeps the value inside optional limits (equal limits mean
// none) and rewrites its text in a fixed format when it loses the focus. Every write of the text
// from the value sets StopCheck, so the change handling does not read it back; OnChange is raised
// on every change of the text, while the control rewrites a typed text itself (FromEdit) excepted.
//
// Every method that can fail catches its own failure, appends it to the crash log and returns.

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <string>

enum TMivoValueType { vtInteger = 0, vtFloat = 1 };
enum TMivoConvertType { ctMM = 0, ctM = 1, ctInch = 2, ctYard = 3, ctMM2 = 4, ctM2 = 5, ctInch2 = 6, ctYard2 = 7 };

// The designed properties of a field, applied by ApplyDesign in their designed order (the order a
// form sets them): a unit is applied only when EnableConvert was already true, as on a new field it
// is not.
struct TMivoNumericEditDesign {
  std::optional<uint8_t> Decimal{};
  std::optional<TMivoValueType> ValueType{};
  std::optional<TMivoConvertType> ConvertTo{};
  std::optional<double> MinValue{};
  std::optional<double> MaxValue{};
  std::optional<double> Value{};
  std::optional<bool> EnableConvert{};
  std::optional<double> MinKoef{};
  std::optional<double> MaxKoef{};
  std::optional<double> Koef{};
};

class TMivoNumericEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TMivoNumericEdit(QWidget* Owner = nullptr);

  void ApplyDesign(const TMivoNumericEditDesign& design);

  uint8_t Decimal() const { return FDecimal; }
  void SetDecmail(uint8_t D);
  TMivoValueType ValueType() const { return FValueType; }
  void SetValueType(TMivoValueType T);
  TMivoConvertType ConvertTo() const { return FConvertTo; }
  void SetConvertType(TMivoConvertType U);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double V) { FMinValue = V; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double V) { FMaxValue = V; }
  double Value() const { return FValue; }
  void SetValue(double V);
  bool EnableConvert() const { return FEnableConvert; }
  void SetEnableConvert(bool On) { FEnableConvert = On; }
  double MinKoef() const { return FMinKoef; }
  void SetMinKoef(double K) { FMinKoef = K; }
  double MaxKoef() const { return FMaxKoef; }
  void SetMaxKoef(double K) { FMaxKoef = K; }
  double Koef() const { return FKoef; }
  void SetKoef(double K);

  double CheckValue(double V) const;
  double CheckKValue(double K) const;
  // Whether S is a number in this field's format.
  bool IsNumText(const std::string& S);
  // Whether a typed character may enter the text.
  bool IsValidChar(char32_t Key);

  bool StopCheck = false;  // the control writes its own text from the value
  bool FromEdit = false;   // the change handling rewrites the text itself

 signals:
  void OnChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Change();
  // The text of X in this field's format.
  std::string FormatText(double X) const;
  void WriteFromValue(double X);
  std::string OwnClassName() const;
  template <class Body>
  void Guarded(const char* prefix, Body&& body);

  bool FEnableConvert = false;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  double FMinKoef = 0.001;
  double FMaxKoef = 1000.0;
  double FKoef = 1.0;
  uint8_t FDecimal = 2;
  TMivoValueType FValueType = vtInteger;
  TMivoConvertType FConvertTo = ctMM;
  double FIncrement = 1.0;
  bool FSupportUpDownKeys = false;  // no property sets it
};

// Switches every convertible numeric field inside a window (through the window, panels, group
// boxes, page controls and their pages) to the display unit; decimals become BaseDecimals for
// millimetres, BaseDecimals + 3 for metres and BaseDecimals + 2 for the other units.
void SetNumericEditUnits(QWidget* Container, TMivoConvertType Unit, uint8_t BaseDecimals);

// Appends one line to c:\Mivo\log.txt: date, three blanks, time, two blanks, Text, in Windows-1252.
// Failures are swallowed.
void WriteCrashLog(const std::string& Text);
inline constexpr char CrashLogPath[] = "c:\\Mivo\\log.txt";
