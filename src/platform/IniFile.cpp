/*
 * Holds an INI file as a list of lines, with section headers and keys marked while parsing, so
 * that edits leave the other lines, comments included, as they were. Lookups scan that list: first
 * for the header, then for the key between it and the next header. Edits change the list and go
 * through Changed, which marks it dirty and, in write-through mode, saves at once by rewriting the
 * whole file. Indexes returned by the find methods hold until a line is inserted or erased.
 */
#include "IniFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "CodePage.h"
#include "FileUtil.h"
#include "Paths.h"
#include "TextUtil.h"

namespace plat {

IniFile::IniFile(std::string_view path, bool writeThrough) : path_(MapPath(path)), writeThrough_(writeThrough) {
  std::string bytes;
  if (!ReadWholeFile(path_, bytes)) {
    // Separates a missing file, which a later save may create, from one that exists but failed to
    // read, which Save refuses to replace.
    unreadable_ = PathExists(path_);
    return;
  }
  Parse(std::move(bytes));
}

IniFile::IniFile(InMemory, std::string bytes) : writeThrough_(false), inMemory_(true) { Parse(std::move(bytes)); }

void IniFile::Parse(std::string bytes) {
  // The mark is removed from the text and remembered in bom_, since otherwise it would stick to
  // the first line and hide a header there. Past this point the lines are UTF-8 whatever the file
  // held.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom_ = true;
    bytes.erase(0, 3);
  } else if (!IsValidUtf8(bytes)) {
    ansi_ = true;
    bytes = AnsiToUtf8(bytes);
  }
  std::istringstream in(bytes);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line;
    line.text = raw;
    std::string t = TrimBlanks(raw);
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      line.header = true;
      // "[ Main ] x" gives the name "Main"; without a closing bracket the rest of the line is the
      // name.
      line.section = TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!t.empty() && t.front() != ';') {
      size_t eq = t.find('=');
      // Lines without '=' or with nothing before it keep an empty key. FindKey and ReadSection
      // skip them, yet they are still written back.
      if (eq != std::string::npos) line.key = TrimBlanks(t.substr(0, eq));
    }
    lines_.push_back(std::move(line));
  }
}

IniFile::~IniFile() {
  // Last chance for deferred changes and for earlier saves that failed. The result is lost here,
  // so callers who need to know must call UpdateFile first.
  if (dirty_) Save();
}

bool IniFile::UpdateFile() {
  if (!dirty_) return true;
  // dirty_ stays set after a failure, so the next call tries again.
  if (!Save()) return false;
  dirty_ = false;
  return true;
}

bool IniFile::Changed() {
  dirty_ = true;
  // Without write-through the answer is true because the change has been made in memory; nothing
  // is known yet about the file.
  return writeThrough_ ? UpdateFile() : true;
}

int IniFile::FindSection(std::string_view section) const {
  std::string name = TrimBlanks(section);
  // The first header with the name wins. A later section of the same name is not reached by reads
  // or writes, though ReadSections lists it.
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].header && EqualNoCase(lines_[i].section, name)) return static_cast<int>(i);
  return -1;
}

int IniFile::SectionEnd(int header) const {
  int i = header + 1;
  while (i < static_cast<int>(lines_.size()) && !lines_[i].header) ++i;
  return i;
}

int IniFile::FindKey(int header, std::string_view key) const {
  // Accepts the -1 of a failed FindSection, so callers can chain the two. Keys above the first
  // header belong to no section and cannot be found.
  if (header < 0) return -1;
  std::string name = TrimBlanks(key);
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (!lines_[i].key.empty() && EqualNoCase(lines_[i].key, name)) return i;
  return -1;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  int k = FindKey(FindSection(section), key);
  if (k < 0) return std::nullopt;
  const std::string& text = lines_[k].text;
  // Splits at the first '=', as Parse does, so "a=b=c" has the value "b=c".
  std::string value = TrimBlanks(std::string_view(text).substr(text.find('=') + 1));
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto v = Find(section, key);
  return v ? *v : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  auto v = Find(section, key);
  if (!v) return def;
  auto n = ParseInt32(*v);
  return n ? *n : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string sec = TrimBlanks(section), name = TrimBlanks(key);
  if (sec.empty() || name.empty()) return false;
  Line line;
  line.key = name;
  line.text = name + "=" + std::string(value);
  int header = FindSection(sec);
  if (header < 0) {
    Line head;
    head.header = true;
    head.section = sec;
    head.text = "[" + sec + "]";
    lines_.push_back(head);
    lines_.push_back(line);
  } else if (int k = FindKey(header, name); k >= 0) {
    // The spelling of the key already in the file is kept, so writing "NAME" over "Name=1" leaves
    // "Name".
    line.key = lines_[k].key;
    line.text = lines_[k].key + "=" + std::string(value);
    lines_[k] = line;
  } else {
    // After the section's last non-blank line, as the profile functions do.
    int end = SectionEnd(header);
    while (end > header + 1 && TrimBlanks(lines_[end - 1].text).empty()) --end;
    // With the lines "[A]", "x=1", "", "[B]", a new key goes right after "x=1", and the blank line
    // still separates the sections.
    lines_.insert(lines_.begin() + end, line);
  }
  return Changed();
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) >= 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  int header = FindSection(section);
  if (header < 0) return keys;
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (!lines_[i].key.empty()) keys.push_back(lines_[i].key);
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& l : lines_)
    if (l.header) names.push_back(l.section);
  return names;
}

bool IniFile::EraseSection(std::string_view section) {
  int header = FindSection(section);
  if (header < 0) return true;
  // Comments and blank lines up to the next header go as well.
  lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
  return Changed();
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  int k = FindKey(FindSection(section), key);
  if (k < 0) return true;
  lines_.erase(lines_.begin() + k);
  return Changed();
}

std::string IniFile::Text() const {
  std::string out;
  if (bom_) out = "\xEF\xBB\xBF";
  for (const auto& l : lines_) {
    out += ansi_ ? Utf8ToAnsi(l.text) : l.text;
    // Every line gets CRLF, so a file that used bare LF changes its line ends on the first save,
    // and a last line without a break gains one.
    out += "\r\n";
  }
  return out;
}

bool IniFile::Save() const {
  // In-memory objects have no path, so UpdateFile reports false for them once something has
  // changed.
  if (unreadable_ || inMemory_) return false;
  return WriteFileAtomic(path_, Text());
}

}  // namespace plat
