/*
 * Turns doubles into text and text back into doubles, using one process-wide set of formats that
 * starts as the system locale's and can be replaced. Writing expands the value into decimal digits
 * plus an exponent, rounds that digit string, then lays it out as fixed or scientific text.
 * Reading goes the other way: the text is checked and rewritten into a locale-free spelling before
 * conversion. The date and time texts pass the stored Qt patterns to the current clock.
 */
#include "FormatSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

FormatSettings& Current() {
  // The system locale is asked once, on first use. Later changes to the system settings are not
  // picked up unless SetFormats is called with a fresh SystemFormats result.
  static FormatSettings formats = SystemFormats();
  return formats;
}

// The decimal digits of |value| rounded to `digits` significant digits, half away from zero, from its
// 18-digit expansion (the intermediate the platform's conversions use). exponent is the power of ten
// of the first digit. A carry adds a leading digit (9.99 -> 10.0).
struct Decimal {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

Decimal Expand(double value) {
  char buf[40];
  // One digit before the point and 17 after it make 18. The loop below collects digit characters
  // alone, so the decimal point the C locale prints does not matter.
  std::snprintf(buf, sizeof buf, "%.17e", value);
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  return d;
}

// Keeps `keep` digits (0 or more), rounding half away from zero; a carry adds a leading digit.
void RoundTo(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits = "0";
    d.exponent = 0;
    return;
  }
  // Digits "996" with keep 2: the '6' rounds up, both nines turn to '0', and the carry gives "100"
  // with the exponent one higher. With keep 0 the list is empty, so rounding up leaves a single
  // '1' one power higher.
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) ++d.digits[i];
    else {
      d.digits.insert(0, 1, '1');
      ++d.exponent;
    }
  }
  // Zero has one form, "0" with exponent 0, so callers need not handle an empty digit list or a
  // leftover exponent.
  if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
    d.digits = "0";
    d.exponent = 0;
  }
}

bool IsZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

std::string NonFinite(double value) {
  // Must come first: NaN compares false with 0 and would otherwise be reported as INF.
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string Scientific(Decimal d, char sep) {
  RoundTo(d, 15);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) out += sep + d.digits.substr(1);
  out += "E" + std::to_string(d.exponent);
  return out;
}

// Drops time-zone fields from a Qt time format: the platform's long time format has none.
std::string WithoutZone(const QString& format) {
  QString f = format;
  // Removes the blanks before the field too, so "HH:mm:ss t" becomes "HH:mm:ss".
  f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return f.trimmed().toStdString();
}

std::string Now(const std::string& format) {
  return QDateTime::currentDateTime().toString(QString::fromStdString(format)).toStdString();
}

}  // namespace

FormatSettings SystemFormats() {
  QLocale locale = QLocale::system();
  FormatSettings f;
  QString sep = locale.decimalPoint();
  // The separator is held in one char and matched against single bytes when reading, so only a
  // printable ASCII character is accepted; otherwise the struct's default stays.
  if (sep.size() == 1 && sep[0].unicode() > 32 && sep[0].unicode() < 127) f.DecimalSeparator = sep[0].toLatin1();
  f.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat).toStdString();
  f.LongTimeFormat = WithoutZone(locale.timeFormat(QLocale::LongFormat));
  return f;
}

const FormatSettings& Formats() { return Current(); }

void SetFormats(const FormatSettings& formats) { Current() = formats; }

// previous_ is a copy taken before SetFormats overwrites the shared object. Nested scopes must end
// in reverse order for the outer formats to come back.
ScopedFormats::ScopedFormats(const FormatSettings& formats) : previous_(Formats()) { SetFormats(formats); }

ScopedFormats::~ScopedFormats() { SetFormats(previous_); }

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  char sep = Formats().DecimalSeparator;
  if (decimals < 0) decimals = 0;
  Decimal d = Expand(value);
  if (!IsZero(d) && d.exponent >= 15) return Scientific(d, sep);
  // As the platform's conversion with precision 15: to 15 significant digits first, then to the
  // decimals shown, so 1.005 (1.00499999999999989 in binary) shows as typed, "1.01".
  RoundTo(d, 15);
  // The digits to keep are those before the separator plus the decimals. 0.006 with 2 decimals has
  // exponent -3, so 0 digits are kept and the '6' rounds up to 0.01; 0.0006 gives -1, which
  // RoundTo turns into zero.
  RoundTo(d, std::min(15, d.exponent + 1 + decimals));
  // Avoids "-0.00" for negative values that round to nothing.
  if (IsZero(d)) d.negative = false;
  // Digit k of the text stands for 10^(exponent - k).
  auto digitAt = [&d](int power) {
    int k = d.exponent - power;
    return k >= 0 && k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0';
  };
  std::string out = d.negative ? "-" : "";
  // Starting at power 0 or higher guarantees a digit before the separator; digitAt supplies '0'
  // for places outside the stored digits.
  for (int p = std::max(d.exponent, 0); p >= 0; --p) out += digitAt(p);
  if (decimals > 0) {
    out += sep;
    for (int p = -1; p >= -decimals; --p) out += digitAt(p);
  }
  return out;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  char sep = Formats().DecimalSeparator;
  Decimal d = Expand(value);
  RoundTo(d, 15);
  if (IsZero(d)) return "0";
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.exponent < -5 || d.exponent >= 15) return Scientific(d, sep);
  std::string out = d.negative ? "-" : "";
  int n = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += '0';
    out += sep;
    // 0.00012 has digits "12" and exponent -4, so three zeros go between the separator and the
    // digits.
    out.append(-d.exponent - 1, '0');
    out += d.digits;
  } else if (n <= d.exponent + 1) {
    out += d.digits;
    out.append(d.exponent + 1 - n, '0');
  } else {
    out += d.digits.substr(0, d.exponent + 1);
    out += sep;
    out += d.digits.substr(d.exponent + 1);
  }
  return out;
}

std::optional<double> TextToFloat(std::string_view text) {
  char sep = Formats().DecimalSeparator;
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    // A plus sign is skipped but not copied, because from_chars does not accept a leading one.
    if (text[i] == '-') normal += '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      normal += c;
      ++digits;
    } else if (c == sep && !point) {
      // from_chars expects '.' whatever the locale. A second separator ends the loop, and the
      // check for leftover text then rejects the input.
      normal += '.';
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    int expDigits = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) normal += text[i];
    if (expDigits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // A number outside the range of double, such as 1E999, is reported by from_chars as an error and
  // gives nothing.
  if (ec != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
  return value;
}

std::string NowDateText() { return Now(Formats().ShortDateFormat); }

std::string NowTimeText() { return Now(Formats().LongTimeFormat); }

}  // namespace plat
