#pragma once
// INI files with the semantics of the Windows profile functions the module was written against:
// section and key names compare without regard to case, names and values are trimmed, a value in
// matching quotes loses them, a missing file reads as empty, and every write goes to the file at once,
// updating the key in place (or appending it to its section, or the section to the file).
//
// The file is read once when the object is made. Its encoding is kept: UTF-8 when it has a UTF-8 byte
// order mark or is valid UTF-8, else Windows-1252; new files are written as UTF-8. A file that is there
// but cannot be read (a folder in its place, no read permission, an I/O error) reads as empty, like a
// missing one, and is never written: writing it would replace what could not be read with nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniFile {
 public:
  // Path is a module path (c:\Mivo\...) or a native one. With writeThrough false, writes stay in
  // memory until UpdateFile (or destruction), for callers that write many keys in one go.
  explicit IniFile(std::string_view path, bool writeThrough = true);
  // The file's bytes already in memory: nothing is read or written; Text gives what a save would write.
  struct InMemory {};
  IniFile(InMemory, std::string bytes);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Writes pending changes; false when the file could not be written.
  bool UpdateFile();
  // The bytes a save writes: every line as it is held, in the file's own encoding.
  std::string Text() const;

  const std::string& FileName() const { return path_; }
  // The file exists but could not be read; every write then fails and leaves it alone.
  bool Unreadable() const { return unreadable_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal, or hexadecimal with a leading '$' or "0x"; anything else gives def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // An integer that is not 0; a value that is not an integer gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Writes return false when the file could not be written (the value is kept in memory).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // key names, in file order
  std::vector<std::string> ReadSections() const;
  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

  // The raw value, or nothing when the key is absent (an empty value is present).
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

 private:
  struct Line {
    std::string text;     // the line as in the file (UTF-8)
    std::string section;  // for a section header: its name
    std::string key;      // for a key line: its trimmed name
    bool header = false;
  };

  int FindSection(std::string_view section) const;              // index of the header line, or -1
  int FindKey(int header, std::string_view key) const;          // index of the key line, or -1
  int SectionEnd(int header) const;                             // one past the section's last line
  void Parse(std::string bytes);
  bool Changed();
  bool Save() const;

  std::string path_;
  std::vector<Line> lines_;
  bool ansi_ = false;
  bool bom_ = false;
  bool writeThrough_ = true;
  bool dirty_ = false;
  bool unreadable_ = false;
  bool inMemory_ = false;
};

}  // namespace plat
