#pragma once
// Whole-file reads and writes. Writes that must not be half done go through a temporary file in the
// same folder and a rename, so a failed write leaves the previous file as it was.

#include <string>
#include <string_view>

namespace plat {

// Paths here are native (already mapped). Returns false when the file cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes bytes to path atomically. Returns false (and leaves the old file) on any failure.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// Copies a file atomically; false when the source cannot be read or the target cannot be written.
bool CopyFileAtomic(const std::string& from, const std::string& to);

}  // namespace plat
