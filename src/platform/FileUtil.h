#pragma once
// Whole-file reads and writes. Writes that must not be half done go through a temporary file in the
// same folder and a rename, so a failed write leaves the previous file as it was.
//
// The rules of a replacing write: the new file keeps the old one's permission bits; a symbolic link
// is followed, so its target is replaced and the link stays; a read-only file (no write bit at all)
// is refused, as the original platform refused to overwrite one; each write uses a temporary name of
// its own, so a temporary left by a crash never blocks a save; the folder is synced after the rename.

#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class WriteError {
  None,
  ReadOnly,  // the target is read-only and was left as it was
  Failed,    // the target is no file, the folder is missing, or the disk refused the data
};

// Paths here are native (already mapped). Returns false when the file cannot be read (missing, a
// folder, no read permission, an I/O error); never throws.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes bytes to path atomically. Returns false (and leaves the old file) on any failure, with the
// reason in why when it is given.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, WriteError* why = nullptr);
// True when path (or the file its link leads to) is a file without any write bit: a write refuses it.
bool IsReadOnlyFile(const std::string& path);
// Copies a file atomically; false when the source cannot be read or the target cannot be written.
bool CopyFileAtomic(const std::string& from, const std::string& to);

// Files that must change together: Stage writes each one's temporary, Commit renames them all in
// staging order. A failure while staging leaves every target untouched; temporaries not committed
// are removed when the object goes.
class StagedWrite {
 public:
  StagedWrite() = default;
  ~StagedWrite();
  StagedWrite(const StagedWrite&) = delete;
  StagedWrite& operator=(const StagedWrite&) = delete;

  bool Stage(const std::string& path, std::string_view bytes, WriteError* why = nullptr);
  // False at the first rename that fails; the ones before it are done, the later ones are dropped.
  bool Commit();

 private:
  struct Staged {
    std::string target;     // the file the link resolves to
    std::string temporary;  // written and synced, in the target's folder
  };
  void Discard();
  std::vector<Staged> staged_;
};

}  // namespace plat
