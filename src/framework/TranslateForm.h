#pragma once
// The suite's message tables and the translation of forms from the language files.
//
// The tables hold every user-visible text that windows show at run time. They are filled once at
// start-up (English defaults, then LangAI.ini) and only read afterwards; code reads the entry at the
// moment it shows the text, so a language file can change every one of them.

#include <array>
#include <span>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace plat {
class IniFile;
}

inline constexpr char LangIniPath[] = "c:\\Mivo\\ini\\LangAI.ini";
inline constexpr char HintIniPath[] = "c:\\Mivo\\ini\\HintAI.ini";

// Table sizes and the section names are shared by every module of the suite: one language file
// serves them all.
extern std::array<std::string, 101> Errors;
extern std::array<std::string, 11> ButtonCapAItions;
extern std::array<std::string, 11> Units;
extern std::array<std::string, 51> Functions;
// 47 rows, each with its own length; row GlimraCaptionsRow holds this module's texts.
extern std::vector<std::vector<std::string>> ProgressCaptions;

inline constexpr int ProgressCaptionRows = 47;
inline constexpr int GlimraCaptionsRow = 32;

// Fills every table with its English default, then loads the overrides from LangAI.ini.
// Start-up calls it once, before any window exists.
void InitMessageTables();
// Clean-up: releases the tables (the library is being unloaded).
void ReleaseMessageTables();

// Reads entries 0 .. MaxIndex of Table from Section of the INI file at IniPath, keys 000, 001, ...;
// an entry keeps its text when the key is missing. Indices past the end of Table are not read.
void LoadIniStringArray(std::span<std::string> Table, int MaxIndex, const std::string& IniPath,
                        const std::string& Section);
// The same from a language file already read.
void LoadIniStringArray(std::span<std::string> Table, int MaxIndex, const plat::IniFile& Ini,
                        const std::string& Section);
// Fills every table with its English default, then takes the overrides from Lang (InitMessageTables
// with LangAI.ini read already).
void LoadMessageTables(const plat::IniFile& Lang);

// Decimal text of Value with a "0" put in front for each power of ten 10 .. 10^(Width-1) that Value
// is below: PadIntToStr(7, 3) is "007".
std::string PadIntToStr(int Value, int Width);

// Item of a ProgressCaptions row; empty when the row or item does not exist (tables not loaded yet).
const std::string& ProgressCaption(int Row, int Item);

// Form translation. Sections are window class names; the key of a control is ComponentNameKey of
// its designed name ("-1" for the window's caption, K_i for item i of a list, K_i_j for item j of
// top-level menu item i). A text missing from the file leaves the designed text.

// Whether HintAI.ini exists; set by every TranslateFormTexts.
extern bool HintFileExists;

// Translates a window derived directly from the form class: its caption, then the captions and
// items of every component it owns, then their hints. Other windows are left as they are.
void TranslateFormTexts(QWidget* Form);

// The seven-digit key of a control name. Keys are the language files' format: different names may
// share one (Button13 and Button22).
std::string ComponentNameKey(const std::string& Name);

// The caption-like texts of one component from LangAI.ini, by its exact designed class.
void TranslateCaptions(QObject* Component, plat::IniFile& Ini, const std::string& Section);
// The hint of one component from HintAI.ini; every '#' starts a new line of the hint.
void TranslateHints(QObject* Component, plat::IniFile& Ini, const std::string& Section);
