/*
 * Translates the module's Windows paths into native ones and offers existence checks and folder
 * creation on the result. MapPath splits a drive path into components and, when the first is the
 * module's folder, rebuilds the rest below the install root, looking up each component in the
 * directory found so far. The other functions map their argument first, so callers can pass either
 * kind of path.
 */
#include "Paths.h"

#include "TextUtil.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plat {
namespace {

std::vector<std::string> SplitComponents(std::string_view rest) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      // Empty pieces are dropped, so "\Mivo\\ini\" gives "Mivo" and "ini".
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Appends one component, reusing the spelling of an existing entry that differs only in case.
fs::path AppendMatching(const fs::path& dir, const std::string& name) {
  if (name == "." || name == "..") return dir / name;
  std::error_code ec;
  // The exact spelling comes first: it avoids a directory scan and decides when two entries differ
  // only in case.
  if (fs::exists(dir / name, ec)) return dir / name;
  fs::directory_iterator it(dir, ec);
  if (!ec) {
    for (const auto& entry : it) {
      std::string entryName = entry.path().filename().string();
      if (EqualNoCase(entryName, name)) return dir / entryName;
    }
  }
  // Nothing matches, so the name is used as given; this is how paths of files yet to be created
  // come out.
  return dir / name;
}

}  // namespace

std::string InstallRoot() {
  if (const char* env = std::getenv("MIVO_ROOT"); env && *env) {
    std::string root = env;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
  }
  const char* home = std::getenv("HOME");
  std::string base = (home && *home) ? home : "/tmp";
  return base + "/.local/share/Mivo";
}

std::string MapPath(std::string_view path) {
  // c:\Mivo or c:\Mivo\... in any case and with either slash.
  bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  if (drive) {
    std::vector<std::string> parts = SplitComponents(path.substr(2));
    if (!parts.empty() && EqualNoCase(parts[0], "Mivo")) {
      fs::path result = InstallRoot();
      // Reads the file system at each step: if "temp" exists, "c:\Mivo\TEMP\a" leads into it. The
      // result can therefore differ once entries are created or renamed.
      for (size_t i = 1; i < parts.size(); ++i) result = AppendMatching(result, parts[i]);
      return result.string();
    }
  }
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool PathExists(std::string_view path) {
  std::error_code ec;
  // The error_code overload makes failures such as a denied folder come back as false instead of
  // an exception.
  return fs::exists(MapPath(path), ec);
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(MapPath(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(MapPath(path), ec);
}

bool CreateFolderChain(std::string_view path) {
  fs::path target = MapPath(path);
  if (target.empty()) return false;
  fs::path current = target.is_absolute() ? target.root_path() : fs::path();
  for (const auto& part : target.relative_path()) {
    if (part.empty()) continue;
    current /= part;
    std::error_code ec;
    if (fs::is_directory(current, ec)) continue;
    // The second check covers a folder that someone else created between the test above and this
    // call. Levels made before a failure stay in place.
    if (!fs::create_directory(current, ec) && !fs::is_directory(current, ec)) return false;
  }
  return true;
}

}  // namespace plat
