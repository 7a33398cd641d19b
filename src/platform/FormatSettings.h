#pragma once
// The locale's number, date and time formats, from one place that tests can set.
//
// By default they are the system locale's. Number texts follow the platform's float conversions:
// FormatFixed and FloatToStr take the exact binary value to 18 significant digits and round that half
// away from zero to 15; FormatFixed then rounds those 15 digits, again half away from zero, to the
// decimals it shows. TextToFloat reads what they write.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct FormatSettings {
  char DecimalSeparator = '.';
  // Qt date and time format strings (dd, MM, yyyy, HH, mm, ss).
  std::string ShortDateFormat = "dd.MM.yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
};

// The formats in force.
const FormatSettings& Formats();
void SetFormats(const FormatSettings& formats);
// The system locale's formats (a separator outside ASCII falls back to '.').
FormatSettings SystemFormats();

// Sets formats for its lifetime, then restores the previous ones (tests).
class ScopedFormats {
 public:
  explicit ScopedFormats(const FormatSettings& formats);
  ~ScopedFormats();
  ScopedFormats(const ScopedFormats&) = delete;
  ScopedFormats& operator=(const ScopedFormats&) = delete;

 private:
  FormatSettings previous_;
};

// Fixed-point text with `decimals` digits after the separator and at most 15 significant digits;
// a number of 15 digits or more before the separator is written in scientific form.
std::string FormatFixed(double value, int decimals);
// The shortest text of up to 15 significant digits: fixed point from 0.00001 up to 15 digits before
// the separator, else scientific (1.5E20, 1E-6).
std::string FloatToStr(double value);
// A float written with the separator in force: blanks around it, an optional sign, digits with at
// most one separator (at least one digit), an optional exponent E[sign]digits. Nothing otherwise.
std::optional<double> TextToFloat(std::string_view text);

// The current date and time in the formats in force.
std::string NowDateText();
std::string NowTimeText();

}  // namespace plat
