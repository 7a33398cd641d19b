#include "TranslateForm.h"

#include <algorithm>
#include <cstdint>

#include "IniFile.h"

std::array<std::string, 101> Errors;
std::array<std::string, 11> ButtonCapAItions;
std::array<std::string, 11> Units;
std::array<std::string, 51> Functions;
std::vector<std::vector<std::string>> ProgressCaptions;

namespace {

// Row lengths of ProgressCaptions. Only this module's row is known here; the rows of the suite's
// other tools stay empty, so their sections are not read.
constexpr int GlimraCaptionsLength = 35;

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
}

}  // namespace

void InitMessageTables() {
  FillDefaults();
  LoadIniStringArray(Errors, 100, LangIniPath, "Errors");
  LoadIniStringArray(ButtonCapAItions, 10, LangIniPath, "ButtonCapAItions");
  LoadIniStringArray(Units, 10, LangIniPath, "Units");
  LoadIniStringArray(Functions, 50, LangIniPath, "Functions");
  for (int r = 0; r < ProgressCaptionRows; ++r) {
    std::vector<std::string>& row = ProgressCaptions[r];
    LoadIniStringArray(row, static_cast<int>(row.size()) - 1, LangIniPath,
                       "ProgressCaptions" + std::to_string(r));
  }
}

void ReleaseMessageTables() {
  Errors.fill({});
  ButtonCapAItions.fill({});
  Units.fill({});
  Functions.fill({});
  ProgressCaptions.clear();
  ProgressCaptions.shrink_to_fit();
}

void LoadIniStringArray(std::span<std::string> Table, int MaxIndex, const std::string& IniPath,
                        const std::string& Section) {
  if (MaxIndex < 0) return;
  // A MaxIndex past the table would write beyond it; the table's own end is the limit.
  int last = std::min(MaxIndex, static_cast<int>(Table.size()) - 1);
  plat::IniFile ini(IniPath);
  for (int i = 0; i <= last; ++i) Table[i] = ini.ReadString(Section, PadIntToStr(i, 3), Table[i]);
}

std::string PadIntToStr(int Value, int Width) {
  std::string text = std::to_string(Value);
  long long power = 1;
  for (int k = 1; k < Width; ++k) {
    if (power <= INT32_MAX) power *= 10;  // past the int range every Value is below the power
    if (Value < power) text.insert(0, 1, '0');
  }
  return text;
}

const std::string& ProgressCaption(int Row, int Item) {
  static const std::string empty;
  if (Row < 0 || Row >= static_cast<int>(ProgressCaptions.size())) return empty;
  const std::vector<std::string>& row = ProgressCaptions[Row];
  if (Item < 0 || Item >= static_cast<int>(row.size())) return empty;
  return row[Item];
}
