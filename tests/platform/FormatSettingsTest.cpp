/*
 * Checks the conversion of numbers to text and back under the current format settings. Each test
 * installs its separators through ScopedFormats, and a second one in the same test overrides the
 * first until both end. FormatFixed and FloatToStr write with the current decimal separator, and
 * TextToFloat accepts only that one, so what is written can be read back under the same settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FormatSettings.h"

namespace {

// What the user typed is what they see: 15 significant digits first, then the shown decimals.
TEST(FormatFixed, RoundsHalfAwayFromZeroAtFifteenDigits) {
  plat::ScopedFormats point({'.', "dd.MM.yyyy", "HH:mm:ss"});
  // Rounding runs twice. The double nearest 1.005 lies just below it, but at fifteen digits it is
  // 1.00500000000000 and so gives 1.01, while 1.0049999999 stays below the half and gives 1.00. A
  // result of zero loses its minus sign, and from 1e15 the exponent form takes over.
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1.2345, 2, "1.23"},        {0.125, 2, "0.13"},      {2.5, 0, "3"},         {-2.5, 0, "-3"},
      {1.005, 2, "1.01"},         {2.675, 2, "2.68"},      {9.9995, 3, "10.000"}, {-1.005, 2, "-1.01"},
      {0.285, 2, "0.29"},         {1.0049999999, 2, "1.00"}, {999999999999999.4, 0, "999999999999999"},
      {9.996, 2, "10.00"},     {0.006, 2, "0.01"},    {-0.001, 2, "0.00"},
      {0.0125, 5, "0.01250"},     {12.5 / 25.4, 4, "0.4921"}, {-1.5, 1, "-1.5"},  {0, 2, "0.00"},
      {100, 0, "100"},            {0.1, 20, "0.10000000000000000000"},
      {123456789012345.678, 2, "123456789012346.00"},   {1e15, 2, "1E15"},
      {std::numeric_limits<double>::infinity(), 2, "INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::FormatFixed(c.value, c.decimals), c.text) << c.value;
  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  EXPECT_EQ(plat::FormatFixed(2.5, 2), "2,50");
}

TEST(FloatToStr, ShortestOfFifteenDigits) {
  plat::ScopedFormats point({'.', "dd.MM.yyyy", "HH:mm:ss"});
  // 0.1 + 0.2 is slightly above 0.3 as a double, and fifteen digits hide the excess. The plain
  // form reaches down to 1e-5; 1e-6 and numbers with sixteen digits before the separator get an
  // exponent.
  struct Case {
    double value;
    const char* text;
  } cases[] = {{2.5, "2.5"},           {0.1, "0.1"},          {1e-5, "0.00001"},  {1e-6, "1E-6"},
               {1.5e20, "1.5E20"},     {100, "100"},          {-0.5, "-0.5"},     {1.0 / 3, "0.333333333333333"},
               {0, "0"},               {-0.0, "0"},           {123456789012345.0, "123456789012345"},
               {1234567890123456.0, "1.23456789012346E15"},   {0.1 + 0.2, "0.3"}};
  for (const Case& c : cases) EXPECT_EQ(plat::FloatToStr(c.value), c.text) << c.value;
  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  EXPECT_EQ(plat::FloatToStr(2.5), "2,5");
}

TEST(TextToFloat, ReadsWhatTheSeparatorAllows) {
  plat::ScopedFormats point({'.', "dd.MM.yyyy", "HH:mm:ss"});
  // Spaces around the number are accepted and digits may be absent on one side of the separator,
  // but not on both. Leftover text, an exponent without digits, hexadecimal and overflow give no
  // value.
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"2.5", 2.5},     {" -3.25 ", -3.25}, {"5.", 5.0},          {".5", 0.5},         {"+4", 4.0},
               {"1e3", 1000.0},  {"1.5E-2", 0.015},  {".", std::nullopt}, {"-.", std::nullopt}, {"", std::nullopt},
               {"1e", std::nullopt}, {"2,5", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
               {"1e999", std::nullopt}, {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(plat::TextToFloat(c.text), c.value) << c.text;
  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  EXPECT_EQ(plat::TextToFloat("2,5"), 2.5);
  EXPECT_EQ(plat::TextToFloat("2.5"), std::nullopt);
}

TEST(TextToFloat, ReadsBackWhatFloatToStrWrites) {
  plat::ScopedFormats comma({',', "dd.MM.yyyy", "HH:mm:ss"});
  // Exact equality holds because these values need no more than fifteen significant digits; 1.0 /
  // 3 would not come back unchanged.
  for (double v : {2.5, 0.1, 1e-7, 12345.678, -3.0e21, 0.0254})
    EXPECT_EQ(plat::TextToFloat(plat::FloatToStr(v)), v) << v;
}

TEST(FormatSettings, ScopedFormatsRestoreThePreviousOnes) {
  plat::FormatSettings before = plat::Formats();
  {
    plat::ScopedFormats set({';', "yyyy", "HH"});
    EXPECT_EQ(plat::Formats().DecimalSeparator, ';');
    // Only the length is checked, as the year depends on the day of the run.
    EXPECT_EQ(plat::NowDateText().size(), 4u);
  }
  EXPECT_EQ(plat::Formats().DecimalSeparator, before.DecimalSeparator);
  EXPECT_EQ(plat::Formats().LongTimeFormat, before.LongTimeFormat);
  EXPECT_EQ(plat::SystemFormats().LongTimeFormat.find('t'), std::string::npos) << "no time zone";
}

}  // namespace
